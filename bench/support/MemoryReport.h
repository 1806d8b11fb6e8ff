#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Where this process's resident memory is: the kernel's totals, the C heap's own count, and the
// biggest mappings grouped by what backs them. For the start-up benchmarks.
namespace MemoryReport {

// Resident megabytes now.
[[nodiscard]] double residentMegabytes();
// One line: resident, anonymous and file-backed megabytes, the heap in use and held free, threads.
void printStage(const char *stage);
// The `count` largest groups of resident pages: each library or file by name, the heap, thread
// stacks and unnamed anonymous memory.
void printMappings(int count);

// One process's memory as the kernel counts it (kilobytes): its proportional share of every page it
// maps, the pages it alone maps, and all it has resident.
struct ProcessMemory
{
    qint64 pid = 0;
    QString name;            // as the kernel names it (/proc/PID/comm)
    QByteArray commandLine;  // its arguments, each ended by a zero byte
    qint64 proportional = 0; // Pss
    qint64 own = 0;          // Private_Clean + Private_Dirty
    qint64 resident = 0;     // Rss
};
// This process first, then every process started below it, however deep.
[[nodiscard]] QList<ProcessMemory> processTree();

} // namespace MemoryReport
