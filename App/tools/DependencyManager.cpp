/*
 * Keeps the external tools working. Each tool is probed by running it with its version arguments.
 * A missing or outdated tool is fetched from the first of its URLs that works into a work folder,
 * unpacked when it comes as an archive, made executable and probed again, then renamed into the
 * tools folder and recorded in a manifest. Per-tool state, phase, caption and busy flag are
 * published through change signals. bootstrap, updateTools and repair refuse to start while busy,
 * and each ends with finishVerification, which sets the final phase. After every await the code
 * checks a QPointer to the manager, because a quit may destroy it midway. Diagnostics run apart
 * and may overlap.
 */
#include "DependencyManager.h"

#include "core/AppPaths.h"
#include "core/ChildGuard.h"
#include "core/DenoManager.h"
#include "core/EJSManager.h"
#include "core/FFmpegManager.h"
#include "core/Json.h"
#include "core/LogManager.h"
#include "core/ProcessRunner.h"
#include "core/SettingsStore.h"
#include "core/YTDLPManager.h"
#include "platform/ArchiveExtractor.h"
#include "tools/FileDownloader.h"
#include "tools/InstallRun.h"
#include "tools/NetworkReplyPtr.h"
#include "tools/UpdateCheck.h"
#include "tools/WorkFolder.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

using namespace std::chrono_literals;

// No tool we install comes near this; a bigger member is a broken or hostile archive. The same
// bound as a download, packed or bare.
constexpr qint64 maxExecutableSize = FileDownloader::defaultSizeLimit;
// A file just written can refuse to start for a moment ("Text file busy") while a child
// forked elsewhere in this process still holds it open; a second probe waits this long.
constexpr auto secondProbeDelay = 500ms;
// The limit for each run of a tool's version command.
constexpr auto probeTimeout = 60s;
// Used as the reply's transfer timeout for the release lookups.
constexpr auto releaseLookupTimeout = 15s;

const QString ellipsis = QStringLiteral("\u2026");

// The codes used below: 1 no source, 2 extraction failed, 3 member missing, 4 validation failed, 5
// stopped.
ToolError installError(int code, const QString &message)
{
    return {QStringLiteral("Install"), code, message};
}

QString toolsFolder()
{
    return AppPaths::sub(QStringLiteral("Tools"));
}

} // namespace

// Leftover work folders are cleared before any install makes new ones. An unreadable manifest is
// remembered so that saveManifest moves it aside before the first write.
DependencyManager::DependencyManager(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_current(QStringLiteral("Checking tools") + ellipsis)
{
    for (const Tool tool : Tools::all())
        m_states.emplace(tool, ComponentState());
    WorkFolder::removeLeftovers();
    const ToolManifest::Loaded loaded = ToolManifest::load();
    m_manifest = loaded.entries;
    m_manifestUnreadable = loaded.unreadable;
}

ComponentState DependencyManager::state(Tool tool) const
{
    const auto found = m_states.find(tool);
    // A tool with no entry reads as a default state.
    return found == m_states.end() ? ComponentState() : found->second;
}

double DependencyManager::overall() const
{
    double sum = 0;
    for (const Tool tool : Tools::all()) {
        const ComponentState entry = state(tool);
        // An installed tool counts as 1 whatever its progress. With two installed and one at 0.5,
        // the sum 2.5 over 5 gives 0.5.
        sum += entry.status.kind == ComponentStatus::Kind::Installed ? 1.0 : entry.progress;
    }
    return sum / 5.0;
}

void DependencyManager::setStatus(Tool tool, const ComponentStatus &status)
{
    const auto found = m_states.find(tool);
    // Unknown tools are ignored here, unlike in replaceState. Setting an equal value emits
    // nothing.
    if (found == m_states.end() || found->second.status == status)
        return;
    found->second.status = status;
    Q_EMIT statesChanged();
}

void DependencyManager::setProgress(Tool tool, double progress)
{
    const auto found = m_states.find(tool);
    if (found == m_states.end() || found->second.progress == progress)
        return;
    found->second.progress = progress;
    Q_EMIT statesChanged();
}

namespace {

ManifestEntry entryNow(const QString &version, const QString &source)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Whole seconds: the file keeps no more, and what is in memory should match it.
    return {version, now.addMSecs(-now.time().msec()), source};
}

} // namespace

