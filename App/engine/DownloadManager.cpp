/*
 * Holds the download queue as a flat list model of DownloadTask objects, each given to views under
 * the single role "task". Tasks join through enqueueAll or restore, and pump() starts queued ones
 * up to the maxConcurrent setting inside m_runner. The runner reports the end of each run to
 * settled(), which requeues, pauses or finishes the task; each of those paths pumps again, so a
 * freed slot is filled at once. Nothing starts until both start() and restore() have run, and
 * nothing starts or joins once termination has begun. Saves of records() go through m_file only
 * after the stored queue has been restored, so a partial list never replaces the file.
 */
#include "engine/DownloadManager.h"

#include "core/LogManager.h"
#include "core/NotificationManager.h"
#include "core/SettingsStore.h"
#include "engine/DownloadTask.h"
#include "engine/HistoryStore.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

// The status word with a capital first letter: "Completed", "Failed", "Cancelled".
QString stageFor(TaskStatus status)
{
    // Only the first character is raised: a raw value of "completed" gives "Completed", and an
    // empty word stays empty.
    QString word = TaskStatuses::rawValue(status);
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

} // namespace

// m_file asks records() for the list whenever it saves. The runner sends the end of each run to
// settled() and uses the second callback to ask for a pump. The QPointer makes the history's
// callback return an empty set once this manager is gone.
DownloadManager::DownloadManager(HistoryStore *history, Restore restore, QObject *parent)
    : QAbstractListModel(parent)
    , m_history(history)
    , m_file([this] { return records(); })
    , m_runner([this](DownloadTask *task, const DownloadRunner::Outcome &outcome) { settled(task, outcome); },
               [this] { pump(); })
{
    // A task in the list keeps its log when its history entry goes: its row still shows the log.
    m_history->queuedIds = [self = QPointer<DownloadManager>(this)] { return self ? self->taskIds() : QSet<QUuid>(); };
    // `this->` is needed because the parameter `restore` hides the member function. With any other
    // value, restore() must be called later, before anything can start or be saved.
    if (restore == Restore::Now)
        this->restore(QueueFile::read());
}

DownloadManager::~DownloadManager()
{
    m_file.close();
    // Children still running are killed with their tasks; their runs must not settle any more.
    m_terminating = true;
}

QSet<QUuid> DownloadManager::taskIds() const
{
    QSet<QUuid> ids;
    ids.reserve(m_tasks.size());
    for (const DownloadTask *task : m_tasks)
        ids.insert(task->id());
    return ids;
}

int DownloadManager::activeCount() const
{
    return int(std::count_if(m_tasks.cbegin(), m_tasks.cend(),
                             [](const DownloadTask *task) { return TaskStatuses::isActive(task->status()); }));
}

int DownloadManager::pendingCount() const
{
    return int(std::count_if(m_tasks.cbegin(), m_tasks.cend(),
                             [](const DownloadTask *task) { return !TaskStatuses::isFinished(task->status()); }));
}

std::optional<int> DownloadManager::restoredPendingCount() const
{
    // Empty until restore has run, so a caller can tell "not known yet" from a count of zero.
    return m_restored ? std::optional<int>(pendingCount()) : std::nullopt;
}

// ---- The list ----

void DownloadManager::adopt(DownloadTask *task)
{
    // release() disconnects this again.
    connect(task, &DownloadTask::statusChanged, this, &DownloadManager::countsChanged);
}

void DownloadManager::release(const QList<DownloadTask *> &gone)
{
    // Only the ids of tasks deleted here. The log of a running task is handled once its run
    // settles.
    QList<QUuid> idle;
    for (DownloadTask *task : gone) {
        disconnect(task, nullptr, this, nullptr);
        // A running task keeps its object and its log until its child has exited and the run
        // has settled.
        if (!m_runner.isRunning(task)) {
            m_runner.forget(task);
            idle.append(task->id());
            task->deleteLater();
        }
    }
    forgetLogs(idle);
}

