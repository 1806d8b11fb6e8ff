#include "DownloadManager.h"

#include "core/AppPaths.h"
#include "core/ErrorInterpreter.h"
#include "core/Json.h"
#include "core/LogManager.h"
#include "core/ManagedProcess.h"
#include "core/NotificationManager.h"
#include "core/ProcessRunner.h"
#include "core/ProgressParser.h"
#include "core/SettingsStore.h"
#include "core/TextHelpers.h"
#include "core/YTDLPManager.h"
#include "engine/DownloadTask.h"
#include "engine/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>

namespace {

constexpr qint64 minimumFreeBytes = 300'000'000;
// A child that ignores the interrupt gets SIGTERM after 5 s and SIGKILL 3 s after that.
constexpr int terminateAfterMs = 5000;
constexpr int killAfterMs = 8000;
// At quit, the time children get to exit on their interrupt before they are terminated.
constexpr unsigned long quitGraceMs = 400;
// Output lines reach the task log at most this long after they were read.
constexpr int lineFlushMs = 100;

// Any thread.
void writeRecords(const QString &path, const QList<TaskRecord> &records)
{
    QJsonArray array;
    for (const TaskRecord &record : records)
        array.append(record.toJson());
    Json::writeFile(path, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString ytdlpPath()
{
    return AppPaths::sub(QStringLiteral("Tools")) + QStringLiteral("/yt-dlp");
}

// The status word with a capital first letter: "Completed", "Failed", "Cancelled".
QString stageFor(TaskStatus status)
{
    QString word = TaskStatuses::rawValue(status);
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

QString nameOf(const DownloadTask &task)
{
    return task.options().title.isEmpty() ? task.options().url : task.options().title;
}

// Total size of the files that still exist; nullopt when none can be measured.
std::optional<qint64> sizeOnDisk(const QStringList &files)
{
    qint64 total = 0;
    for (const QString &file : files) {
        const QFileInfo info(file);
        if (info.isFile())
            total += info.size();
    }
    return total > 0 ? std::optional<qint64>(total) : std::nullopt;
}

std::optional<qint64> storageFreeBytes(const QString &folder)
{
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    return storage.bytesAvailable();
}

// Options whose value is a password; the value never reaches the log.
bool isPasswordOption(const QString &argument)
{
    static const QStringList options{QStringLiteral("-p"), QStringLiteral("--password"),
                                     QStringLiteral("--video-password"), QStringLiteral("--ap-password")};
    return options.contains(argument);
}

QString masked(const QString &argument, bool isPasswordValue)
{
    if (isPasswordValue)
        return QStringLiteral("***");
    // "--password=secret" and the like.
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    if (argument.startsWith(QLatin1Char('-')) && equals > 0 && isPasswordOption(argument.left(equals)))
        return argument.left(equals + 1) + QStringLiteral("***");
    // The password of a link with credentials, such as a proxy "http://user:secret@host:3128".
    static const QRegularExpression credentials(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^/@:\\s]*):[^/@\\s]*@"));
    QString text = argument;
    text.replace(credentials, QStringLiteral("\\1:***@"));
    return text;
}

} // namespace

DownloadManager::DownloadManager(HistoryStore *history, QObject *parent)
    : QAbstractListModel(parent)
    , m_history(history)
    , m_freeSpace(storageFreeBytes)
{
    m_writer.setMaxThreadCount(1);
    loadQueue();
}

DownloadManager::~DownloadManager()
{
    flushLines();
    if (!m_terminating && m_savePending)
        writeQueueFile();
    m_writer.waitForDone();
    // Children still running are killed with their tasks; their runs must not settle any more.
    m_terminating = true;
}

QString DownloadManager::queueFilePath()
{
    return AppPaths::support() + QStringLiteral("/queue.json");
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

void DownloadManager::setFreeSpaceProbe(FreeSpaceProbe probe)
{
    m_freeSpace = std::move(probe);
}

// ---- The list ----

void DownloadManager::adopt(DownloadTask *task)
{
    connect(task, &DownloadTask::statusChanged, this, &DownloadManager::countsChanged);
}

void DownloadManager::release(DownloadTask *task)
{
    disconnect(task, nullptr, this, nullptr);
    // A running task keeps its object until its child has exited and the run has settled.
    if (!m_runs.contains(task))
        task->deleteLater();
}

void DownloadManager::loadQueue()
{
    const QString path = queueFilePath();
    Json::removeStaleTemporaries(path);
    QFile file(path);
    if (!file.exists())
        return;

    // Any failure makes the whole file unusable: one bad record is enough.
    std::optional<QString> problem;
    QList<DownloadTask *> restored;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else if (const auto array = Json::parseArray(file.readAll()); !array) {
        problem = QStringLiteral("not a JSON array");
    } else {
        for (const QJsonValue &value : *array) {
            QString error = QStringLiteral("a record is not an object");
            const auto record = value.isObject() ? TaskRecord::fromJson(value.toObject(), &error) : std::nullopt;
            if (!record) {
                problem = error;
                break;
            }
            restored.append(new DownloadTask(*record, this));
        }
    }
    if (problem) {
        // Kept for the user instead of being saved over.
        qDeleteAll(restored);
        Json::moveAside(path);
        LogManager::appLog(QStringLiteral("queue.json could not be read (") + *problem +
                           QStringLiteral("); moved aside to queue.json.bad, starting with an empty queue"));
        return;
    }

    for (DownloadTask *task : restored) {
        adopt(task);
        // Still shown as running: the application ended without preparing for it.
        if (TaskStatuses::isActive(task->status())) {
            task->setStatus(TaskStatus::Queued);
            task->setStage(QStringLiteral("Resuming after restart"));
            LogManager::append(QStringLiteral("Recovered after restart; will resume."),
                               LogManager::taskLogPath(task->id()));
        }
    }
    beginResetModel();
    m_tasks = restored;
    endResetModel();
    Q_EMIT countsChanged();
}

void DownloadManager::start()
{
    m_started = true;
    pump();
}

DownloadTask *DownloadManager::enqueue(const DownloadOptions &options)
{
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
    LogManager::appendToTasks(lines);
    const int first = int(m_tasks.size());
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
    if (task->status() == TaskStatus::Queued) {
        task->setStatus(TaskStatus::Paused);
        scheduleSave();
    } else if (TaskStatuses::isActive(task->status())) {
        task->pauseRequested = true;
        stopProcess(task);
        task->setStage(QStringLiteral("Pausing\u2026"));
    }
}

void DownloadManager::resume(DownloadTask *task)
{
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
    m_history->record(*task);
}

void DownloadManager::cancel(DownloadTask *task)
{
    const TaskStatus status = task->status();
    if (status == TaskStatus::Queued || status == TaskStatus::Paused) {
        cancelNow(task);
        scheduleSave();
    } else if (TaskStatuses::isActive(status)) {
        task->cancelRequested = true;
        stopProcess(task);
    }
}

void DownloadManager::retry(DownloadTask *task)
{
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
        task->removeRequested = true;
        task->cancelRequested = true;
        stopProcess(task);
    }
    const QUuid id = task->id();
    QList<DownloadTask *> removed;
    for (qsizetype row = m_tasks.size() - 1; row >= 0; --row) {
        if (m_tasks[row]->id() != id)
            continue;
        beginRemoveRows({}, int(row), int(row));
        removed.append(m_tasks.takeAt(row));
        endRemoveRows();
    }
    for (DownloadTask *gone : removed)
        release(gone);
    Q_EMIT countsChanged();
    scheduleSave();
}

void DownloadManager::swapWithNext(int index)
{
    beginMoveRows({}, index, index, {}, index + 2);
    m_tasks.swapItemsAt(index, index + 1);
    endMoveRows();
    scheduleSave();
}

void DownloadManager::moveUp(DownloadTask *task)
{
    const int index = int(m_tasks.indexOf(task));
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
    const int destination = std::clamp(toOffset, 0, count);

    // The moved tasks keep their order and land before the task that stood at the destination.
    QList<DownloadTask *> moved;
    QList<DownloadTask *> order;
    int insertAt = 0;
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
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        for (const QModelIndex &index : before)
            after.append(this->index(int(order.indexOf(m_tasks[index.row()]))));
        m_tasks = order;
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    scheduleSave();
    pump();
}

void DownloadManager::pauseAll()
{
    const QList<DownloadTask *> tasks = m_tasks;
    for (DownloadTask *task : tasks)
        pause(task);
}

void DownloadManager::resumeAll()
{
    const QList<DownloadTask *> tasks = m_tasks;
    for (DownloadTask *task : tasks)
        resume(task);
}

void DownloadManager::clearFinished()
{
    // Rows go in runs from the end, so every notification names rows as they stand.
    qsizetype row = m_tasks.size();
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
        const QList<DownloadTask *> removed = m_tasks.mid(first, last - first + 1);
        m_tasks.remove(first, last - first + 1);
        endRemoveRows();
        for (DownloadTask *task : removed)
            release(task);
        row = first;
    }
    Q_EMIT countsChanged();
    scheduleSave();
}

// ---- Starting tasks ----

void DownloadManager::pump()
{
    if (!m_started || m_terminating)
        return;
    const qint64 limit = std::max<qint64>(1, SettingsStore::integer(QStringLiteral("maxConcurrent")));
    qint64 running = activeCount();
    const QList<DownloadTask *> tasks = m_tasks;
    for (DownloadTask *task : tasks) {
        if (task->status() != TaskStatus::Queued || running >= limit)
            continue;
        ++running;
        launch(task);
    }
}

void DownloadManager::launch(DownloadTask *task)
{
    task->resetRuntime();
    task->setStatus(TaskStatus::Downloading);
    task->setStage(QStringLiteral("Starting\u2026"));
    task->setError(std::nullopt);
    scheduleSave();

    const quint64 runId = ++m_lastRunId;
    m_runs.insert(task, runId);
    // The run begins once the caller (the pump and whoever pumped) has returned.
    QMetaObject::invokeMethod(
        this, [this, task = QPointer<DownloadTask>(task), runId] { run(task, runId); }, Qt::QueuedConnection);
}

bool DownloadManager::isCurrentRun(const DownloadTask *task, quint64 runId) const
{
    return m_runs.value(task) == runId;
}

void DownloadManager::endRun(DownloadTask *task)
{
    m_runs.remove(task);
    task->setProcess(nullptr);
    if (!m_tasks.contains(task))
        task->deleteLater(); // removed while it ran
}

// ---- The run of one download ----

std::optional<QString> DownloadManager::preflight(const DownloadTask &task) const
{
    const QFileInfo tool(ytdlpPath());
    if (!tool.isFile() || !tool.isExecutable())
        return QStringLiteral("yt-dlp isn\u2019t installed. Open Settings \u203a Tools and run Repair.");

    const QString folder = task.options().folder;
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QStringLiteral("Can\u2019t create the download folder. Choose a different folder in Settings.");
    if (!QFileInfo(folder).isWritable())
        return QStringLiteral(
            "Morvane can\u2019t write to the download folder. Choose a different folder in Settings.");

    if (m_freeSpace) {
        if (const auto free = m_freeSpace(folder); free && *free < minimumFreeBytes)
            return QStringLiteral("Not enough free disk space (") + formatByteCount(*free) +
                   QStringLiteral(" available).");
    }
    return std::nullopt;
}

QString DownloadManager::commandLineText(const QStringList &arguments)
{
    QStringList shown;
    shown.reserve(arguments.size());
    bool passwordNext = false;
    for (const QString &argument : arguments) {
        QString text = masked(argument, passwordNext);
        passwordNext = isPasswordOption(argument);
        if (text.contains(QLatin1Char(' ')))
            text = QLatin1Char('\'') + text + QLatin1Char('\'');
        shown.append(text);
    }
    return shown.join(QLatin1Char(' '));
}

bool DownloadManager::settleEarlyRequest(DownloadTask *task)
{
    // Same order as after an exit: remove before pause before cancel.
    if (task->removeRequested) {
        endRun(task);
        pump();
    } else if (task->pauseRequested) {
        endRun(task);
        settlePaused(task);
    } else if (task->cancelRequested) {
        endRun(task);
        finish(task, TaskStatus::Cancelled, std::nullopt);
    } else {
        return false;
    }
    return true;
}

QCoro::Task<> DownloadManager::run(QPointer<DownloadTask> task, quint64 runId)
{
    if (!task || m_terminating || !isCurrentRun(task, runId))
        co_return;
    // The user may have paused, cancelled or removed the task since it was launched.
    if (settleEarlyRequest(task))
        co_return;
    if (const auto message = preflight(*task)) {
        endRun(task);
        finish(task, TaskStatus::Failed, message);
        co_return;
    }

    const QStringList arguments = YTDLPManager::downloadArguments(task->options());
    const QString logPath = LogManager::taskLogPath(task->id());
    LogManager::append(QStringLiteral("\u2014\u2014 start \u2014\u2014"), logPath);
    LogManager::append(QStringLiteral("$ yt-dlp ") + commandLineText(arguments), logPath);

    const QPointer<DownloadManager> self(this);
    auto process =
        std::make_shared<ManagedProcess>(ytdlpPath(), arguments, ProcessRunner::baseEnvironment(), false,
                                         [self, task, runId, logPath](const QString &line, StreamKind kind) {
                                             if (self)
                                                 self->onLine(task, runId, logPath, line, kind == StreamKind::Err);
                                         });
    task->setProcess(process);
    QString launchError;
    if (!process->start(&launchError)) {
        endRun(task);
        finish(task, TaskStatus::Failed, QStringLiteral("Couldn\u2019t launch yt-dlp: ") + launchError);
        co_return;
    }
    // Only the task holds the child from here, so it dies with the task (and with us).
    QCoro::Task<int> exited = process->wait();
    process.reset();
    const int status = co_await std::move(exited);

    if (!self || !task || m_terminating || !isCurrentRun(task, runId))
        co_return;
    settle(task, status);
}

void DownloadManager::onLine(const QPointer<DownloadTask> &task, quint64 runId, const QString &logPath,
                             const QString &line, bool fromStderr)
{
    if (m_pendingLines.isEmpty())
        QTimer::singleShot(lineFlushMs, this, &DownloadManager::flushLines);
    m_pendingLines[logPath].append(fromStderr ? QStringLiteral("[stderr] ") + line : line);
    if (!task || !isCurrentRun(task, runId))
        return;
    // The log keeps the line as read; markers an older yt-dlp glued together count one by one.
    for (const QStringView piece : ProgressParser::splitGlued(line)) {
        if (const auto event = ProgressParser::parse(piece))
            task->apply(*event);
    }
}

void DownloadManager::flushLines()
{
    for (auto it = m_pendingLines.cbegin(); it != m_pendingLines.cend(); ++it)
        LogManager::appendLines(it.value(), it.key());
    m_pendingLines.clear();
}

void DownloadManager::settle(DownloadTask *task, int status)
{
    endRun(task);
    flushLines();
    LogManager::append(QStringLiteral("\u2014\u2014 exit %1 \u2014\u2014").arg(status),
                       LogManager::taskLogPath(task->id()));

    const bool someFiles = task->options().isPlaylist && !task->outputFiles().isEmpty();
    if (task->removeRequested) {
        pump();
    } else if (task->pauseRequested) {
        settlePaused(task);
    } else if (task->cancelRequested) {
        finish(task, TaskStatus::Cancelled, std::nullopt);
    } else if (status != 0 && !someFiles) {
        QString text = task->errorLines().join(QLatin1Char('\n'));
        if (text.isEmpty())
            text = QStringLiteral("exit code %1").arg(status);
        finish(task, TaskStatus::Failed, ErrorInterpreter::explain(text, status));
    } else {
        task->setProgress(1.0);
        task->setFinalSize(sizeOnDisk(task->outputFiles()));
        finish(task, TaskStatus::Completed,
               status != 0 ? std::optional<QString>(QStringLiteral("Some playlist items failed \u2014 see the log."))
                           : std::nullopt);
    }
}

void DownloadManager::settlePaused(DownloadTask *task)
{
    task->setStatus(TaskStatus::Paused);
    task->setStage(QStringLiteral("Paused"));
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
    if (onFinished)
        onFinished(task);
    if (status == TaskStatus::Completed)
        NotificationManager::notify(QStringLiteral("Download complete"), nameOf(*task));
    else if (status == TaskStatus::Failed)
        NotificationManager::notify(QStringLiteral("Download failed"), error.value_or(nameOf(*task)));
    pump();
}

void DownloadManager::stopProcess(DownloadTask *task)
{
    if (!task->process())
        return;
    task->process()->sendSignal(SIGINT);
    // Each step signals only while the child still runs; a finished run drops the process.
    const std::weak_ptr<ManagedProcess> process = task->process();
    // Precise timers: a coarse one may fire a quarter of a second early.
    QTimer::singleShot(terminateAfterMs, Qt::PreciseTimer, this, [process] {
        if (const auto alive = process.lock())
            alive->sendSignal(SIGTERM);
    });
    QTimer::singleShot(killAfterMs, Qt::PreciseTimer, this, [process] {
        if (const auto alive = process.lock())
            alive->sendSignal(SIGKILL);
    });
}

// ---- Persistence and quitting ----

void DownloadManager::scheduleSave()
{
    if (m_terminating || m_savePending)
        return;
    m_savePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_savePending && !m_terminating && !m_writing)
                startWrite();
        },
        Qt::QueuedConnection);
}

