#pragma once

#include "core/YTDLPManager.h"
#include "engine/DownloadOptions.h"
#include "engine/GateFolder.h"
#include "engine/TaskStatus.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DownloadTask;

// The runs of downloads: for each task it is given, the checks before a download can start, the
// yt-dlp child with the task's command line, the task log, the output lines folded into the task,
// the turns of runs that would make one item, the stop of the child on the user's request, and
// the outcome once the child has exited. What the outcome means for the queue (history, queue
// file, the next task) is the owner's business. Main thread only.
//
// yt-dlp names, finds and moves the files in the download folder itself. What it downloads and
// converts it makes in a working folder of ours inside the download folder (hidden, on the same
// file system, so its move is a rename), one per set of options that shape the files: runs that
// would make different files of one item never share a partial, and a later task with the same
// options takes up what an earlier one left.
class DownloadRunner final : public QObject
{
public:
    // How a run ended.
    struct Outcome
    {
        enum class Kind {
            // The task was removed from the queue meanwhile.
            Removed,
            // The user paused it.
            Paused,
            // Ended at its gate: another run is at the item. The task waits in the queue.
            Deferred,
            // Completed, failed or cancelled, with the error to show.
            Finished,
        };
        Kind kind = Kind::Finished;
        TaskStatus status = TaskStatus::Completed;
        std::optional<QString> error;
    };
    // Called once with every run that ends, after its child (if any) is gone.
    using Settled = std::function<void(DownloadTask *task, const Outcome &outcome)>;

    // `turnsChanged` is called when an item some run waited for is free: a waiting task may start.
    DownloadRunner(Settled settled, std::function<void()> turnsChanged);
    // Children still running are killed with their tasks; their runs no longer settle.
    ~DownloadRunner() override;

    // yt-dlp's working folder for a request: it follows from what shapes the files alone, not
    // from the task, the link's spelling or the network, so whichever task of an item with the
    // same options comes later takes up what an earlier one left.
    [[nodiscard]] static QString workFolderOf(const DownloadOptions &options);

    // Starts a run of `task` once the caller (the queue's pump and whoever pumped) has returned.
    void launch(DownloadTask *task);
    // Whether a run of `task` has not settled yet.
    [[nodiscard]] bool isRunning(const DownloadTask *task) const { return m_runs.contains(task); }
    // The links of the runs that have not settled yet.
    [[nodiscard]] QSet<QString> linksInRun() const;
    // Whether the task must not start yet: its last run ended at its gate because another run was
    // at the same item, and that run still is.
    [[nodiscard]] bool mustWait(const DownloadTask *task) const;
    // Interrupts the task's child, and terminates and then kills it when it ignores that.
    void stop(DownloadTask *task);
    // Removes what the task's runs left in the working folder, unless one of `others` (the tasks
    // still in the list) or a run could take it up; and forgets the task.
    void discard(const DownloadTask *task, const QList<DownloadTask *> &others);
    // Drops what the runner knows of a task that left the list.
    void forget(const DownloadTask *task);
    // At quit: the children are interrupted and, 400 ms later, terminated. From here on no run
    // settles.
    void prepareForTermination();

    // The message of the first check that keeps the task from starting, or nullopt.
    [[nodiscard]] std::optional<QString> preflight(const DownloadTask &task) const;
    // Free bytes in a folder, nullopt when unknown. Replaceable so tests can stage a full disk.
    using FreeSpaceProbe = std::function<std::optional<qint64>(const QString &folder)>;
    void setFreeSpaceProbe(FreeSpaceProbe probe);

    // The command line as the task log shows it: arguments joined by blanks, one holding a blank
    // wrapped in single quotes, and passwords (of a proxy or a site login) masked.
    [[nodiscard]] static QString commandLineText(const QStringList &arguments);

private:
    QCoro::Task<> run(QPointer<DownloadTask> task, quint64 runId);
    // Ends a run whose child never started because the user paused, cancelled or removed the
    // task in the meantime; false when nothing was asked.
    bool settleEarlyRequest(DownloadTask *task);
    // Ends a run whose child exited with `status`.
    void settle(DownloadTask *task, int status);
    void end(DownloadTask *task, const Outcome &outcome);
    // A server answers the resume of a partial file that is already whole with HTTP 416, and some
    // yt-dlp releases then give up: the item's partial files go and the run begins again, once.
    // False when this run has already started over.
    bool startOver(DownloadTask *task);

    // Two runs at one item take turns: yt-dlp names the file of each item ("MVDEST|") before
    // downloading it, then waits at its run's gate (a named pipe) until we let it through. All of
    // an item's files (its streams, its parts, the final file in any container, the song made of
    // it) share its name without the extension, and that is what a run holds, from when it is let
    // through for an item until it names the next one or ends. A run that comes to an item another
    // holds ends there, before anything is downloaded, and its task waits in the queue until the
    // item is free: waiting takes no child and no place among the downloads that run at once.
    struct Gate
    {
        int fd = -1; // a line written to it lets yt-dlp through
        QString path;
        QString key; // the item's file without extension, once named
        bool open = false;
    };
    // The run's gate; none when none could be made (the run never waits).
    QString openGate(DownloadTask *task, quint64 runId);
    void closeGate(const DownloadTask *task);
    void claim(DownloadTask *task, const QString &file);
    // What runs of one item share: its file in the download folder without extension.
    [[nodiscard]] static QString keyOf(const DownloadTask &task, const QString &file);
    [[nodiscard]] bool isHeld(const QString &key) const;
    // Whatever yt-dlp works on for the item of `file` in the task's working folder.
    [[nodiscard]] static QStringList workingFiles(const DownloadTask &task, const QString &file);
    // The item's working files, unless a run is at it; then the working folder and the folders in
    // it, those that are empty.
    void sweep(const DownloadTask &task, const QString &file);
    void onLine(const QPointer<DownloadTask> &task, quint64 runId, const QString &logPath, const QString &line);
    // Writes the output lines collected so far.
    void flushLines();
    [[nodiscard]] bool isCurrentRun(const DownloadTask *task, quint64 runId) const;

    Settled m_settled;
    std::function<void()> m_turnsChanged;
    bool m_terminating = false;
    // The run each task is in, so output or an exit of an earlier run never touches it.
    QHash<const DownloadTask *, quint64> m_runs;
    quint64 m_lastRunId = 0;
    // Output lines of the children not yet written, by task log: a chatty child prints hundreds
    // of lines a second, and one write per line would cost more than everything else we do.
    QHash<QString, QStringList> m_pendingLines;
    FreeSpaceProbe m_freeSpace;
    GateFolder m_gateFolder;
    QHash<const DownloadTask *, Gate> m_gates;
    QSet<const DownloadTask *> m_startedOver;
    // Tasks whose run ended at its gate, with the item they wait for.
    QHash<const DownloadTask *, QString> m_waiting;
    // The files each task's runs announced last, for the removal of what they left.
    QHash<const DownloadTask *, QString> m_announced;
};