void DownloadManager::forgetLogs(const QList<QUuid> &ids)
{
    if (ids.isEmpty())
        return;
    // A log stays on disk while a history entry still shows it.
    QSet<QUuid> inHistory;
    for (const HistoryItem &item : m_history->items())
        inHistory.insert(item.id);
    for (const QUuid &id : ids) {
        if (!inHistory.contains(id))
            LogManager::remove(id);
    }
}

void DownloadManager::restore(const QList<TaskRecord> &stored)
{
    // After a quit has begun nothing joins the list: it could only be saved partly.
    if (m_restored || m_terminating)
        return;
    m_restored = true;
    QList<DownloadTask *> restored;
    restored.reserve(stored.size());
    for (const TaskRecord &record : stored) {
        auto *task = new DownloadTask(record, this);
        adopt(task);
        // Still shown as running: the application ended without preparing for it.
        if (TaskStatuses::isActive(task->status())) {
            task->setStatus(TaskStatus::Queued);
            task->setStage(QStringLiteral("Resuming after restart"));
            LogManager::append(QStringLiteral("Recovered after restart; will resume."),
                               LogManager::taskLogPath(task->id()));
        }
        restored.append(task);
    }
    if (!restored.isEmpty()) {
        // Tasks queued since start came after the stored ones.
        beginInsertRows({}, 0, int(restored.size()) - 1);
        m_tasks = restored + m_tasks;
        endInsertRows();
    }
    Q_EMIT countsChanged();
    // The whole list was paused or resumed before it was all there.
    if (m_pauseRestored) {
        // m_pauseRestored holds whichever of pauseAll or resumeAll was called last before the
        // restore.
        for (DownloadTask *task : std::as_const(restored)) {
            if (*m_pauseRestored)
                pause(task);
            else
                resume(task);
        }
    }
    // The file lacks what was queued or changed meanwhile.
    if (m_tasks.size() > restored.size() || m_pauseRestored)
        scheduleSave();
    // Does nothing until start() has run.
    pump();
}

void DownloadManager::start()
{
    m_started = true;
    pump();
}

DownloadTask *DownloadManager::enqueue(const DownloadOptions &options)
{
    // One request always yields exactly one task, so the first entry exists.
    return enqueueAll({options}).constFirst();
}

QList<DownloadTask *> DownloadManager::enqueueAll(const QList<DownloadOptions> &requests)
{
    QList<DownloadTask *> added;
    if (requests.isEmpty())
        return added;
    added.reserve(requests.size());
    QList<std::pair<QUuid, QString>> lines;
    lines.reserve(requests.size());
    for (const DownloadOptions &options : requests) {
        auto *task = new DownloadTask(options, this);
        adopt(task);
        added.append(task);
        lines.append(
            {task->id(), QStringLiteral("Queued: ") + options.url + QStringLiteral(" preset=") + options.presetName});
    }
    // The log lines of the whole batch are written in one call.
    LogManager::appendToTasks(lines);
    const int first = int(m_tasks.size());
    // New tasks are appended after the existing rows.
    beginInsertRows({}, first, first + int(added.size()) - 1);
    m_tasks.append(added);
    endInsertRows();
    Q_EMIT countsChanged();
    scheduleSave();
    pump();
    return added;
}

// ---- Controls ----

void DownloadManager::pause(DownloadTask *task)
{
    // A queued task pauses at once. An active one is only stopped here, and its status becomes
    // Paused when the runner settles it. Tasks in any other status are left alone.
    if (task->status() == TaskStatus::Queued) {
        task->setStatus(TaskStatus::Paused);
        scheduleSave();
    } else if (TaskStatuses::isActive(task->status())) {
        task->pauseRequested = true;
        m_runner.stop(task);
        task->setStage(QStringLiteral("Pausing\u2026"));
    }
}

void DownloadManager::resume(DownloadTask *task)
{
    // Only a paused task resumes.
    if (task->status() != TaskStatus::Paused)
        return;
    task->setStatus(TaskStatus::Queued);
    task->setStage(QStringLiteral("Waiting"));
    scheduleSave();
    pump();
}

