#include "engine/GateFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Exactly what mkdtemp makes of "morvane-XXXXXX": other folders of ours in the temporary folder
// (a test's home, say) share the prefix and must never be taken for a gate folder.
bool isGateFolderName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^morvane-[A-Za-z0-9]{6}$"));
    return pattern.match(name).hasMatch();
}

// Ours held named pipes only; a folder with anything else in it is someone else's.
bool holdsOnlyPipes(const QString &folder)
{
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        struct stat status = {};
        if (::lstat(QFile::encodeName(entry.filePath()).constData(), &status) != 0 || !S_ISFIFO(status.st_mode))
            return false;
    }
    return true;
}

// The folder, opened for its lock; -1 when it cannot be opened.
int openFolder(const QByteArray &path)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Whoever waits to open one of the folder's pipes for reading opens it now and reads its end.
void releaseReaders(const QString &folder)
{
    for (QDirIterator it(folder, QDir::System | QDir::Hidden | QDir::NoDotAndDotDot); it.hasNext();) {
        const int fd = ::open(QFile::encodeName(it.next()).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
}

} // namespace

GateFolder::GateFolder()
{
    removeAbandoned();
    // Another start may take a folder for abandoned between its making and its lock, and remove
    // it: then a new one is made.
    for (int attempt = 0; attempt < 3 && m_lock < 0; ++attempt) {
        QByteArray path = QFile::encodeName(QDir::tempPath() + QStringLiteral("/morvane-XXXXXX"));
        if (!::mkdtemp(path.data()))
            return;
        const int fd = openFolder(path);
        struct stat status = {};
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &status) == 0 && status.st_nlink > 0) {
            m_path = QFile::decodeName(path);
            m_lock = fd;
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
}

GateFolder::~GateFolder()
{
    if (m_lock < 0)
        return;
    QDir(m_path).removeRecursively();
    ::close(m_lock);
}

QString GateFolder::filePath(const QString &name) const
{
    return m_path + QLatin1Char('/') + name;
}

void GateFolder::removeAbandoned()
{
    const QDir temp(QDir::tempPath());
    const QStringList names = temp.entryList({QStringLiteral("morvane-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString folder = temp.filePath(name);
        if (!isGateFolderName(name))
            continue;
        const int fd = openFolder(QFile::encodeName(folder));
        if (fd < 0)
            continue;
        // A folder whose owner lives is locked.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && holdsOnlyPipes(folder)) {
            releaseReaders(folder);
            QDir(folder).removeRecursively();
        }
        ::close(fd);
    }
}
