#include "AppState.h"

#include "DownloadRequests.h"
#include "core/FreedMemory.h"
#include "core/LogManager.h"
#include "core/SettingsStore.h"
#include "engine/QueueFile.h"
#include "platform/MpvAudio.h"
#include "player/YTMusicCatalog.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QtConcurrent>

namespace {
std::unique_ptr<MusicCatalog> catalogOrDefault(std::unique_ptr<MusicCatalog> catalog)
{
    return catalog ? std::move(catalog) : std::make_unique<YTMusicCatalog>();
}

std::unique_ptr<AudioBackend> audioOrDefault(std::unique_ptr<AudioBackend> audio)
{
    return audio ? std::move(audio) : std::make_unique<MpvAudio>();
}

// The tool manager comes first and reads no settings; everything after it may.
QObject *afterRegisteringDefaults()
{
    SettingsStore::registerDefaults();
    return nullptr;
}

// The download screen never opens in the advanced mode, whatever the stored default says.
Preset startingPreset()
{
    const Preset preset = DownloadRequests::defaultPreset();
    return preset == Preset::Custom ? Preset::Best : preset;
}

template<typename T, typename Signal> void publish(AppState *state, T &field, const T &value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(state->*changed)();
}
} // namespace

AppState::AppState(Backends backends, QObject *parent)
    : QObject(parent)
    , m_deps(&m_network)
    , m_history(afterRegisteringDefaults())
    , m_downloads(&m_history, DownloadManager::Restore::Later)
    , m_library(LibraryStore::Load::Later)
    , m_catalog(catalogOrDefault(std::move(backends.catalog)))
    , m_audio(audioOrDefault(std::move(backends.audio)))
    , m_artwork(&m_network)
    // In UTC, as the stored dates are: against a local time every comparison of the thousands
    // a rebuild makes would convert it again, each time reading the system's time zone file.
    , m_engine(&m_library, m_catalog.get(), &QDateTime::currentDateTimeUtc, QRandomGenerator::global())
    , m_player(&m_library, &m_engine, m_audio.get(), m_catalog.get(), &m_artwork, PlayerManager::steadyClock(),
               QRandomGenerator::global())
    , m_search(&m_library, m_catalog.get())
    , m_songs(m_downloads, m_library, m_engine, [this] { return m_setupDone; })
    , m_preset(startingPreset())
    , m_fetch(*this)
    , m_intake(*this, m_fetch)
    , m_importer(m_library, *m_catalog)
{
    m_history.beginLoading();
    // Once the event loop runs, after the window is built, as the library is read.
    QTimer::singleShot(0, this, [this] { loadStored(); });
    // The queue dies with this object, so its callback never outlives what it calls.
    m_downloads.onFinished = [this](DownloadTask *task) { m_songs.downloadFinished(*task); };
    connect(&m_songs, &SongDownloads::toast, this, [this](const QString &text) { setToast(text); });
    connect(&m_importer, &PlaylistImporter::toast, this, [this](const QString &text) { setToast(text); });
    connect(&m_importer, &PlaylistImporter::imported, this, [this](const QUuid &id) { setRoute(Route::playlist(id)); });
    for (const auto changed : {&AppState::setupDoneChanged, &AppState::urlTextChanged, &AppState::fetchStateChanged})
        connect(this, changed, this, &AppState::canDownloadChanged);
}

AppState::~AppState() = default;

void AppState::setRoute(const Route &route)
{
    publish(this, m_route, route, &AppState::routeChanged);
}

void AppState::setShowNowPlaying(bool shown)
{
    publish(this, m_showNowPlaying, shown, &AppState::showNowPlayingChanged);
}

void AppState::setShowQueue(bool shown)
{
    publish(this, m_showQueue, shown, &AppState::showQueueChanged);
}

void AppState::setNamePrompt(std::optional<NamePrompt> prompt)
{
    // Prompts hold a callback and never compare equal: every assignment is news.
    m_namePrompt = std::move(prompt);
    Q_EMIT namePromptChanged();
}

void AppState::setSelection(SidebarItem item)
{
    publish(this, m_selection, item, &AppState::selectionChanged);
}

void AppState::setUrlText(const QString &text)
{
    publish(this, m_urlText, text, &AppState::urlTextChanged);
}

void AppState::setPreset(Preset preset)
{
    publish(this, m_preset, preset, &AppState::presetChanged);
}

