#pragma once

#include <QString>
#include <QUuid>

// What a benchmark's installation holds beside the profile's files (TestProfile): a home of its
// own, stand-ins for the tools, long task logs.
namespace BenchFixtures {

// Points HOME and the XDG data, config and cache folders at folders of their own below `root`,
// before the application object exists.
void useHome(const QString &root);
// The task log of `task`: `bytes` of progress lines.
void writeLog(const QUuid &task, qint64 bytes);
// "Tools": stand-ins that pass the start-up check, recorded in its manifest; a download started
// with them waits without end, as one held up by a slow server would (the application's quit path
// ends it), and a search fails at once.
void writeTools();

} // namespace BenchFixtures