void DownloadManager::cancelNow(DownloadTask *task)
{
    task->setStatus(TaskStatus::Cancelled);
    task->setFinishedAt(QDateTime::currentDateTimeUtc());
    // The task stays in the list while its history entry is written.
    m_history->record(*task);
}

void DownloadManager::cancel(DownloadTask *task)
{
    const TaskStatus status = task->status();
    // A queued or paused task is cancelled at once. An active one is flagged and stopped, and the
    // status follows when its run settles. Finished tasks are left as they are.
    if (status == TaskStatus::Queued || status == TaskStatus::Paused) {
        cancelNow(task);
        scheduleSave();
    } else if (TaskStatuses::isActive(status)) {
        task->cancelRequested = true;
        m_runner.stop(task);
    }
}

void DownloadManager::retry(DownloadTask *task)
{
    // Only failed or cancelled tasks are retried. Their runtime state, error, progress, output
    // files and final size are cleared before the task is queued again.
    if (task->status() != TaskStatus::Failed && task->status() != TaskStatus::Cancelled)
        return;
    task->resetRuntime();
    task->setError(std::nullopt);
    task->setStatus(TaskStatus::Queued);
    task->setProgress(0);
    task->setOutputFiles({});
    task->setFinalSize(std::nullopt);
    task->setStage(QStringLiteral("Waiting"));
    scheduleSave();
    pump();
}

void DownloadManager::remove(DownloadTask *task)
{
    if (TaskStatuses::isActive(task->status())) {
        // Both flags are set before stopping, so the run settles as a cancelled removal.
        task->removeRequested = true;
        task->cancelRequested = true;
        m_runner.stop(task);
    }
    const QUuid id = task->id();
    QList<DownloadTask *> removed;
    // Runs from the end and takes every row with this id, so the rows not yet visited keep their
    // indexes.
    for (qsizetype row = m_tasks.size() - 1; row >= 0; --row) {
        if (m_tasks[row]->id() != id)
            continue;
        beginRemoveRows({}, int(row), int(row));
        removed.append(m_tasks.takeAt(row));
        endRemoveRows();
    }
    // A running task's files go once its child has exited (see settled()).
    for (const DownloadTask *gone : std::as_const(removed)) {
        // A task that is not running has its files discarded now. discard is also given the tasks
        // that remain.
        if (!m_runner.isRunning(gone))
            m_runner.discard(gone, m_tasks);
    }
    // Deletes the removed tasks that are not running and drops their logs when no history entry
    // shows them.
    release(removed);
    Q_EMIT countsChanged();
    scheduleSave();
}

void DownloadManager::swapWithNext(int index)
{
    // Qt's destination names the row the moved row lands before, counted before the move. To move
    // row i below row i+1, it lands before row i+2: moving row 3 gives destination 5.
    beginMoveRows({}, index, index, {}, index + 2);
    m_tasks.swapItemsAt(index, index + 1);
    endMoveRows();
    scheduleSave();
}

void DownloadManager::moveUp(DownloadTask *task)
{
    const int index = int(m_tasks.indexOf(task));
    // A task at row 0, or one not in the list (index -1), does not move.
    if (index > 0)
        swapWithNext(index - 1);
}

void DownloadManager::moveDown(DownloadTask *task)
{
    const int index = int(m_tasks.indexOf(task));
    if (index >= 0 && index < m_tasks.size() - 1)
        swapWithNext(index);
}