void AppState::setVideoFormatID(const QString &id)
{
    publish(this, m_videoFormatID, id, &AppState::videoFormatIDChanged);
}

void AppState::setAudioFormatID(const QString &id)
{
    publish(this, m_audioFormatID, id, &AppState::audioFormatIDChanged);
}

void AppState::setSelectedItems(const QSet<int> &items)
{
    publish(this, m_selectedItems, items, &AppState::selectedItemsChanged);
}

void AppState::setToast(std::optional<QString> text)
{
    publish(this, m_toast, text, &AppState::toastChanged);
}

void AppState::setFetchState(const FetchState &state)
{
    publish(this, m_fetchState, state, &AppState::fetchStateChanged);
}

void AppState::setInfo(std::optional<MediaInfo> info)
{
    // Two fetches of one link are still two answers: the screen resets its choices on each.
    m_info = std::move(info);
    Q_EMIT infoChanged();
}

void AppState::startReadingStored()
{
    if (std::exchange(m_readingStored, true))
        return;
    m_historyRead = QtConcurrent::run(&HistoryStore::read);
    m_queueRead = QtConcurrent::run(&QueueFile::read);
}

void AppState::adoptStored()
{
    if (std::exchange(m_storedAdopted, true))
        return;
    QList<HistoryItem> history = m_historyRead.result();
    QList<TaskRecord> queue = m_queueRead.result();
    // Results left in the futures would keep second copies of the decoded files alive, and the
    // lists would be copied on their first edit. (A default future counts as finished.)
    m_historyRead = {};
    m_queueRead = {};
    // The history first: a restored task that finishes is recorded in it.
    m_history.adopt(std::move(history));
    m_downloads.restore(queue);
}

void AppState::settleStored()
{
    startReadingStored();
    adoptStored();
}

void AppState::persistNow()
{
    settleStored();
    m_player.persistNow();
}

QCoro::Task<> AppState::loadStored()
{
    const QPointer<AppState> self(this);
    startReadingStored();
    // Only waited for: a quit meanwhile may already have taken the results in (settleStored()).
    co_await QFuture<void>(m_historyRead);
    if (!self)
        co_return;
    co_await QFuture<void>(m_queueRead);
    if (!self)
        co_return;
    adoptStored();
    QFuture<void> swept = removeOrphanLogs();
    if (!m_library.isLoaded())
        co_await qCoro(&m_library, &LibraryStore::loaded);
    // The sweep of thousands of logs leaves its own freed pages behind.
    co_await swept;
    if (!self)
        co_return;
    returnFreedMemory();
    m_storedLoaded = true;
}

QFuture<void> AppState::removeOrphanLogs() const
{
    // Logs an earlier run left for tasks that neither list holds would stay for good: nothing
    // shows or deletes them. The log thread does the deleting, so the window never waits for it.
    QSet<QUuid> kept = m_downloads.taskIds();
    for (const HistoryItem &item : m_history.items())
        kept.insert(item.id);
    return LogManager::removeTaskLogsExcept(std::move(kept));
}

bool AppState::settleSetup()
{
    const bool ready = m_deps.phase() == DependencyManager::Phase::Ready;
    if (ready != m_setupDone) {
        m_setupDone = ready;
        Q_EMIT setupDoneChanged();
    }
    if (ready)
        m_downloads.start();
    m_fetch.toolsChecked();
    return ready;
}

QCoro::Task<> AppState::launch()
{
    // The tool probes may outlast the window's state (a quit during start-up).
    const QPointer<AppState> self(this);
    co_await m_deps.bootstrap();
    if (!self || !settleSetup())
        co_return;
    // Discovery skips what the stored library already holds fresh.
    if (!m_library.isLoaded())
        co_await qCoro(&m_library, &LibraryStore::loaded);
    if (!self)
        co_return;
    m_engine.discover();
    // The update check runs on its own; the window does not wait for it.
    m_deps.autoUpdateIfDue();
}

QCoro::Task<> AppState::retrySetup()
{
    const QPointer<AppState> self(this);
    co_await m_deps.bootstrap();
    if (self)
        settleSetup();
}

QCoro::Task<> AppState::repairTools()
{
    co_await m_deps.repair();
    // A failed repair leaves the set as usable as it was: it never sends the window back to setup.
    if (m_deps.phase() == DependencyManager::Phase::Ready)
        settleSetup();
}
