/*
 * Reports memory from Linux /proc files. One parser turns the "Name: N kB" lines of smaps_rollup
 * into a table that the stage line, the resident total and each process's figures read, and
 * glibc's mallinfo2 adds the heap's own count. printMappings walks /proc/self/smaps mapping by
 * mapping; processTree files every process under its parent from /proc/PID/stat, then gathers this
 * process's descendants.
 */
#include "MemoryReport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace MemoryReport {

namespace {

double megabytes(qint64 kilobytes)
{
    return double(kilobytes) / 1024.0;
}

// The kilobytes of each "Name:   N kB" line of a /proc file.
QHash<QString, qint64> fields(const QString &path)
{
    QHash<QString, qint64> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    QTextStream in(&file);
    for (QString line; in.readLineInto(&line);) {
        const int colon = line.indexOf(QLatin1Char(':'));
        // Keeps lines with a name before the colon and a kB unit: "Rss:   1234 kB" becomes Rss →
        // 1234. An unreadable file gives an empty table, so every value() read from it is 0.
        if (colon > 0 && line.endsWith(QLatin1String(" kB")))
            values.insert(line.left(colon), line.mid(colon + 1).chopped(3).trimmed().toLongLong());
    }
    return values;
}

QByteArray procFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent named in /proc/PID/stat, after the name in parentheses (which may hold anything).
qint64 parentOf(qint64 pid)
{
    const QByteArray stat = procFile(pid, "stat");
    // The name can hold spaces and ')', so fields are taken after the last ')' and its space:
    // field 0 is the state, field 1 the parent. An unreadable stat gives parent 0.
    const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return rest.size() > 1 ? rest[1].toLongLong() : 0;
}

ProcessMemory memoryOf(qint64 pid)
{
    const QHash<QString, qint64> rollup = fields(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    return {pid,
            QString::fromUtf8(procFile(pid, "comm").trimmed()),
            procFile(pid, "cmdline"),
            rollup.value(QStringLiteral("Pss")),
            rollup.value(QStringLiteral("Private_Clean")) + rollup.value(QStringLiteral("Private_Dirty")),
            rollup.value(QStringLiteral("Rss"))};
}

} // namespace

QList<ProcessMemory> processTree()
{
    QHash<qint64, QList<qint64>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Only numeric entries are processes; each is filed under its parent.
        if (number)
            children[parentOf(pid)].append(pid);
    }
    QList<ProcessMemory> tree{memoryOf(::getpid())};
    // Breadth first: the list grows while it is walked, so an index is used, and children follow
    // their parents level by level.
    for (qsizetype n = 0; n < tree.size(); ++n) {
        for (const qint64 child : children.value(tree[n].pid))
            tree.append(memoryOf(child));
    }
    return tree;
}

double residentMegabytes()
{
    return megabytes(fields(QStringLiteral("/proc/self/smaps_rollup")).value(QStringLiteral("Rss")));
}

void printStage(const char *stage)
{
    const QHash<QString, qint64> rollup = fields(QStringLiteral("/proc/self/smaps_rollup"));
    const qint64 anonymous = rollup.value(QStringLiteral("Anonymous"));
    const qint64 resident = rollup.value(QStringLiteral("Rss"));
    // uordblks and hblkhd are heap bytes in use (arena and separately mapped blocks), fordblks
    // free bytes the heap keeps; bytes become megabytes by 1048576, kilobytes by 1024.
    const struct mallinfo2 heap = mallinfo2();
    const qsizetype threads =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    std::printf("%-34s RSS %6.1f MB  anonymous %6.1f  file %6.1f  | heap in use %6.1f  held free %6.1f  | %lld "
                "threads\n",
                stage, megabytes(resident), megabytes(anonymous), megabytes(resident - anonymous),
                double(heap.uordblks + heap.hblkhd) / 1048576.0, double(heap.fordblks) / 1048576.0,
                static_cast<long long>(threads));
    // Flushed so each line leaves at once when stdout is a pipe.
    std::fflush(stdout);
}

void printMappings(int count)
{
    QFile file(QStringLiteral("/proc/self/smaps"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QHash<QString, qint64> resident;
    QString name;
    QTextStream in(&file);
    for (QString line; in.readLineInto(&line);) {
        // A mapping's header: "start-end perms offset dev inode [path]"; its fields follow as "Name: N kB".
        const QString first = line.section(QLatin1Char(' '), 0, 0);
        // A header starts with an address range; field lines start with a name ending in ':'.
        if (first.contains(QLatin1Char('-')) && !first.endsWith(QLatin1Char(':'))) {
            // Everything after the inode, padding trimmed, e.g. "[heap]" or a library's path; no
            // path means an unnamed anonymous mapping.
            const QString path = line.section(QLatin1Char(' '), 5).trimmed();
            name = path.isEmpty() ? QStringLiteral("[anonymous]") : path;
        } else if (line.startsWith(QLatin1String("Rss:"))) {
            resident[name] += line.mid(4).chopped(3).trimmed().toLongLong();
        }
    }
    std::vector<std::pair<qint64, QString>> rows;
    for (auto it = resident.cbegin(); it != resident.cend(); ++it)
        rows.emplace_back(it.value(), it.key());
    // Reverse iterators sort largest first.
    std::sort(rows.rbegin(), rows.rend());
    for (int n = 0; n < count && n < int(rows.size()); ++n)
        std::printf("    %7.1f MB  %s\n", megabytes(rows[size_t(n)].first), qPrintable(rows[size_t(n)].second));
    std::fflush(stdout);
}

} // namespace MemoryReport
