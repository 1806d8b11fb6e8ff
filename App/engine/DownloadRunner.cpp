#include "engine/DownloadRunner.h"

#include "core/AppPaths.h"
#include "core/ErrorInterpreter.h"
#include "core/LogManager.h"
#include "core/ManagedProcess.h"
#include "core/ProcessRunner.h"
#include "core/ProgressParser.h"
#include "core/TextHelpers.h"
#include "core/YTDLPManager.h"
#include "engine/DownloadTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 minimumFreeBytes = 300'000'000;
// A child that ignores the interrupt gets SIGTERM after 5 s and SIGKILL 3 s after that.
constexpr int terminateAfterMs = 5000;
constexpr int killAfterMs = 8000;
// At quit, the time children get to exit on their interrupt before they are terminated.
constexpr unsigned long quitGraceMs = 400;
// Output lines reach the task log at most this long after they were read.
constexpr int lineFlushMs = 100;

QString ytdlpPath()
{
    return AppPaths::sub(QStringLiteral("Tools")) + QStringLiteral("/yt-dlp");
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

using Outcome = DownloadRunner::Outcome;

Outcome finished(TaskStatus status, std::optional<QString> error = std::nullopt)
{
    return {Outcome::Kind::Finished, status, std::move(error)};
}

// A run that ends without an outcome of its own: removed or paused.
Outcome leftOff(Outcome::Kind kind)
{
    return {kind, TaskStatus::Queued, std::nullopt};
}

} // namespace

DownloadRunner::DownloadRunner(Settled settled)
    : m_settled(std::move(settled))
    , m_freeSpace(storageFreeBytes)
{}

DownloadRunner::~DownloadRunner()
{
    flushLines();
    m_terminating = true;
    for (const Gate &gate : std::as_const(m_gates))
        ::close(gate.fd);
}

void DownloadRunner::setFreeSpaceProbe(FreeSpaceProbe probe)
{
    m_freeSpace = std::move(probe);
}

void DownloadRunner::launch(DownloadTask *task)
{
    const quint64 runId = ++m_lastRunId;
    m_runs.insert(task, runId);
    QMetaObject::invokeMethod(
        this, [this, task = QPointer<DownloadTask>(task), runId] { run(task, runId); }, Qt::QueuedConnection);
}

QSet<QString> DownloadRunner::linksInRun() const
{
    QSet<QString> links;
    for (auto it = m_runs.cbegin(); it != m_runs.cend(); ++it)
        links.insert(it.key()->options().url);
    return links;
}

bool DownloadRunner::isCurrentRun(const DownloadTask *task, quint64 runId) const
{
    return m_runs.value(task) == runId;
}

void DownloadRunner::end(DownloadTask *task, const Outcome &outcome)
{
    closeGate(task);
    m_runs.remove(task);
    m_startedOver.remove(task);
    task->setProcess(nullptr);
    m_settled(task, outcome);
}

std::optional<QString> DownloadRunner::preflight(const DownloadTask &task) const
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

QString DownloadRunner::commandLineText(const QStringList &arguments)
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

bool DownloadRunner::settleEarlyRequest(DownloadTask *task)
{
    // Same order as after an exit: remove before pause before cancel.
    if (task->removeRequested)
        end(task, leftOff(Outcome::Kind::Removed));
    else if (task->pauseRequested)
        end(task, leftOff(Outcome::Kind::Paused));
    else if (task->cancelRequested)
        end(task, finished(TaskStatus::Cancelled));
    else
        return false;
    return true;
}

