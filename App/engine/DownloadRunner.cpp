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

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstring>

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

DownloadRunner::DownloadRunner(Settled settled, std::function<void()> turnsChanged)
    : m_settled(std::move(settled))
    , m_turnsChanged(std::move(turnsChanged))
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
    m_waiting.remove(task);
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
    // No empty working folder stays behind in the user's folder.
    sweep(*task, QString());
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
    // yt-dlp's working folder is made in it.
    if (!QFileInfo(folder).isWritable() || !QDir().mkpath(workFolderOf(task.options())))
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

    const QStringList arguments =
        YTDLPManager::downloadArguments(task->options(), {openGate(task, runId), workFolderOf(task->options())});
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
        auto event = ProgressParser::parse(piece);
        if (!event)
            continue;
        if (const auto *target = event->as<ProgressEvent::Target>())
            claim(task, target->path);
        task->apply(*event);
    }
}

QString DownloadRunner::workFolderOf(const DownloadOptions &options)
{
    DownloadOptions shaping = options;
    shaping.url.clear();
    shaping.title.clear();
    shaping.uploader.clear();
    shaping.thumbnail.reset();
    shaping.playlistItems.reset();
    shaping.presetName.clear();
    // Of the network settings, only the user's own arguments may change what is made.
    shaping.network = NetworkOptions();
    shaping.network.extraArgs = options.network.extraArgs;
    const QByteArray shape = QJsonDocument(shaping.toJson()).toJson(QJsonDocument::Compact);
    return QDir::cleanPath(options.folder) + QStringLiteral("/.morvane/") +
           QString::fromLatin1(QCryptographicHash::hash(shape, QCryptographicHash::Sha1).toHex().left(8));
}

QString DownloadRunner::openGate(DownloadTask *task, quint64 runId)
{
    if (!m_gateFolder.isValid())
        return QString();
    const QString path = m_gateFolder.filePath(QString::number(runId));
    const QByteArray name = QFile::encodeName(path);
    if (::mkfifo(name.constData(), 0600) != 0)
        return QString();
    // Opened for both ends: opening waits for no one at the other end, and a line written before
    // yt-dlp comes to read it stays in the pipe.
    const int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        ::unlink(name.constData());
        return QString();
    }
    m_gates.insert(task, Gate{fd, path, QString(), false});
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
        m_turnsChanged();
}

void DownloadRunner::claim(DownloadTask *task, const QString &file)
{
    m_announced.insert(task, file);
    const auto it = m_gates.find(task);
    if (it == m_gates.end())
        return;
    const bool released = it->open;
    it->key = keyOf(*task, file);
    it->open = false;
    if (isHeld(it->key)) {
        // Stopped at the gate, before anything of the item is downloaded.
        m_waiting.insert(task, it->key);
        task->setStage(QStringLiteral("Waiting"));
        task->process()->sendSignal(SIGTERM);
    } else {
        it->open = true;
        const char line = '\n';
        // Never full: each item takes its line before the next is written.
        [[maybe_unused]] const ssize_t written = ::write(it->fd, &line, 1);
    }
    if (released)
        m_turnsChanged();
}

QString DownloadRunner::keyOf(const DownloadTask &task, const QString &file)
{
    QString key = QDir::cleanPath(QDir(task.options().folder).absoluteFilePath(file));
    if (const qsizetype dot = key.lastIndexOf(u'.'); dot > key.lastIndexOf(u'/'))
        key.truncate(dot);
    return key;
}

bool DownloadRunner::isHeld(const QString &key) const
{
    return std::any_of(m_gates.cbegin(), m_gates.cend(),
                       [&key](const Gate &gate) { return gate.open && gate.key == key; });
}

bool DownloadRunner::mustWait(const DownloadTask *task) const
{
    const auto it = m_waiting.constFind(task);
    return it != m_waiting.cend() && isHeld(*it);
}

QStringList DownloadRunner::workingFiles(const DownloadTask &task, const QString &file)
{
    const QString folder = QDir::cleanPath(task.options().folder);
    const QString relative = QDir(folder).relativeFilePath(QDir::cleanPath(QDir(folder).absoluteFilePath(file)));
    // A template may name a place outside the download folder: yt-dlp works there itself.
    if (relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return {};
    const QFileInfo working(workFolderOf(task.options()) + u'/' + relative);
    const QString stem = working.completeBaseName() + u'.';
    QStringList files;
    const QDir dir = working.dir();
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(stem))
            files.append(dir.filePath(name));
    }
    return files;
}

