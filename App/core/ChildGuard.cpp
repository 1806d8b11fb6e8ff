#include "ChildGuard.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ChildGuard {

namespace {

const QString name = QStringLiteral("childguard");

QString &onlyFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString place()
{
    const QString folder = onlyFolder().isEmpty() ? QCoreApplication::applicationDirPath() : onlyFolder();
    return folder + QLatin1Char('/') + name;
}

QString program()
{
    // Looked for at every start of a child: one put back (or taken away) counts from then on.
    QStringList candidates{place()};
    if (onlyFolder().isEmpty())
        candidates.append(QStringLiteral(MORVANE_CHILDGUARD_BUILT));
    for (const QString &candidate : std::as_const(candidates)) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable())
            return candidate;
    }
    return {};
}

QString missingText()
{
    return QStringLiteral("The guard of child processes (%1) is missing, so no tool can run. It must stand at %2.")
        .arg(name, place());
}

void lookOnlyIn(const QString &folder)
{
    onlyFolder() = folder;
}

} // namespace ChildGuard