QCoro::Task<> DownloadRunner::run(QPointer<DownloadTask> task, quint64 runId)
{
    if (!task || m_terminating || !isCurrentRun(task, runId))
        co_return;
    // The user may have paused, cancelled or removed the task since it was launched.
    if (settleEarlyRequest(task))
        co_return;
    if (const auto message = preflight(*task)) {
        end(task, finished(TaskStatus::Failed, message));
        co_return;
    }

    const QStringList arguments = YTDLPManager::downloadArguments(task->options(), openGate(task, runId));
    const QString logPath = LogManager::taskLogPath(task->id());
    LogManager::append(QStringLiteral("\u2014\u2014 start \u2014\u2014"), logPath);
    LogManager::append(QStringLiteral("$ yt-dlp ") + commandLineText(arguments), logPath);

    const QPointer<DownloadRunner> self(this);
    auto process = std::make_shared<ManagedProcess>(ytdlpPath(), arguments, ProcessRunner::baseEnvironment(), false,
                                                    [self, task, runId, logPath](const QString &line) {
                                                        if (self)
                                                            self->onLine(task, runId, logPath, line);
                                                    });
    task->setProcess(process);
    QString launchError;
    if (!process->start(&launchError)) {
        end(task, finished(TaskStatus::Failed, QStringLiteral("Couldn\u2019t launch yt-dlp: ") + launchError));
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

void DownloadRunner::onLine(const QPointer<DownloadTask> &task, quint64 runId, const QString &logPath,
                            const QString &line)
{
    if (m_pendingLines.isEmpty())
        QTimer::singleShot(lineFlushMs, this, &DownloadRunner::flushLines);
    // Both of the child's streams come through one pipe (see ManagedProcess): the log shows the
    // lines in the order yt-dlp wrote them, not which stream each took.
    m_pendingLines[logPath].append(line);
    if (!task || !isCurrentRun(task, runId))
        return;
    // The log keeps the line as read; markers an older yt-dlp glued together count one by one.
    for (const QStringView piece : ProgressParser::splitGlued(line)) {
        const auto event = ProgressParser::parse(piece);
        if (!event)
            continue;
        if (const auto *target = event->as<ProgressEvent::Target>())
            claim(task, target->path);
        task->apply(*event);
    }
}

QString DownloadRunner::openGate(const DownloadTask *task, quint64 runId)
{
    if (!m_gateFolder.isValid())
        return QString();
    const QString path = m_gateFolder.filePath(QString::number(runId));
    const QByteArray name = QFile::encodeName(path);
    if (::mkfifo(name.constData(), 0600) != 0)
        return QString();
    // Opened for both ends: opening waits for no reader, and a line written before yt-dlp comes
    // to read it stays in the pipe.
    const int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        ::unlink(name.constData());
        return QString();
    }
    m_gates.insert(task, Gate{runId, fd, path, QString(), false});
    return path;
}

void DownloadRunner::closeGate(const DownloadTask *task)
{
    const auto it = m_gates.constFind(task);
    if (it == m_gates.cend())
        return;
    const Gate gate = it.value();
    m_gates.erase(it);
    ::close(gate.fd);
    ::unlink(QFile::encodeName(gate.path).constData());
    if (gate.open)
        admitNext(gate.file);
}

void DownloadRunner::claim(DownloadTask *task, const QString &file)
{
    const auto it = m_gates.find(task);
    if (it == m_gates.end())
        return;
    Gate &gate = it.value();
    const QString previous = gate.open ? gate.file : QString();
    gate.file = QDir::cleanPath(file);
    gate.open = false;
    if (!previous.isEmpty() && previous != gate.file)
        admitNext(previous);
    const bool held = std::any_of(m_gates.cbegin(), m_gates.cend(),
                                  [&gate](const Gate &other) { return other.open && other.file == gate.file; });
    if (held)
        task->setStage(QStringLiteral("Waiting"));
    else
        letThrough(gate);
}

void DownloadRunner::admitNext(const QString &file)
{
    Gate *next = nullptr;
    for (Gate &gate : m_gates) {
        if (!gate.open && gate.file == file && (!next || gate.runId < next->runId))
            next = &gate;
    }
    if (next)
        letThrough(*next);
}

void DownloadRunner::letThrough(Gate &gate)
{
    gate.open = true;
    const char line = '\n';
    // Never full: each item takes its line before the next is written.
    [[maybe_unused]] const ssize_t written = ::write(gate.fd, &line, 1);
}

void DownloadRunner::flushLines()
{
    for (auto it = m_pendingLines.cbegin(); it != m_pendingLines.cend(); ++it)
        LogManager::appendLines(it.value(), it.key());
    m_pendingLines.clear();
}

void DownloadRunner::settle(DownloadTask *task, int status)
{
    flushLines();
    LogManager::append(QStringLiteral("\u2014\u2014 exit %1 \u2014\u2014").arg(status),
                       LogManager::taskLogPath(task->id()));

    const bool someFiles = task->options().isPlaylist && !task->outputFiles().isEmpty();
    if (task->removeRequested) {
        end(task, leftOff(Outcome::Kind::Removed));
    } else if (task->pauseRequested) {
        end(task, leftOff(Outcome::Kind::Paused));
    } else if (task->cancelRequested) {
        end(task, finished(TaskStatus::Cancelled));
    } else if (status != 0 && !someFiles) {
        QString text = task->errorLines().join(QLatin1Char('\n'));
        if (text.isEmpty())
            text = QStringLiteral("exit code %1").arg(status);
        if (ErrorInterpreter::resumeRefused(text) && startOver(task))
            return;
        end(task, finished(TaskStatus::Failed, ErrorInterpreter::explain(text, status)));
    } else {
        task->setProgress(1.0);
        task->setFinalSize(sizeOnDisk(task->outputFiles()));
        end(task, finished(TaskStatus::Completed, status != 0 ? std::optional<QString>(QStringLiteral(
                                                                    "Some playlist items failed \u2014 see the log."))
                                                              : std::nullopt));
    }
}

bool DownloadRunner::startOver(DownloadTask *task)
{
    if (m_startedOver.contains(task))
        return false;
    m_startedOver.insert(task);
    for (const QString &file : task->partialFiles())
        QFile::remove(file);
    LogManager::append(QStringLiteral("The server refused to resume the partial file; starting it over."),
                       LogManager::taskLogPath(task->id()));
    closeGate(task);
    task->resetRuntime();
    task->setStage(QStringLiteral("Starting\u2026"));
    run(task, m_runs.value(task));
    return true;
}

void DownloadRunner::stop(DownloadTask *task)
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

void DownloadRunner::prepareForTermination()
{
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
