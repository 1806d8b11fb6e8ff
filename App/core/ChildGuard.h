#pragma once

#include <QString>

// The guard of child processes (App/childguard): the small program beside our executable that ends
// a child once we are gone (see ManagedProcess). Without it no child process runs at all.
namespace ChildGuard {

// Where the guard must stand: beside our executable, where it is installed with us.
[[nodiscard]] QString place();
// The guard's program: at its place, else where this tree built it (tests and benchmarks run from
// elsewhere in the tree). Empty when neither is an executable file.
[[nodiscard]] QString program();
// What the user and the log are told while it is missing: that it is, and where it must stand.
[[nodiscard]] QString missingText();

// For tests, which cannot take the built guard away from the others: from now on the guard is
// looked for only in `folder`, as if our executable stood there. An empty folder ends this.
void lookOnlyIn(const QString &folder);

} // namespace ChildGuard
