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
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSocketNotifier>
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

DownloadRunner::DownloadRunner(Settled settled, std::function<void()> turnsChanged)
    : m_settled(std::move(settled))
    , m_turnsChanged(std::move(turnsChanged))
    , m_freeSpace(storageFreeBytes)
{}

DownloadRunner::~DownloadRunner()
{
    flushLines();
    m_terminating = true;
    for (const Gate &gate : std::as_const(m_gates)) {
        delete gate.knock;
        ::close(gate.fd);
        ::close(gate.knockFd);
    }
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
    m_skipped.remove(task);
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
        auto event = ProgressParser::parse(piece);
        if (!event)
            continue;
        // A run held at its gate shows that it waits, whatever it printed before it came there
        // (the convertors that run before the gate report themselves, for one).
        if (isWaiting(task) && (event->as<ProgressEvent::Progress>() || event->as<ProgressEvent::Postprocess>() ||
                                event->as<ProgressEvent::Merging>()))
            continue;
        if (const auto *file = event->as<ProgressEvent::FinalFile>())
            event = ProgressEvent{ProgressEvent::FinalFile{publish(*task, file->path)}};
        task->apply(*event);
    }
}

QString DownloadRunner::markOf(const DownloadOptions &options)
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
    return QStringLiteral("mv-") +
           QString::fromLatin1(QCryptographicHash::hash(shape, QCryptographicHash::Sha1).toHex().left(8));
}

QString DownloadRunner::publish(const DownloadTask &task, const QString &reported)
{
    // A broken tool or a link inside the folder must not make us rename or remove anything
    // outside it; and a mark with nothing around it would leave the folder itself as the name.
    const QString file = DownloadTask::insideFolder(reported, task.options().folder);
    const QString done =
        DownloadTask::insideFolder(YTDLPManager::unmarked(file, markOf(task.options())), task.options().folder);
    if (file.isEmpty() || done.isEmpty() || done == file)
        return reported;
    if (QFile::rename(file, done))
        return done;
    // A file of the item already stands under the name: ours goes, as yt-dlp would not have
    // downloaded it again. Anything else there (a folder, a link) leaves ours under its working name.
    struct stat status = {};
    if (::lstat(QFile::encodeName(done).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return file;
    QFile::remove(file);
    return done;
}

YTDLPManager::RunFiles DownloadRunner::openGate(DownloadTask *task, quint64 runId)
{
    YTDLPManager::RunFiles files{QString(), QString(), markOf(task->options())};
    if (!m_gateFolder.isValid())
        return files;
    const QString path = m_gateFolder.filePath(QString::number(runId));
    const QString knockPath = path + QStringLiteral(".knock");
    const QByteArray name = QFile::encodeName(path);
    const QByteArray knockName = QFile::encodeName(knockPath);
    if (::mkfifo(name.constData(), 0600) != 0)
        return files;
    if (::mkfifo(knockName.constData(), 0600) != 0) {
        ::unlink(name.constData());
        return files;
    }
    // Opened for both ends: opening waits for no one at the other end, a line written before
    // yt-dlp comes to read it stays in the pipe, and yt-dlp's writes never block.
    const int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    const int knockFd = ::open(knockName.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || knockFd < 0) {
        ::close(fd);
        ::close(knockFd);
        ::unlink(name.constData());
        ::unlink(knockName.constData());
        return files;
    }
    // The name comes apart from the output, which is read in batches: the run goes on at once.
    auto *knock = new QSocketNotifier(knockFd, QSocketNotifier::Read, this);
    connect(knock, &QSocketNotifier::activated, this, [this, task] { knocked(task); });
    m_gates.insert(task, Gate{runId, fd, knockFd, knock, QByteArray(), path, QString(), QString(), false});
    files.gate = path;
    files.knock = knockPath;
    return files;
}

void DownloadRunner::closeGate(const DownloadTask *task)
{
    const auto it = m_gates.constFind(task);
    if (it == m_gates.cend())
        return;
    const Gate gate = it.value();
    m_gates.erase(it);
    delete gate.knock;
    ::close(gate.fd);
    ::close(gate.knockFd);
    ::unlink(QFile::encodeName(gate.path).constData());
    ::unlink(QFile::encodeName(gate.path + QStringLiteral(".knock")).constData());
}

void DownloadRunner::knocked(DownloadTask *task)
{
    Gate &gate = m_gates[task];
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(gate.knockFd, chunk, sizeof chunk)) > 0)
        gate.knocked.append(chunk, got);
    for (qsizetype end = gate.knocked.indexOf('\n'); end >= 0; end = gate.knocked.indexOf('\n')) {
        const QString file = QFile::decodeName(gate.knocked.left(end));
        gate.knocked.remove(0, end + 1);
        claim(task, file);
    }
}

void DownloadRunner::claim(DownloadTask *task, const QString &file)
{
    Gate &gate = m_gates[task];
    const QString previous = gate.open ? gate.key : QString();
    const QString key = keyOf(*task, file);
    gate.key = key;
    gate.file = file;
    gate.open = false;
    // The run came here holding a place: it keeps it unless it has to wait for the file.
    const bool waits = isHeld(key);
    if (waits) {
        task->setStatus(TaskStatus::Downloading);
        task->setStage(QStringLiteral("Waiting"));
    } else {
        pass(task, gate);
    }
    if (waits || (!previous.isEmpty() && previous != key))
        m_turnsChanged();
}