void DependencyManager::recordInstall(Tool tool, const QString &version, const QString &source)
{
    // Overwrites any earlier entry for the tool and writes the whole manifest.
    m_manifest[Tools::rawValue(tool)] = entryNow(version, source);
    saveManifest();
}

void DependencyManager::saveManifest()
{
    // The unreadable file is moved aside once: a save that fails after the move must not lead a
    // later one to set aside whatever is there by then; while the move itself fails, nothing
    // overwrites the file.
    if (m_manifestUnreadable) {
        // When the move fails, the save is skipped and the flag stays set, so the next save tries
        // the move again; memory keeps the new entry.
        if (!Json::moveAside(ToolManifest::path()))
            return;
        m_manifestUnreadable = false;
    }
    ToolManifest::save(m_manifest);
}

std::optional<ToolSpec> DependencyManager::specFor(Tool tool)
{
    switch (tool) {
    case Tool::Ytdlp: return YTDLPManager::spec();
    case Tool::Ffmpeg:
    case Tool::Ffprobe: return FFmpegManager::spec(tool);
    case Tool::Deno: return DenoManager::spec();
    case Tool::Ejs: break;
    }
    // Ejs has no spec. install removes Ejs before it dereferences specFor.
    return std::nullopt;
}

std::optional<QString> DependencyManager::parseVersion(Tool tool, const QString &output)
{
    // Only the first non-empty line counts.
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString line = lines.value(0);
    switch (tool) {
    case Tool::Ytdlp: {
        // Spaces and tabs only: a stray CR or other whitespace stays, as the tool printed it.
        qsizetype first = 0;
        qsizetype last = line.size();
        const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        while (first < last && blank(line[first]))
            ++first;
        while (last > first && blank(line[last - 1]))
            --last;
        if (first == last)
            return std::nullopt;
        // For example, "  N\t" yields "N".
        return line.mid(first, last - first);
    }
    case Tool::Ffmpeg:
    case Tool::Ffprobe: {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The expected form is "ffmpeg version N …", which yields N. A second word other than
        // "version" yields nothing.
        if (words.size() >= 3 && words[1] == QStringLiteral("version"))
            return words[2];
        return std::nullopt;
    }
    case Tool::Deno: {
        QString rest = line;
        // remove drops every "deno " in the line, not only a leading one. "deno N (…)" yields N.
        rest.remove(QStringLiteral("deno "));
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return std::nullopt;
        return words.first();
    }
    case Tool::Ejs: break;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> DependencyManager::validate(Tool tool, std::optional<QString> path)
{
    const std::optional<ToolSpec> spec = specFor(tool);
    if (!spec)
        co_return std::nullopt; // yt-dlp-ejs: nothing to run
    // With no path, the installed copy is probed; attempt passes the freshly unpacked file.
    const QString file = path.value_or(Tools::path(tool));
    // A folder has the execute bit too; only a regular file (or a link to one) can run.
    const QFileInfo info(file);
    if (!info.isFile() || !info.isExecutable())
        co_return std::nullopt;
    const RunResult result = co_await ProcessRunner::run(file, spec->versionArgs, probeTimeout);
    // Any non-zero status counts as not working; no output is parsed then.
    if (result.status != 0)
        co_return std::nullopt;
    co_return parseVersion(tool, result.stdoutText);
}

QCoro::Task<std::optional<QString>> DependencyManager::latestTag(QUrl url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Morvane/1.0"));
    request.setTransferTimeout(static_cast<int>(std::chrono::milliseconds(releaseLookupTimeout).count()));
    const NetworkReplyPtr reply(m_network->get(request));
    // A reply that has already finished would never emit finished again, so it is not waited on.
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    // An error status still has a body; only a body without "tag_name" means nothing.
    const auto object = Json::parseObject(reply->readAll());
    if (!object)
        co_return std::nullopt;
    const QJsonValue tag = object->value(QStringLiteral("tag_name"));
    if (!tag.isString())
        co_return std::nullopt;
    co_return tag.toString();
}

// Returns the download's error, or nothing on success. Progress is scaled into 0 to 0.9, which
// leaves room for the 0.95 set at validation. The QPointer keeps a late callback from touching a
// destroyed manager.
QCoro::Task<std::optional<ToolError>> DependencyManager::fetch(Tool tool, QUrl url, QString file)
{
    FileDownloader downloader(m_network);
    downloader.setSizeLimit(m_downloadSizeLimit);
    const QPointer<DependencyManager> self(this);
    // Built before the co_await: g++ 12 mishandles temporaries inside a co_await expression.
    const std::function<void(double)> onProgress = [self, tool](double fraction) {
        if (self)
            self->setProgress(tool, fraction * 0.9);
    };
    co_return co_await downloader.download(url, file, onProgress);
}

QCoro::Task<DependencyManager::InstallResult> DependencyManager::attempt(ToolSpec spec, QUrl url, QString workFolder,
                                                                         std::shared_ptr<InstallRun> run)
{
    const Tool tool = spec.tool;
    // The member sought in an archive and the file made in the work folder both carry the
    // installed file's name.
    const QString name = QFileInfo(Tools::path(tool)).fileName();
    const QString file = workFolder + QLatin1Char('/') + name;
    // A quit may destroy the manager during any wait: the install then stops where it is.
    const QPointer<DependencyManager> self(this);
    const InstallResult stopped{std::nullopt, installError(5, QStringLiteral("Stopped."))};
    setStatus(tool, ComponentStatus::working(QStringLiteral("Downloading ") + url.host() + ellipsis));

    if (spec.archive == ArchiveKind::None) {
        if (const auto error = co_await fetch(tool, url, file))
            co_return InstallResult{std::nullopt, *error};
        if (!self)
            co_return stopped;
    } else {
        const QString archiveName =
            spec.archive == ArchiveKind::Zip ? QStringLiteral("Download.zip") : QStringLiteral("Download.tar.xz");
        // An archive already fetched in this run for the same URL is reused. This is how FFmpeg's
        // archive also serves ffprobe. New archive paths come from the run, not from this
        // attempt's work folder, which installOne removes afterwards.
        std::optional<QString> archive = run ? run->archiveFor(url) : std::nullopt;
        if (archive) {
            setProgress(tool, 0.9); // fetched earlier in this run
        } else {
            archive = run ? run->newArchivePath(archiveName) : workFolder + QLatin1Char('/') + archiveName;
            if (const auto error = co_await fetch(tool, url, *archive))
                co_return InstallResult{std::nullopt, *error};
            if (!self)
                co_return stopped;
            if (run)
                run->remember(url, *archive);
        }
        setStatus(tool, ComponentStatus::working(QStringLiteral("Extracting") + ellipsis));
        // Only the member named after the tool is extracted, and only up to maxExecutableSize.
        const auto extracted = co_await ArchiveExtractor::extractMember(*archive, name, file, maxExecutableSize);
        if (!self)
            co_return stopped;
        if (extracted.status == ArchiveExtractor::Status::Failed)
            co_return InstallResult{std::nullopt,
                                    installError(2, QStringLiteral("Could not extract archive: ") + extracted.error)};
        if (extracted.status == ArchiveExtractor::Status::NotFound)
            co_return InstallResult{std::nullopt, installError(3, name + QStringLiteral(" not found in archive."))};
    }

    // Permissions 0755: everyone can read and run the file, and only the owner can write it.
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                      QFile::ReadOther | QFile::ExeOther;
    if (!QFile::setPermissions(file, mode))
        co_return InstallResult{std::nullopt,
                                {QStringLiteral("File"), 0, QStringLiteral("Could not make %1 executable.").arg(name)}};

    setStatus(tool, ComponentStatus::working(QStringLiteral("Validating") + ellipsis));
    setProgress(tool, 0.95);
    std::optional<QString> version = co_await validate(tool, file);
    // The second probe is skipped when the manager has gone during the first one.
    if (self && !version) {
        co_await QCoro::sleepFor(secondProbeDelay);
        if (self)
            version = co_await validate(tool, file);
    }
    if (!self)
        co_return stopped;
    if (!version)
        co_return InstallResult{std::nullopt, installError(4, QStringLiteral("Downloaded ") + Tools::rawValue(tool) +
                                                                  QStringLiteral(" failed validation."))};

    // rename(2) swaps the file in one step: a running copy keeps its old inode, and no
    // reader ever sees a half-written tool.
    const QString destination = toolsFolder() + QLatin1Char('/') + name;
    if (std::rename(QFile::encodeName(file).constData(), QFile::encodeName(destination).constData()) != 0) {
        // errno is saved before any other call can change it.
        const int error = errno;
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        co_return InstallResult{
            std::nullopt,
            {QStringLiteral("File"), error, QStringLiteral("Could not move %1 into place: %2").arg(name, reason)}};
    }
    // The source recorded is the fully encoded URL of the one that worked.
    co_return InstallResult{Installed{*version, url.toString(QUrl::FullyEncoded)}, {}};
}

QCoro::Task<DependencyManager::InstallResult> DependencyManager::installOne(ToolSpec spec,
                                                                            std::shared_ptr<InstallRun> run)
{
    // With no URLs at all, this error (code 1) is what is returned.
    InstallResult last{std::nullopt, installError(1, QStringLiteral("No download source available."))};
    for (const QUrl &url : spec.urls) {
        // Each URL gets a fresh work folder, which is removed whatever the outcome.
        const QString workFolder = WorkFolder::make();
        if (workFolder.isEmpty()) {
            co_return InstallResult{std::nullopt,
                                    {QStringLiteral("File"), 0,
                                     QStringLiteral("Could not create a work folder in %1.").arg(toolsFolder())}};
        }
        const QPointer<DependencyManager> self(this);
        InstallResult result = co_await attempt(spec, url, workFolder, run);
        QDir(workFolder).removeRecursively();
        // The first success ends the loop. If the manager has gone, the result is returned without
        // logging. Otherwise the failure is logged and the next URL is tried, and the last failure
        // is what the caller sees.
        if (result.ok() || !self)
            co_return result;
        LogManager::appLog(QStringLiteral("Source ") + url.toString(QUrl::FullyEncoded) + QStringLiteral(" failed: ") +
                           result.error.message);
        last = std::move(result);
    }
    co_return last;
}

// ---- Bootstrap, updates, repair and verification ----

namespace {

const QString lastUpdateCheckKey = QStringLiteral("lastUpdateCheck");

// Every tool but the yt-dlp-ejs scripts, which yt-dlp brings or fetches itself.
QList<Tool> downloadableTools()
{
    QList<Tool> tools = Tools::all();
    tools.removeAll(Tool::Ejs);
    return tools;
}

bool isInstalled(const ComponentState &state)
{
    return state.status.kind == ComponentStatus::Kind::Installed;
}

} // namespace

// No probe runs here: each downloadable tool needs a manifest entry and an executable regular
// file. An empty list of tools would count as true.
bool DependencyManager::recordedInPlace() const
{
    const QList<Tool> tools = downloadableTools();
    return std::all_of(tools.begin(), tools.end(), [this](Tool tool) {
        const QFileInfo file(Tools::path(tool));
        return m_manifest.contains(Tools::rawValue(tool)) && file.isFile() && file.isExecutable();
    });
}

void DependencyManager::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void DependencyManager::setCurrent(const QString &text)
{
    if (m_current == text)
        return;
    m_current = text;
    Q_EMIT currentChanged();
}

void DependencyManager::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void DependencyManager::setEjsDetail(const QString &detail)
{
    if (m_ejsDetail == detail)
        return;
    m_ejsDetail = detail;
    Q_EMIT ejsDetailChanged();
}

void DependencyManager::setRunningDiagnostics(bool running)
{
    if (m_runningDiagnostics == running)
        return;
    m_runningDiagnostics = running;
    Q_EMIT runningDiagnosticsChanged();
}

void DependencyManager::replaceState(Tool tool, const ComponentState &state)
{
    // operator[] adds a state for a tool that had none.
    ComponentState &entry = m_states[tool];
    if (entry == state)
        return;
    entry = state;
    Q_EMIT statesChanged();
}

void DependencyManager::setVersion(Tool tool, const QString &version)
{
    // Copy, change, replace: one signal, and only when the version actually differs.
    ComponentState entry = state(tool);
    entry.version = version;
    replaceState(tool, entry);
}

void DependencyManager::setLatest(Tool tool, const QString &tag)
{
    ComponentState entry = state(tool);
    entry.latest = tag;
    replaceState(tool, entry);
}

void DependencyManager::recordFoundInPlace()
{
    bool recorded = false;
    for (const Tool tool : downloadableTools()) {
        const ComponentState found = state(tool);
        // Only tools probed as installed, with a version and no manifest entry, are recorded.
        // Existing entries are never overwritten.
        if (!isInstalled(found) || !found.version || m_manifest.contains(Tools::rawValue(tool)))
            continue;
        // Where it was found is all that is known of where it came from.
        m_manifest[Tools::rawValue(tool)] =
            entryNow(*found.version, QUrl::fromLocalFile(Tools::path(tool)).toString(QUrl::FullyEncoded));
        recorded = true;
    }
    // The manifest is written once, and only when something was added.
    if (recorded)
        saveManifest();
}

bool DependencyManager::stoppedByMissingGuard()
{
    const bool missing = ChildGuard::program().isEmpty();
    // exchange returns the old value, so the signal fires only when the answer flips.
    if (std::exchange(m_guardMissing, missing) != missing)
        Q_EMIT guardMissingChanged();
    if (!missing)
        return false;
    // Nothing is known of tools that cannot run: what an earlier check found no longer holds.
    for (const Tool tool : Tools::all())
        replaceState(tool, ComponentState());
    setPhase(Phase::Failed);
    setCurrent(QStringLiteral("The guard of child processes is missing"));
    LogManager::appLog(ChildGuard::missingText());
    return true;
}

QCoro::Task<> DependencyManager::bootstrap()
{
    // Nothing runs while another operation holds the busy flag, or without the guard of child
    // processes.
    if (m_busy || stoppedByMissingGuard())
        co_return;
    setBusy(true);
    setPhase(Phase::Checking);
    setCurrent(QStringLiteral("Checking installed tools") + ellipsis);
    // The probes are child processes that may outlive us: nothing of the manager is touched
    // once it is gone.
    const QPointer<DependencyManager> self(this);
    QList<Tool> missing;
    for (const Tool tool : downloadableTools()) {
        // Tools are probed one at a time; a tool that fails its probe is cleared and queued for
        // install.
        const std::optional<QString> version = co_await validate(tool);
        if (!self)
            co_return;
        if (version) {
            replaceState(tool, {ComponentStatus::installed(), 1.0, version, std::nullopt});
        } else {
            replaceState(tool, ComponentState());
            missing.append(tool);
        }
    }
    // A non-quiet install, so the phase shows Installing.
    if (!missing.isEmpty())
        co_await install(missing, false);
    if (!self)
        co_return;
    co_await finishVerification();
    if (!self)
        co_return;
    recordFoundInPlace();
    setBusy(false);
}

// Only yt-dlp and Deno are looked up; the other tools are not checked for newer releases.
QCoro::Task<> DependencyManager::updateTools()
{
    if (m_busy || stoppedByMissingGuard())
        co_return;
    // The caption first: whoever follows the busy state reads the check's text, not the last run's.
    setCurrent(QStringLiteral("Checking for tool updates") + ellipsis);
    setBusy(true);
    const QList<std::pair<Tool, QUrl>> lookups{{Tool::Ytdlp, YTDLPManager::latestAPI()},
                                               {Tool::Deno, DenoManager::latestAPI()}};
    const QPointer<DependencyManager> self(this);
    QList<Tool> outdated;
    // A failed lookup skips the tool and leaves its stored latest tag as it was.
    for (const auto &[tool, address] : lookups) {
        const std::optional<QString> tag = co_await latestTag(address);
        if (!self)
            co_return;
        if (!tag)
            continue;
        setLatest(tool, *tag);
        // A tool with no known version is compared as an empty string.
        if (!UpdateCheck::isUpToDate(*tag, state(tool).version.value_or(QString())))
            outdated.append(tool);
    }
    // Also after failed lookups: a release host that is down is asked again tomorrow, not at
    // every start.
    SettingsStore::set(lastUpdateCheckKey, Json::dateText(m_now()));
    // Installed quietly: the phase stays as it was while the update runs.
    if (!outdated.isEmpty())
        co_await install(outdated, true);
    if (!self)
        co_return;
    co_await finishVerification();
    if (self)
        setBusy(false);
}

QCoro::Task<> DependencyManager::autoUpdateIfDue()
{
    // Runs only when the setting is on and the tools were last found ready.
    if (!SettingsStore::boolean(QStringLiteral("autoUpdateTools")) || m_phase != Phase::Ready)
        co_return;
    // A missing or unparsable stored date reaches isDue as nothing.
    const std::optional<QDateTime> last = SettingsStore::isStored(lastUpdateCheckKey)
                                              ? Json::parseDate(SettingsStore::string(lastUpdateCheckKey))
                                              : std::nullopt;
    if (UpdateCheck::isDue(last, m_now()))
        co_await updateTools();
}

QCoro::Task<> DependencyManager::repair()
{
    if (m_busy || stoppedByMissingGuard())
        co_return;
    setBusy(true);
    setPhase(Phase::Installing);
    const QPointer<DependencyManager> self(this);
    // Every downloadable tool is reinstalled, including those that still work.
    co_await install(downloadableTools(), false);
    if (!self)
        co_return;
    co_await finishVerification();
    if (self)
        setBusy(false);
}

QCoro::Task<> DependencyManager::install(QList<Tool> tools, bool quietPhase)
{
    if (!quietPhase)
        setPhase(Phase::Installing);
    // Ejs is dropped because it has no spec.
    tools.removeAll(Tool::Ejs);
    // FFmpeg and ffprobe come in one archive: fetched once for both.
    const auto run = std::make_shared<InstallRun>();
    const QPointer<DependencyManager> self(this);
    for (qsizetype i = 0; i < tools.size(); ++i) {
        const Tool tool = tools[i];
        const QString name = Tools::rawValue(tool);
        // For example, "Installing ffmpeg (2/3)".
        setCurrent(QStringLiteral("Installing %1 (%2/%3)").arg(name).arg(i + 1).arg(tools.size()));
        // Read before setStatus below replaces the status with working.
        const bool wasInstalled = isInstalled(state(tool));
        setStatus(tool, ComponentStatus::working(QStringLiteral("Downloading") + ellipsis));
        setProgress(tool, 0);
        const InstallResult result = co_await installOne(*specFor(tool), run);
        if (!self)
            co_return;
        if (result.ok()) {
            replaceState(tool, {ComponentStatus::installed(), 1.0, result.installed->version, std::nullopt});
            recordInstall(tool, result.installed->version, result.installed->source);
            continue;
        }
        LogManager::appLog(QStringLiteral("Install ") + name + QStringLiteral(" failed: ") + result.error.message);
        // The copy that worked before is still in place unless it has stopped working too.
        if (wasInstalled) {
            // After a failed install, a tool that worked before is probed again. If it still
            // answers, it stays installed with its current version, and nothing is recorded in the
            // manifest.
            const std::optional<QString> version = co_await validate(tool);
            if (!self)
                co_return;
            if (version) {
                replaceState(tool, {ComponentStatus::installed(), 1.0, version, std::nullopt});
                continue;
            }
        }
        setStatus(tool, ComponentStatus::failed(result.error.message));
    }
    if (!quietPhase) {
        const QList<Tool> all = downloadableTools();
        const bool allInstalled =
            std::all_of(all.begin(), all.end(), [this](Tool tool) { return isInstalled(state(tool)); });
        // Success leads to Checking, not to Ready, because finishVerification decides readiness.
        setPhase(allInstalled ? Phase::Checking : Phase::Failed);
    }
}

QCoro::Task<> DependencyManager::finishVerification()
{
    const QPointer<DependencyManager> self(this);
    const ToolCheck ejs = co_await EJSManager::status();
    if (!self)
        co_return;
    setEjsDetail(ejs.detail);
    // The Ejs row always shows full progress; on failure its status carries the detail.
    replaceState(Tool::Ejs, ejs.ok ? ComponentState{ComponentStatus::installed(), 1.0, QStringLiteral("ready"), {}}
                                   : ComponentState{ComponentStatus::failed(ejs.detail), 1.0, {}, {}});
    setCurrent(QStringLiteral("Running smoke tests") + ellipsis);
    // A yt-dlp that is not in place has nothing to test, and its row keeps the reason it is not.
    if (isInstalled(state(Tool::Ytdlp))) {
        const ToolCheck smoke = co_await YTDLPManager::smokeTest();
        if (!self)
            co_return;
        if (!smoke.ok)
            setStatus(Tool::Ytdlp, ComponentStatus::failed(QStringLiteral("Smoke test failed: ") + smoke.detail));
    }
    const QList<Tool> all = Tools::all();
    // Readiness covers every tool, Ejs included, after the smoke test may have failed yt-dlp.
    const bool allReady = std::all_of(all.begin(), all.end(), [this](Tool tool) { return isInstalled(state(tool)); });
    setPhase(allReady ? Phase::Ready : Phase::Failed);
    setCurrent(allReady ? QStringLiteral("All tools ready") : QStringLiteral("Some tools need attention"));
    LogManager::appLog(QStringLiteral("Dependency verification: ready=") +
                       (allReady ? QLatin1String("true") : QLatin1String("false")));
}

// ---- Diagnostics ----

QCoro::Task<> DependencyManager::runDiagnostics()
{
    // Runs may overlap; the flag stays up until the last of them has published its list.
    ++m_diagnosticRuns;
    // Items are listed in this order: system, architecture, each tool, Ejs, the smoke tests, then
    // free disk space when diskItem reports it.
    setRunningDiagnostics(true);
    QList<DiagnosticItem> items{Diagnostics::systemItem(), Diagnostics::architectureItem()};
    const QPointer<DependencyManager> self(this);
    for (const Tool tool : downloadableTools()) {
        const std::optional<QString> version = co_await validate(tool);
        if (!self)
            co_return;
        // Only the version is updated; the tool's status is left alone.
        if (version)
            setVersion(tool, *version);
        items.append(Diagnostics::toolItem(tool, version));
    }
    const ToolCheck ejs = co_await EJSManager::status();
    if (!self)
        co_return;
    setEjsDetail(ejs.detail);
    items.append({QUuid::createUuid(), Tools::rawValue(Tool::Ejs), ejs.ok, ejs.detail});

    using SmokeTest = QCoro::Task<ToolCheck> (*)();
    const QList<std::pair<QString, SmokeTest>> smokeTests{
        {QStringLiteral("yt-dlp smoke test"), &YTDLPManager::smokeTest},
        {QStringLiteral("FFmpeg smoke test"), &FFmpegManager::smokeTest},
        {QStringLiteral("Deno smoke test"), &DenoManager::smokeTest}};
    for (const auto &[name, test] : smokeTests) {
        // Without yt-dlp none of the tools is any use, so their tests are left out rather
        // than listed as failures.
        if (!QFileInfo::exists(Tools::path(Tool::Ytdlp)))
            continue;
        const ToolCheck check = co_await test();
        items.append({QUuid::createUuid(), name, check.ok, check.detail});
    }
    if (!self)
        co_return;
    if (const std::optional<DiagnosticItem> disk = Diagnostics::diskItem(m_freeSpace()))
        items.append(*disk);

    // The run that finishes last replaces the list, whichever run started first.
    m_diagnostics = items;
    Q_EMIT diagnosticsChanged();
    // The flag drops only when no overlapping run is still counted.
    if (--m_diagnosticRuns == 0)
        setRunningDiagnostics(false);
}

QString DependencyManager::report() const
{
    // The report is built from the list the last run published.
    return Diagnostics::report(m_diagnostics, m_now(), toolsFolder());
}