void DownloadManager::startWrite()
{
    m_savePending = false;
    m_writing = true;
    // The copies share their text with the tasks and never change, so the writer thread reads
    // them safely while the tasks go on changing here. The destructor waits for the writer, so
    // `this` outlives the job.
    m_writer.start([this, path = queueFilePath(), records = records()] {
        writeRecords(path, records);
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_writing = false;
                if (m_savePending && !m_terminating)
                    startWrite();
            },
            Qt::QueuedConnection);
    });
}

void DownloadManager::saveQueue()
{
    if (m_terminating)
        return;
    m_savePending = false;
    writeQueueFile();
}

QList<TaskRecord> DownloadManager::records() const
{
    QList<TaskRecord> records;
    records.reserve(m_tasks.size());
    for (const DownloadTask *task : m_tasks)
        records.append(task->record());
    return records;
}

void DownloadManager::writeQueueFile()
{
    m_writer.waitForDone();
    writeRecords(queueFilePath(), records());
}

void DownloadManager::prepareForTermination()
{
    if (m_terminating)
        return;
    for (DownloadTask *task : std::as_const(m_tasks)) {
        if (!TaskStatuses::isActive(task->status()))
            continue;
        // What the user already asked for holds across the restart.
        if (task->pauseRequested) {
            task->setStatus(TaskStatus::Paused);
            task->setStage(QStringLiteral("Paused"));
        } else if (task->cancelRequested) {
            cancelNow(task);
        } else {
            task->setStatus(TaskStatus::Queued);
        }
    }
    m_savePending = false;
    writeQueueFile();
    flushLines();
    m_terminating = true;

    QList<std::shared_ptr<ManagedProcess>> children;
    for (auto it = m_runs.cbegin(); it != m_runs.cend(); ++it) {
        if (const auto &process = it.key()->process(); process && process->sendSignal(SIGINT))
            children.append(process);
    }
    if (children.isEmpty())
        return;
    QThread::msleep(quitGraceMs);
    for (const auto &process : std::as_const(children))
        process->sendSignal(SIGTERM);
}

// ---- The model ----

int DownloadManager::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant DownloadManager::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != TaskRole)
        return {};
    return QVariant::fromValue<QObject *>(m_tasks[index.row()]);
}

QHash<int, QByteArray> DownloadManager::roleNames() const
{
    return {{TaskRole, "task"}};
}