QString DownloadRunner::keyOf(const DownloadTask &task, const QString &file)
{
    // Without its extension and the mark: the same for every file of the item, whatever container
    // it ends in and whichever options download it.
    QString key = YTDLPManager::unmarked(QDir::cleanPath(QDir(task.options().folder).absoluteFilePath(file)),
                                         markOf(task.options()));
    if (const qsizetype dot = key.lastIndexOf(u'.'); dot > key.lastIndexOf(u'/'))
        key.truncate(dot);
    return key;
}

void DownloadRunner::discard(const DownloadTask *task)
{
    const QString file = task->announcedFile();
    if (file.isEmpty())
        return;
    const QString key = keyOf(*task, file);
    const bool atItem =
        std::any_of(m_gates.cbegin(), m_gates.cend(), [&](const Gate &gate) { return gate.key == key; });
    const auto own = m_gates.constFind(task);
    // A run of its own that holds the item is the one whose files these are.
    if (atItem && (own == m_gates.cend() || !own->open || own->key != key))
        return;
    for (const QString &working : task->workingFiles(markOf(task->options())))
        QFile::remove(working);
}

bool DownloadRunner::isHeld(const QString &key) const
{
    return std::any_of(m_gates.cbegin(), m_gates.cend(),
                       [&key](const Gate &gate) { return gate.open && gate.key == key; });
}

bool DownloadRunner::isWaiting(const DownloadTask *task) const
{
    const auto it = m_gates.constFind(task);
    return it != m_gates.cend() && !it->open && !it->key.isEmpty();
}

int DownloadRunner::admitWaiting(int places)
{
    QList<std::pair<DownloadTask *, Gate *>> waiting;
    for (auto it = m_gates.begin(); it != m_gates.end(); ++it) {
        if (!it->open && !it->key.isEmpty())
            waiting.append({const_cast<DownloadTask *>(it.key()), &it.value()});
    }
    std::sort(waiting.begin(), waiting.end(),
              [](const auto &a, const auto &b) { return a.second->runId < b.second->runId; });
    int admitted = 0;
    for (const auto &[task, gate] : std::as_const(waiting)) {
        if (admitted < places && !isHeld(gate->key)) {
            pass(task, *gate);
            admitted += gate->open;
        }
    }
    return admitted;
}

void DownloadRunner::pass(DownloadTask *task, Gate &gate)
{
    const DownloadOptions &options = task->options();
    const QString working = QDir(options.folder).absoluteFilePath(gate.file);
    QString done = YTDLPManager::unmarked(working, markOf(options));
    // What the item's working file becomes once converted.
    QString converted = working;
    if (options.audioOnly) {
        // The extension yt-dlp gives each audio format it converts to.
        static const QHash<QString, QString> extensions{{QStringLiteral("aac"), QStringLiteral("m4a")},
                                                        {QStringLiteral("alac"), QStringLiteral("m4a")},
                                                        {QStringLiteral("vorbis"), QStringLiteral("ogg")}};
        const QString extension = u'.' + extensions.value(options.audioFormat, options.audioFormat);
        done = gate.key + extension;
        converted = working.left(working.lastIndexOf(u'.')) + extension;
    }
    struct stat status = {};
    const bool there = !DownloadTask::insideFolder(done, options.folder).isEmpty() &&
                       ::lstat(QFile::encodeName(done).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
                       status.st_size > 0;
    if (there && task->process())
        LogManager::append(done + QStringLiteral(" is in the download folder already; nothing to download."),
                           LogManager::taskLogPath(task->id()));
    if (!there || !task->process() || options.isPlaylist) {
        // Ending the child would end the rest of a playlist, and yt-dlp goes on past a command of
        // ours that fails. It skips an item whose converted file it finds, though: under the working
        // name, a second link to the finished file is that. Whatever yt-dlp then rewrites replaces
        // the link, not the file, and the runner keeps the file it finds under the final name.
        if (there && options.isPlaylist && converted != done)
            ::link(QFile::encodeName(done).constData(), QFile::encodeName(converted).constData());
        letThrough(gate);
        return;
    }
    m_skipped.insert(task);
    task->apply(ProgressEvent{ProgressEvent::FinalFile{done}});
    task->process()->sendSignal(SIGTERM);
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

    const auto size = sizeOnDisk(task->outputFiles());
    // A run ended at its gate is done, whatever its child said to being stopped.
    const bool someFiles = (task->options().isPlaylist || m_skipped.contains(task)) && size;
    if (task->removeRequested) {
        // Its child has exited: no later task of the item would know of what it left.
        discard(task);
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
    } else if (!size) {
        // yt-dlp may take a template for something else than we do and put the file elsewhere, or
        // nowhere: a download without a file is no download.
        end(task,
            finished(TaskStatus::Failed,
                     QStringLiteral("yt-dlp ended without leaving a file in the download folder \u2014 see the log.")));
    } else {
        task->setProgress(1.0);
        task->setFinalSize(size);
        end(task,
            finished(TaskStatus::Completed,
                     status != 0 && !m_skipped.contains(task)
                         ? std::optional<QString>(QStringLiteral("Some playlist items failed \u2014 see the log."))
                         : std::nullopt));
    }
}

bool DownloadRunner::startOver(DownloadTask *task)
{
    if (m_startedOver.contains(task))
        return false;
    m_startedOver.insert(task);
    for (const QString &file : task->workingFiles(markOf(task->options())))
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