void DownloadRunner::sweep(const DownloadTask &task, const QString &file)
{
    if (!file.isEmpty() && !isHeld(keyOf(task, file))) {
        for (const QString &working : workingFiles(task, file))
            QFile::remove(working);
    }
    // Empty folders the template made in it, then the working folder itself and their parent; not
    // while another run works there, as yt-dlp makes a folder just before it writes into it.
    const QString folder = workFolderOf(task.options());
    if (std::any_of(m_runs.keyBegin(), m_runs.keyEnd(), [&](const DownloadTask *other) {
            return other != &task && workFolderOf(other->options()) == folder;
        }))
        return;
    for (QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        QDir().rmdir(it.next());
    QDir().rmdir(folder);
    QDir().rmdir(QFileInfo(folder).path());
}

void DownloadRunner::discard(const DownloadTask *task, const QList<DownloadTask *> &others)
{
    const QString file = m_announced.value(task);
    const QString folder = workFolderOf(task->options());
    const auto sharesFolder = [&](const DownloadTask *other) {
        return other != task && other->status() != TaskStatus::Completed && workFolderOf(other->options()) == folder;
    };
    const QString key = file.isEmpty() ? QString() : keyOf(*task, file);
    // A task that may come to the same item takes up what is there.
    const bool takenUp = std::any_of(others.cbegin(), others.cend(), [&](const DownloadTask *other) {
        return sharesFolder(other) &&
               (other->options().url == task->options().url ||
                (!key.isEmpty() && (m_waiting.value(other) == key || keyOf(*other, m_announced.value(other)) == key)));
    });
    if (file.isEmpty()) {
        // Never ran since we started: whatever is in the working folder may be its, unless another
        // task of the same options could use it.
        const bool shared = std::any_of(others.cbegin(), others.cend(), sharesFolder) ||
                            std::any_of(m_runs.keyBegin(), m_runs.keyEnd(), sharesFolder);
        if (!shared)
            QDir(folder).removeRecursively();
    } else if (!takenUp) {
        sweep(*task, file);
    }
    sweep(*task, QString());
    forget(task);
}

void DownloadRunner::forget(const DownloadTask *task)
{
    m_waiting.remove(task);
    m_announced.remove(task);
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

    const auto size = sizeOnDisk(task->outputFiles());
    const bool someFiles = task->options().isPlaylist && size;
    if (task->removeRequested) {
        end(task, leftOff(Outcome::Kind::Removed));
    } else if (task->pauseRequested) {
        end(task, leftOff(Outcome::Kind::Paused));
    } else if (task->cancelRequested) {
        end(task, finished(TaskStatus::Cancelled));
    } else if (m_waiting.contains(task)) {
        end(task, leftOff(Outcome::Kind::Deferred));
    } else if (status != 0 && !someFiles) {
        QString text = task->errorLines().join(QLatin1Char('\n'));
        if (text.isEmpty() && task->process()->endedBySignal())
            text = QStringLiteral("yt-dlp was ended by signal %1 (%2).")
                       .arg(status - 128)
                       .arg(QString::fromLocal8Bit(::strsignal(status - 128)));
        if (text.isEmpty())
            text = QStringLiteral("exit code %1").arg(status);
        if (ErrorInterpreter::resumeRefused(text) && startOver(task))
            return;
        end(task, finished(TaskStatus::Failed, ErrorInterpreter::explain(text, status)));
    } else if (!size) {
        // yt-dlp may take a template for something else than we do and put the file elsewhere,
        // or nowhere, or take an empty file of the name for the item: no download either way.
        end(task,
            finished(TaskStatus::Failed,
                     QStringLiteral("yt-dlp ended without leaving a file in the download folder \u2014 see the log.")));
    } else {
        task->setProgress(1.0);
        task->setFinalSize(size);
        // What yt-dlp left of the item in the working folder no task needs any more.
        closeGate(task);
        sweep(*task, m_announced.value(task));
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
    for (const QString &file : workingFiles(*task, m_announced.value(task)))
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