void DownloadManager::move(const QList<int> &fromOffsets, int toOffset)
{
    const int count = int(m_tasks.size());
    QList<bool> moving(count, false);
    for (const int offset : fromOffsets) {
        if (offset >= 0 && offset < count)
            moving[offset] = true;
    }
    // Offsets out of range are ignored, and a repeated offset only sets the same flag again.
    const int destination = std::clamp(toOffset, 0, count);

    // The moved tasks keep their order and land before the task that stood at the destination.
    QList<DownloadTask *> moved;
    QList<DownloadTask *> order;
    int insertAt = 0;
    // For example, with 5 tasks, offsets {1,3} and toOffset 3, the unmoved rows are 0, 2 and 4.
    // Two of them lie before row 3, so insertAt is 2 and the new order is t0, t2, t1, t3, t4.
    for (int row = 0; row < count; ++row) {
        if (moving[row]) {
            moved.append(m_tasks[row]);
        } else {
            order.append(m_tasks[row]);
            if (row < destination)
                ++insertAt;
        }
    }
    for (qsizetype i = 0; i < moved.size(); ++i)
        order.insert(insertAt + i, moved[i]);

    if (order != m_tasks) {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Persistent indexes are moved along, so selections follow their tasks to the new rows.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        for (const QModelIndex &index : before)
            after.append(this->index(int(order.indexOf(m_tasks[index.row()]))));
        m_tasks = order;
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    // Saves and pumps even when the order did not change.
    scheduleSave();
    pump();
}

void DownloadManager::pauseAll()
{
    // Before the restore, the choice is remembered so the restored tasks get it too.
    if (!m_restored)
        m_pauseRestored = true;
    const QList<DownloadTask *> tasks = m_tasks;
    for (DownloadTask *task : tasks)
        pause(task);
}

void DownloadManager::resumeAll()
{
    if (!m_restored)
        m_pauseRestored = false;
    const QList<DownloadTask *> tasks = m_tasks;
    for (DownloadTask *task : tasks)
        resume(task);
}

void DownloadManager::clearFinished()
{
    // Rows go in runs from the end, so every notification names rows as they stand.
    QList<DownloadTask *> cleared;
    qsizetype row = m_tasks.size();
    // For example, statuses F, Q, F, F first remove rows 2-3 as one run, then skip the Q at row 1,
    // then remove row 0. That makes two removal notifications.
    while (row > 0) {
        if (!TaskStatuses::isFinished(m_tasks[row - 1]->status())) {
            --row;
            continue;
        }
        const qsizetype last = row - 1;
        qsizetype first = last;
        while (first > 0 && TaskStatuses::isFinished(m_tasks[first - 1]->status()))
            --first;
        beginRemoveRows({}, int(first), int(last));
        cleared.append(m_tasks.mid(first, last - first + 1));
        m_tasks.remove(first, last - first + 1);
        endRemoveRows();
        row = first;
    }
    release(cleared);
    Q_EMIT countsChanged();
    scheduleSave();
}

// ---- Starting tasks ----

void DownloadManager::pump()
{
    // A task starts only once start() and restore() have both run, and never after termination has
    // begun.
    if (!m_started || !m_restored || m_terminating)
        return;
    // A stored limit below 1 counts as 1.
    const qint64 limit = std::max<qint64>(1, SettingsStore::integer(QStringLiteral("maxConcurrent")));
    // Grows with each launch in this pass, so the limit holds within a single pump.
    qint64 running = activeCount();
    // Two children fetching one link would write the same files: a task waits while its link is
    // in a run, even one of a task removed from the list whose child has not ended yet; and while
    // the item its last run came to is another run's.
    QSet<QString> busyLinks = m_runner.linksInRun();
    const QList<DownloadTask *> tasks = m_tasks;
    for (DownloadTask *task : tasks) {
        // Rows are tried in list order, so earlier rows start first.
        if (task->status() != TaskStatus::Queued || running >= limit || busyLinks.contains(task->options().url) ||
            m_runner.mustWait(task))
            continue;
        ++running;
        // A later queued task with the same link waits in this pass as well.
        busyLinks.insert(task->options().url);
        launch(task);
    }
}

void DownloadManager::launch(DownloadTask *task)
{
    task->resetRuntime();
    // Set before the run begins, so activeCount already counts this task at the next pump.
    task->setStatus(TaskStatus::Downloading);
    task->setStage(QStringLiteral("Starting\u2026"));
    task->setError(std::nullopt);
    scheduleSave();

    // The run begins once the caller (the pump and whoever pumped) has returned.
    m_runner.launch(task);
}

// ---- The end of a run ----

void DownloadManager::settled(DownloadTask *task, const DownloadRunner::Outcome &outcome)
{
    if (!m_tasks.contains(task)) { // removed while it ran
        m_runner.discard(task, m_tasks);
        // deleteLater keeps the task valid for the rest of this call.
        task->deleteLater();
        forgetLogs({task->id()});
    }
    switch (outcome.kind) {
    case DownloadRunner::Outcome::Kind::Removed: pump(); break;
    case DownloadRunner::Outcome::Kind::Deferred:
        settleUnfinished(task, TaskStatus::Queued, QStringLiteral("Waiting"));
        break;
    case DownloadRunner::Outcome::Kind::Paused:
        settleUnfinished(task, TaskStatus::Paused, QStringLiteral("Paused"));
        break;
    case DownloadRunner::Outcome::Kind::Finished: finish(task, outcome.status, outcome.error); break;
    }
}

void DownloadManager::settleUnfinished(DownloadTask *task, TaskStatus status, const QString &stage)
{
    task->setStatus(status);
    task->setStage(stage);
    task->setSpeed(std::nullopt);
    task->setEta(std::nullopt);
    scheduleSave();
    pump();
}

void DownloadManager::finish(DownloadTask *task, TaskStatus status, const std::optional<QString> &error)
{
    task->setStatus(status);
    task->setError(error);
    task->setFinishedAt(QDateTime::currentDateTimeUtc());
    task->setSpeed(std::nullopt);
    task->setEta(std::nullopt);
    task->setStage(stageFor(status));
    m_history->record(*task);
    scheduleSave();
    // Called after the history entry is written and a save is scheduled.
    if (onFinished)
        onFinished(task);
    if (status == TaskStatus::Completed)
        NotificationManager::notify(QStringLiteral("Download complete"), task->displayTitle());
    else if (status == TaskStatus::Failed)
        NotificationManager::notify(QStringLiteral("Download failed"), error.value_or(task->displayTitle()));
    pump();
}

// ---- Persistence and quitting ----

void DownloadManager::scheduleSave()
{
    // Before the restore, a save would replace the stored queue with a partial list.
    if (m_restored)
        m_file.scheduleSave();
}

void DownloadManager::saveQueue()
{
    if (m_restored)
        m_file.save();
}

QList<TaskRecord> DownloadManager::records() const
{
    QList<TaskRecord> records;
    records.reserve(m_tasks.size());
    for (const DownloadTask *task : m_tasks)
        records.append(task->record());
    return records;
}

void DownloadManager::prepareForTermination()
{
    // A second call does nothing.
    if (m_terminating)
        return;
    bool handedOver = false;
    for (DownloadTask *task : std::as_const(m_tasks)) {
        if (!TaskStatuses::isActive(task->status()))
            continue;
        handedOver = true;
        // What the user already asked for holds across the restart.
        if (task->pauseRequested) {
            task->setStatus(TaskStatus::Paused);
            task->setStage(QStringLiteral("Paused"));
        } else if (task->cancelRequested) {
            cancelNow(task);
        } else {
            // A task left queued resumes at the next start.
            task->setStatus(TaskStatus::Queued);
        }
    }
    // A queue saved since its last change is in the file already: only a save still due, or the
    // running tasks handed over, are written.
    if (handedOver)
        scheduleSave();
    m_file.close();
    // Set after the file is closed and before the runner is told, so no settling run or restore
    // changes the list afterwards.
    m_terminating = true;
    m_runner.prepareForTermination();
}

// ---- The model ----

int DownloadManager::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant DownloadManager::data(const QModelIndex &index, int role) const
{
    // Only TaskRole has a value. Any other role, or an invalid index, gives an invalid QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != TaskRole)
        return {};
    return QVariant::fromValue<QObject *>(m_tasks[index.row()]);
}

QHash<int, QByteArray> DownloadManager::roleNames() const
{
    return {{TaskRole, "task"}};
}
