/*
 * Renders each screen of the app with fixture data into a gallery picture through GalleryPage's
 * record, and checks on the way that each screen reaches the state it pictures and that its
 * controls fit. Each test function builds its own fixture: a gallery QML page made by a QmlHarness
 * over a view model, the full app through TestApp, a QueueScreen, or a MusicShellScreen. It then
 * drives that fixture step by step and records a picture after each step. The faces table feeds
 * narrowPages: its data function names one row per face, and the test asks for the table again and
 * takes the face at the same index. initTestCase prepares the application once, and init turns QML
 * warnings into failures before every test function.
 */
#include "AppStateRig.h"
#include "FakeYtDlp.h"
#include "GalleryPage.h"
#include "MusicShellScreen.h"
#include "PageFit.h"
#include "PlayerRig.h"
#include "QmlHarness.h"
#include "QueueScreen.h"
#include "RecordingDesktopServices.h"
#include "TestApp.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "TestImages.h"
#include "TestRequests.h"
#include "TestToolMirror.h"
#include "core/ChildGuard.h"
#include "core/Json.h"
#include "core/LogManager.h"
#include "core/ProgressEvent.h"
#include "core/SettingsStore.h"
#include "core/YTDLPManager.h"
#include "engine/DownloadManager.h"
#include "engine/DownloadTask.h"
#include "engine/HistoryStore.h"
#include "music/YTMusic.h"
#include "search/SearchManager.h"
#include "tools/DependencyManager.h"
#include "ui/downloader/DiagnosticsViewModel.h"
#include "ui/downloader/DownloadScreenModel.h"
#include "ui/downloader/HistoryViewModel.h"
#include "ui/downloader/SetupViewModel.h"
#include "ui/music/SidebarModel.h"
#include "ui/settings/MusicSettingsModel.h"
#include "ui/settings/ToolsSettingsModel.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeySequence>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Limit for the waits on a tool install, repair or update to finish; 60000 ms is one minute.
constexpr int toolTimeoutMs = 60000;
// The Download screen fetches its link again a moment after it shows; on a slow build that fetch
// would land in the middle of a picture or a click. The pictures show what was fetched once.
constexpr int noRefetchMs = 3600 * 1000;

// Publishes yt-dlp's download a few bytes at a time, so an install stays visibly under way for a while.
void serveYtdlpSlowly(TestToolMirror &mirror)
{
    // Sets the pace before the fake yt-dlp is published; callers then wait for yt-dlp's progress
    // to rise above 0 before they record, and for the manager to stop being busy.
    mirror.sendSlowly(16, 150);
    mirror.serveYtdlp(mirror.fakeYtdlp(QStringLiteral("2026.08.19")));
}

// A history with one entry per finished status: completed with its file there, failed with an error and no
// file, cancelled with a size of 0.
void recordHistory(HistoryStore &history, const QString &folder)
{
    // The folder is made first so that the completed entry's file can be created in it.
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/Evening walk.mp4");
    // Opening for writing creates an empty file on disk, so the completed entry points at a file
    // that exists.
    QFile(file).open(QIODevice::WriteOnly);
    // Builds a task from the default request for `url`, sets its finished status, its output (only
    // when one is given), its size and its error, then hands it to the history; the task itself is
    // a local and does not outlive each call.
    const auto record = [&](const char *title, const char *url, TaskStatus status, const QString &output,
                            std::optional<qint64> size, const std::optional<QString> &error) {
        DownloadOptions options = TestRequests::defaultRequest(QString::fromLatin1(url), folder);
        options.title = QString::fromLatin1(title);
        DownloadTask task(options);
        task.setStatus(status);
        // An empty output leaves the task with no output files, as for the cancelled and the
        // failed entries.
        if (!output.isEmpty())
            task.setOutputFiles({output});
        task.setFinalSize(size);
        task.setError(error);
        history.record(task);
    };
    // The entries are recorded in this order: cancelled, then failed, then completed.
    record("Cancelled live stream", "https://media.test/live", TaskStatus::Cancelled, {}, 0, {});
    record("Conference talk", "https://media.test/talk", TaskStatus::Failed, {}, std::nullopt,
           QStringLiteral("ERROR: HTTP Error 404: Not Found"));
    // The completed entry's size is 48'234'567 bytes.
    record("Evening walk", "https://media.test/walk", TaskStatus::Completed, file, 48'234'567, {});
}

// The label of the shortcut of the command at `index` of the open `menu`; null when it has none.
QQuickItem *shortcutLabel(QObject *menu, int index)
{
    // Starts null, so the helper returns null if the menu has no command at `index`.
    QQuickItem *command = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, command), Q_ARG(int, index));
    // The label is looked up among the command's children by the object name "shortcut".
    return command ? command->findChild<QQuickItem *>(QStringLiteral("shortcut")) : nullptr;
}

// Clicks the centre of the item named `objectName` under the window's content item; a failed
// QVERIFY here returns only from this helper, so the calling test goes on unless it checks for the
// failure.
void click(QQuickWindow *window, const QString &objectName)
{
    const QQuickItem *item = QmlHarness::findItem(window->contentItem(), objectName);
    QVERIFY(item);
    // The centre of the item's bounding rect is mapped into scene coordinates, which are what
    // QTest clicks at.
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(item->boundingRect().center()).toPoint());
}

// Counts the timer events the main thread delivers while it lives: an animation left running ticks one
// every frame, even with no window to draw.
class TimerEventCounter : public QObject
{
public:
    // The filter sits on the application object, so it sees every event delivered to any object;
    // Qt drops a destroyed filter, so counting stops when the counter goes out of scope.
    TimerEventCounter() { QCoreApplication::instance()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for each timer event and 0 for any other event.
        count += event->type() == QEvent::Timer;
        // Returning false lets each event go on to its target, so the counting does not change
        // what runs.
        return false;
    }
};

// Every page and face of the music window: its name, how far in from the content area's sides its
// controls keep, and how the shell is brought to it.
struct Face
{
    // Also the name of the face's data row and the end of its picture's name,
    // "music-narrow-<name>".
    const char *name;
    // Passed to PageFit::faults with the content area's rect, so a control closer to a side than
    // this fails the page.
    qreal margin;
    // May fail a QVERIFY inside itself, which returns only from this function; narrowPages checks
    // currentTestFailed after calling it.
    std::function<void(MusicShellScreen &)> show;
    // Controls the face must show at every size (the walk checks only what shows).
    QStringList controls = {};
};
// Rebuilt on each call; narrowPages relies on it giving the faces in the same order every time,
// since data rows carry only an index.
QList<Face> faces()
{
    using Kind = Route::Kind;
    // Makes a show function that only switches the route to `kind`, with an empty second field.
    const auto route = [](Kind kind) {
        return [kind](MusicShellScreen &screen) { screen.rig.state->setRoute({kind, {}}); };
    };
    // Makes a show function for the Downloads page on `segment`: two downloads are added (one of
    // them with a long title), the three finished entries are recorded, and the selection is set
    // before the route.
    const auto downloads = [](SidebarItem segment) {
        return [segment](MusicShellScreen &screen) {
            AppState &state = *screen.rig.state;
            for (const char *title : {"Morning run", "Lecture on the history of long titles in lists"})
                screen.rig.addDownload(QString::fromLatin1(title));
            recordHistory(state.history(), screen.rig.env.root() + QStringLiteral("/Downloads"));
            state.setSelection(segment);
            state.setRoute({Kind::Downloads, {}});
        };
    };
    // Makes a show function for the Downloads page's link form under `preset`: fake tools are
    // installed and setup retried, yt-dlp answers with the canned video, and the link is fetched
    // before the preset, selection and route are set.
    const auto fromLink = [](Preset preset) {
        return [preset](MusicShellScreen &screen) {
            AppState &state = *screen.rig.state;
            TestToolMirror mirror(screen.rig.env.root());
            mirror.installFakes(screen.rig.env, QStringLiteral("2023.03.04"));
            QCoro::waitFor(state.retrySetup());
            QFile video(QStringLiteral(MORVANE_TEST_DATA_DIR "/downloadform/video.json"));
            QVERIFY(video.open(QIODevice::ReadOnly));
            FakeYtDlp(screen.rig.env).answer(video.readAll());
            state.setUrlText(QStringLiteral("https://media.example/watch"));
            state.fetch();
            // A wait of up to 30000 ms for the fetch to reach Loaded; the preset is applied only
            // after this.
            QTRY_COMPARE_WITH_TIMEOUT(state.fetchState().kind, FetchState::Kind::Loaded, 30000);
            state.setPreset(preset);
            state.setSelection(SidebarItem::Download);
            state.setRoute({Kind::Downloads, {}});
        };
    };
    // Makes a show function that opens Settings and then selects tab `tab` of settingsTabs by its
    // index.
    const auto settingsTab = [](int tab) {
        return [tab](MusicShellScreen &screen) {
            screen.rig.state->setRoute({Kind::Settings, {}});
            // The tabs item is looked up only after the route change, because it belongs to the
            // Settings page.
            screen.item(QStringLiteral("settingsTabs"))->setProperty("currentIndex", tab);
        };
    };
    // Makes a show function that fills the fake catalog for `text`, submits the search, waits
    // until it is Done, and only then switches to the Search route.
    const auto search = [](const QString &text) {
        return [text](MusicShellScreen &screen) {
            AppState &state = *screen.rig.state;
            // The listing is keyed by "search " followed by the text, and holds ten tracks.
            screen.rig.catalog->listings[QStringLiteral("search ") + text] = {PlayerRig::tracks(10)};
            screen.rig.catalog->expansions[text] =
                YTMusic::Expansion{QStringLiteral("Late night radio sessions, recorded live"), PlayerRig::tracks(12)};
            state.search().submit(text, &state.player());
            QTRY_COMPARE(state.search().phase(), SearchManager::SearchPhase::Done);
            state.setRoute({Kind::Search, {}});
        };
    };
    // At its top, or scrolled down to its buttons as the first picture shows it: with the queue panel
    // and the tools' versions.
    const auto diagnostics = [](bool end) {
        // Makes a show function that installs fake tools, opens Settings, selects its second
        // segment and waits for diagnostic results, then opens the queue panel; with `end` it also
        // scrolls the page down.
        return [end](MusicShellScreen &screen) {
            TestToolMirror mirror(screen.rig.env.root());
            mirror.installFakes(screen.rig.env, QStringLiteral("2023.03.04"));
            QCoro::waitFor(screen.rig.state->retrySetup());
            screen.rig.state->setRoute({Kind::Settings, {}});
            screen.click(screen.item(QStringLiteral("segment1")));
            // The wait ends once the screen's diagnostics model holds at least one result.
            QTRY_VERIFY(!screen.diagnostics.results().isEmpty());
            screen.rig.state->setShowQueue(true);
            // 321.0 is the queue area's width that the tests wait for when the panel is shown.
            QTRY_COMPARE(screen.item(QStringLiteral("queueArea"))->width(), 321.0);
            screen.window->grabWindow(); // lays the results out
            // The settingsContent item's "item" property holds the page it shows; that page's
            // contentItem is the view that scrolls.
            const auto *page = screen.item(QStringLiteral("settingsContent"))->property("item").value<QQuickItem *>();
            auto *view = page->property("contentItem").value<QQuickItem *>();
            if (end)
                view->setProperty("contentY", view->property("contentHeight").toReal() - view->height());
        };
    };
    // Margins: 28 for most pages, 18 for the search results, 0 for Now Playing and the settings
    // tabs.
    return {
        {"home", 28, route(Kind::Home)},
        {"explore", 28, route(Kind::Explore)},
        {"playlists", 28, route(Kind::Playlists)},
        {"playlist", 28,
         [](MusicShellScreen &screen) {
             // Puts six tracks into the playlist with identifier 1 before routing to it.
             screen.rig.state->library().add(PlayerRig::tracks(6), MusicShellRig::playlistID(1));
             screen.rig.state->setRoute(Route::playlist(MusicShellRig::playlistID(1)));
         }},
        {"liked", 28,
         [](MusicShellScreen &screen) {
             // Toggles a like on each of six tracks, so the Liked page has entries to show.
             for (const Track &track : PlayerRig::tracks(6))
                 screen.rig.state->library().toggleLike(track);
             screen.rig.state->setRoute({Kind::Liked, {}});
         }},
        {"recent", 28,
         [](MusicShellScreen &screen) {
             LibraryStore &library = screen.rig.state->library();
             for (const Track &track : PlayerRig::tracks(6)) {
                 // Each track is registered before its play is recorded.
                 library.registerTracks({track});
                 // Records one play of each of the six tracks, stamped with the current UTC time.
                 library.record({track.id, QDateTime::currentDateTimeUtc(), 200, 200, true, false});
             }
             screen.rig.state->setRoute({Kind::Recent, {}});
         }},
        {"downloaded", 28, route(Kind::LibraryDownloads)},
        {"search-songs", 18, search(QStringLiteral("evening jazz"))},
        {"search-playlist-link",
         18,
         search(QStringLiteral("https://www.youtube.com/playlist?list=PLlate")),
         {QStringLiteral("saveAsPlaylist"), QStringLiteral("downloadAll")}},
        {"now-playing", 0,
         [](MusicShellScreen &screen) {
             // Plays a track, opens the Now Playing panel, and waits until its slot reaches y 0.
             screen.rig.state->player().play(PlayerRig::track(1));
             screen.rig.state->setShowNowPlaying(true);
             QTRY_COMPARE(screen.item(QStringLiteral("nowPlayingSlot"))->y(), 0.0);
         }},
        {"downloads-active", 28, downloads(SidebarItem::Queue)},
        {"downloads-finished", 28, downloads(SidebarItem::History)},
        {"downloads-from-link-best", 28, fromLink(Preset::Best)},
        {"downloads-from-link-advanced", 28, fromLink(Preset::Custom)},
        {"settings-music", 0, settingsTab(0)},
        {"settings-general", 0, settingsTab(1)},
        {"settings-formats", 0, settingsTab(2)},
        {"settings-network", 0, settingsTab(3)},
        {"settings-tools", 0, settingsTab(4)},
        {"settings-diagnostics", 28, diagnostics(false)},
        {"settings-diagnostics-end", 28, diagnostics(true)},
    };
}

} // namespace

using GalleryPage::inked;
using GalleryPage::part;
using GalleryPage::record;

// Renders every screen with fixture data into build/gallery/<name>.png: each must fill its window,
// show more than one colour and load without a warning.
class TestGallery : public QObject
{
    Q_OBJECT

    static QUrl fixture(const char *file)
    {
        // Builds a local file URL for `file` under MORVANE_GALLERY_SOURCE_DIR.
        return QUrl::fromLocalFile(QStringLiteral(MORVANE_GALLERY_SOURCE_DIR "/") + QLatin1String(file));
    }

    // Renders the gallery page `page` over the view model `model`; `before` acts on the shown window first.
    static void recordPage(const char *page, QObject *model, const QString &name,
                           const std::function<void(QQuickWindow *)> &before = {})
    {
        // A new harness and window on each call; the unique_ptr deletes the window at return,
        // while `model` lives on into the next call.
        QmlHarness harness;
        std::unique_ptr<QObject> object(
            harness.create(fixture(page), {{QStringLiteral("model"), QVariant::fromValue(model)}}));
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        QVERIFY(window);
        // Only when `before` is given is the window shown and exposed before it acts; otherwise
        // the window goes to record as it was created.
        if (before) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            before(window);
        }
        record(window, name);
    }

private Q_SLOTS:
    // Runs once, before the first test function.
    void initTestCase() { QmlHarness::prepareApplication(); }
    // Runs before every test function, so each one fails on a QML warning.
    void init() { QmlHarness::failOnWarnings(); }

    void palette()
    {
        // Palette.qml is recorded as it loads, with no model.
        QmlHarness harness;
        auto *window = qobject_cast<QQuickWindow *>(harness.create(fixture("Palette.qml")));
        QVERIFY(window);
        record(window, QStringLiteral("palette"));
    }

    // The main window before the tools are confirmed, and after, with the queue in the shell slot.
    void root()
    {
        // The full app; root-setup is recorded before finishSetup confirms the tools, and root
        // after.
        TestApp test;
        QVERIFY(test.app.start());
        record(test.window(), QStringLiteral("root-setup"));
        QVERIFY(test.finishSetup());
        record(test.window(), QStringLiteral("root"));

        // The File menu, opened from the menu bar, names each command's shortcut as the desktop does.
        auto *fileMenu = test.window()->findChild<QObject *>(QStringLiteral("fileMenu"));
        QVERIFY(fileMenu);
        // A left click at this point of the main window opens fileMenu, as the next wait checks.
        QTest::mouseClick(test.window(), Qt::LeftButton, {}, QPoint(20, 12));
        QTRY_VERIFY(fileMenu->property("opened").toBool());
        record(test.window(), QStringLiteral("file-menu"));
        // The first command's label must read Ctrl+N in the platform's own native spelling of that
        // shortcut.
        QQuickItem *keys = shortcutLabel(fileMenu, 0);
        QVERIFY(keys && keys->isVisible());
        QCOMPARE(keys->property("text").toString(),
                 QKeySequence(QStringLiteral("Ctrl+N")).toString(QKeySequence::NativeText));
        // The menu is closed, and the test waits until it is no longer visible, so the toast
        // picture does not include it.
        QMetaObject::invokeMethod(fileMenu, "close");
        QTRY_VERIFY(!fileMenu->property("visible").toBool());

        test.app.state().player().play(PlayerRig::track(1)); // the toast stands over a playing bar
        test.app.state().setToast(QStringLiteral("Added 2 downloads to the queue"));
        // A fixed 400 ms wait, with no condition checked.
        QTest::qWait(400); // until it has slid in
        record(test.window(), QStringLiteral("root-toast"));
        test.app.state().setToast(std::nullopt);
        QTest::qWait(400); // until it has gone

        // Sends a drag-enter carrying one URL straight to the window at (640, 400), with no real
        // drag, so the drop outline shows.
        QMimeData links;
        links.setUrls({QUrl(QStringLiteral("https://media.test/a"))});
        QDragEnterEvent enter(QPoint(640, 400), Qt::CopyAction, &links, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(test.window(), &enter);
        QTest::qWait(200); // the outline is painted a frame later
        record(test.window(), QStringLiteral("drop-overlay"));
        // The matching leave event removes the outline again.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(test.window(), &leave);
    }

    void setup()
    {
        // The mirror serves nothing yet, so the first bootstrap fails and the model reports
        // failed.
        TestEnvironment env;
        TestToolMirror mirror(env.root()); // serves nothing yet
        QNetworkAccessManager network;
        DependencyManager deps(&network);
        // The view model's callback does nothing here.
        SetupViewModel model(&deps, [] {});
        recordPage("SetupPage.qml", &model, QStringLiteral("setup-checking"));

        // Waits for the bootstrap to end before setup-failed is recorded.
        QCoro::waitFor(deps.bootstrap());
        QVERIFY(model.failed());
        recordPage("SetupPage.qml", &model, QStringLiteral("setup-failed"));

        serveYtdlpSlowly(mirror);
        // This bootstrap is not awaited; it runs while the QTRY waits below turn the event loop.
        deps.bootstrap();
        QTRY_VERIFY_WITH_TIMEOUT(deps.state(Tool::Ytdlp).progress > 0, toolTimeoutMs);
        recordPage("SetupPage.qml", &model, QStringLiteral("setup-installing"));
        // Waits for the install to end before the next step, so the next bootstrap does not start
        // over a running one.
        QTRY_VERIFY_WITH_TIMEOUT(!deps.busy(), toolTimeoutMs);

        // ChildGuard is pointed at the test environment only, for the setup-guard-missing picture.
        ChildGuard::lookOnlyIn(env.root());
        // The scope guard resets the search place to empty when the function returns, including an
        // early return from a failed check.
        const auto guardBack = qScopeGuard([] { ChildGuard::lookOnlyIn({}); });
        QCoro::waitFor(deps.bootstrap());
        recordPage("SetupPage.qml", &model, QStringLiteral("setup-guard-missing"));
    }

    // Tools placed under /usr/bin paths, with a fixed free-space answer, give diagnostic results
    // for the first picture; a repair then gives the busy one.
    void diagnostics()
    {
        TestEnvironment env;
        TestToolMirror mirror(env.root());
        for (const QString &name : {QStringLiteral("yt-dlp"), QStringLiteral("ffmpeg"), QStringLiteral("ffprobe")})
            env.installTool(name, QStringLiteral("/usr/bin/") + name);
        QNetworkAccessManager network;
        DependencyManager deps(&network);
        // The free-space probe always answers 5'000'000'000 bytes, whatever the disk holds.
        deps.setFreeSpaceProbe([] { return std::optional<qint64>(5'000'000'000); });
        RecordingDesktopServices desktop;
        // The model's repair callback calls the manager's repair.
        DiagnosticsViewModel model(&deps, &desktop, [&deps] { deps.repair(); });
        // Diagnostics must have run before the page is recorded, so the model has results to show.
        QCoro::waitFor(deps.runDiagnostics());
        QVERIFY(!model.results().isEmpty());
        recordPage("DiagnosticsPage.qml", &model, QStringLiteral("diagnostics"));

        serveYtdlpSlowly(mirror);
        // After the repair starts, the test waits for yt-dlp's progress to rise above 0 and for
        // the model to have a busy caption before recording.
        model.repair();
        QTRY_VERIFY_WITH_TIMEOUT(deps.state(Tool::Ytdlp).progress > 0, toolTimeoutMs);
        QVERIFY(!model.busyCaption().isEmpty());
        recordPage("DiagnosticsPage.qml", &model, QStringLiteral("diagnostics-busy"));
        // Waits for the repair to end before the objects it uses are destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(!deps.busy(), toolTimeoutMs);
    }

    void history()
    {
        TestEnvironment env;
        // The empty picture comes first, before recordHistory has filled the store.
        HistoryStore history;
        DownloadManager downloads(&history);
        RecordingDesktopServices desktop;
        HistoryViewModel model(&history, &downloads, &desktop);
        recordPage("HistoryPage.qml", &model, QStringLiteral("history-empty"));

        recordHistory(history, env.root() + QStringLiteral("/Downloads"));
        // Clicks the store's first item, found by its UUID text, before the list is pictured.
        model.click(Json::uuidText(history.items().first().id));
        recordPage("HistoryPage.qml", &model, QStringLiteral("history"));
        recordPage("HistoryPage.qml", &model, QStringLiteral("history-menu"), [](QQuickWindow *window) {
            // The newest entry, the first row below the search bar.
            QTest::mouseClick(window, Qt::RightButton, {}, QPoint(300, 90));
            QTRY_VERIFY(window->findChild<QObject *>(QStringLiteral("historyMenu")));
        });

        // The clear prompt is asked for on the shown window.
        recordPage("HistoryPage.qml", &model, QStringLiteral("history-clear"),
                   [&model](QQuickWindow *) { model.askClear(); });
        // The model keeps its state from one page to the next, so the prompt is cancelled before
        // the next picture.
        model.cancelClear();

        // A search term that matches none of the three entries.
        model.setSearch(QStringLiteral("nothing like it"));
        recordPage("HistoryPage.qml", &model, QStringLiteral("history-no-match"));
    }

    // Each downloader tab; Network filled in, Tools while an update runs.
    void settings()
    {
        // Made first, so its own environment is the outer one and the tools below land in `env`.
        PlayerRig music;
        TestEnvironment env;
        TestToolMirror mirror(env.root());
        // Fake tools are installed before the manager starts up, so bootstrap finds them.
        mirror.installFakes(env, QStringLiteral("2023.03.04"));
        // The release body is 37 bytes and is sent 4 bytes every 50 ms, which takes ten sends,
        // about half a second, to arrive.
        TestHttpServer::Route slowRelease; // keeps the update busy while the tab is drawn
        slowRelease.body = R"({"tag_name":"2023.03.04","assets":[]})";
        slowRelease.dripBytes = 4;
        slowRelease.dripIntervalMs = 50;
        // The slow answer is served at the path of YTDLPManager's latest-release API.
        mirror.server().serve(YTDLPManager::latestAPI().path(), slowRelease);
        QNetworkAccessManager network;
        DependencyManager deps(&network);
        QCoro::waitFor(deps.bootstrap());
        // Both callbacks of the tools model do nothing.
        ToolsSettingsModel tools(&deps, {[] {}, [](const QString &) {}});
        MusicSettingsModel musicModel(*music.player, music.library);
        // These values fill the Network tab for its picture.
        SettingsStore::set(QStringLiteral("cookiesBrowser"), QStringLiteral("firefox"));
        SettingsStore::set(QStringLiteral("userAgent"), QStringLiteral("Mozilla/5.0 (X11; Linux x86_64)"));
        SettingsStore::set(QStringLiteral("proxy"), QStringLiteral("socks5://127.0.0.1:1080"));
        SettingsStore::set(QStringLiteral("rateLimit"), QStringLiteral("2M"));
        SettingsStore::set(QStringLiteral("timeout"), 60);
        SettingsStore::set(QStringLiteral("extraArgs"), QStringLiteral("--geo-bypass"));

        QmlHarness harness;
        // The settings window is made from the resource with the music and tools models and an
        // empty list of commands.
        auto *window = qobject_cast<QQuickWindow *>(
            harness.create(QUrl(QStringLiteral("qrc:/Morvane/settings/SettingsWindow.qml")),
                           {{QStringLiteral("music"), QVariant::fromValue(&musicModel)},
                            {QStringLiteral("tools"), QVariant::fromValue(&tools)},
                            {QStringLiteral("commands"), QVariantList()}}));
        QVERIFY(window);
        QObject *tabs = window->findChild<QObject *>(QStringLiteral("settingsTabs"));
        QVERIFY(tabs);
        // Each tab pictured, and whole in the window at its smallest.
        const auto recordWhole = [window](const QString &name) {
            record(window, name);
            const QStringList faults = PageFit::faults(window->contentItem(), QRectF(QPointF(), window->size()), 0);
            QVERIFY2(faults.isEmpty(), qPrintable(name + u'\n' + faults.join(u'\n')));
        };
        const QStringList names{QStringLiteral("settings-music"), QStringLiteral("settings-general"),
                                QStringLiteral("settings-formats"), QStringLiteral("settings-network")};
        // Tabs 0 to 3 match the four names in order.
        for (int tab = 0; tab <= 3; ++tab) {
            tabs->setProperty("currentIndex", tab);
            recordWhole(names[tab]);
        }

        // The chooser opened on Videos, with nothing highlighted, each time; Choose takes the
        // sub-folder highlighted by keys or by a click, or the path typed without Return.
        const QString videos = QDir::home().filePath(QStringLiteral("Videos"));
        for (const char *folder : {"Concerts", "Travel"})
            QVERIFY(QDir(videos).mkpath(QLatin1String(folder)));
        // Tab 1 holds the chooseFolder button.
        tabs->setProperty("currentIndex", 1);
        const auto choose = [&](const std::function<void(QQuickItem *)> &pick, const char *chosen) {
            // Resets the folder before each pick, so the chooser opens on Videos every time.
            SettingsStore::set(QStringLiteral("downloadFolder"), videos);
            click(window, QStringLiteral("chooseFolder"));
            QTRY_VERIFY(window->findChild<QObject *>(QStringLiteral("folderChooser"))->property("opened").toBool());
            auto *folderList = window->findChild<QQuickItem *>(QStringLiteral("folderList"));
            // Waits until the list has loaded its two entries, then checks that nothing is
            // highlighted.
            QTRY_COMPARE(folderList->property("count").toInt(), 2);
            QCOMPARE(folderList->property("currentIndex").toInt(), -1);
            pick(folderList);
            click(window, QStringLiteral("chooseButton"));
            // The chosen folder must be Videos followed by `chosen`.
            QCOMPARE(SettingsStore::string(QStringLiteral("downloadFolder")), videos + u'/' + QLatin1String(chosen));
        };
        choose(
            [&](QQuickItem *folderList) {
                // Onto Concerts; Ctrl+Space lets go of it, Down takes it again and Return goes into it.
                for (const auto &[key, highlighted] : {std::pair{QKeyCombination(Qt::Key_Down), 0},
                                                       {QKeyCombination(Qt::ControlModifier, Qt::Key_Space), -1},
                                                       {QKeyCombination(Qt::Key_Down), 0}}) {
                    QTest::keyClick(window, key.key(), key.keyboardModifiers());
                    QCOMPARE(folderList->property("currentIndex").toInt(), highlighted);
                }
                record(window, QStringLiteral("settings-folder-chooser"));
                // Return goes into Concerts, which has no sub-folders, so the list empties; Choose
                // then takes the folder the chooser is in.
                QTest::keyClick(window, Qt::Key_Return);
                QTRY_COMPARE(folderList->property("count").toInt(), 0);
            },
            "Concerts");
        choose(
            [&](QQuickItem *folderList) {
                QQuickItem *travel = nullptr;
                // Row 1 is expected to hold Travel, the folder this pick must choose.
                QMetaObject::invokeMethod(folderList, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, travel), Q_ARG(int, 1));
                QVERIFY(travel);
                QTest::mouseClick(window, Qt::LeftButton, {},
                                  travel->mapToScene(travel->boundingRect().center()).toPoint());
                // A click must highlight the row the way the keys do.
                QCOMPARE(folderList->property("currentIndex").toInt(), 1);
            },
            "Travel");
        choose(
            [&](QQuickItem *) {
                // Ctrl+A selects the field's text, so the typed path replaces it; no Return is
                // pressed.
                click(window, QStringLiteral("pathField"));
                QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
                // The typed "~" must be read as the home folder, since the expected result is the
                // home Videos folder followed by Concerts.
                for (const char key : QByteArrayLiteral("~/Videos/Concerts"))
                    QTest::keyClick(window, key);
            },
            "Concerts");

        tabs->setProperty("currentIndex", 4);
        // The update runs against the slow release route, so the manager is still busy while the
        // checks and the picture below run.
        deps.updateTools();
        QVERIFY(deps.busy());
        auto *actions = window->findChild<QQuickItem *>(QStringLiteral("toolActions"));
        QVERIFY(actions);
        // While the update runs, the tool actions are disabled and the spinner exists.
        QVERIFY(!actions->isEnabled());
        QVERIFY(window->findChild<QQuickItem *>(QStringLiteral("toolsSpinner")));
        record(window, QStringLiteral("settings-tools-busy"));
        QTRY_VERIFY_WITH_TIMEOUT(!deps.busy(), 60000);
        QVERIFY(actions->isEnabled());
        // The spinner must be gone, not merely stopped, once the update ends.
        QTRY_VERIFY(!window->findChild<QQuickItem *>(QStringLiteral("toolsSpinner"))); // no idle animation
        recordWhole(QStringLiteral("settings-tools"));
    }

    // The settings window as File → Settings… opens it from the main window: on its first tab.
    void settingsWindow()
    {
        TestApp test;
        QVERIFY(test.app.start());
        test.app.shell().showMainWindow();
        QVERIFY(QTest::qWaitForWindowActive(test.window()));
        // Ctrl+Comma is pressed on the active main window, and the settings window is then
        // searched for at once, with no wait.
        QTest::keyClick(test.window(), Qt::Key_Comma, Qt::ControlModifier);
        const QWindowList windows = QGuiApplication::topLevelWindows();
        // The window is found among the top-level windows by being visible and titled "Settings".
        const auto settings = std::find_if(windows.cbegin(), windows.cend(), [](QWindow *window) {
            return window->isVisible() && window->title() == QLatin1String("Settings");
        });
        QVERIFY(settings != windows.cend());
        record(qobject_cast<QQuickWindow *>(*settings), QStringLiteral("settings-window"));
        (*settings)->close();
    }

    void queue()
    {
        QueueScreen screen;
        QVERIFY(screen.window);
        // After the window shows, the test waits for row 8 to read Cancelled before it records.
        screen.addEveryStatus();
        screen.window->show();
        // Rows follow their tasks a frame later: wait until the last one shows its status.
        QTRY_VERIFY(screen.row(8) && screen.row(8)->property("statusText").toString() == QStringLiteral("Cancelled"));
        record(screen.window, QStringLiteral("queue"));
    }

    // Rows downloading, paused or waiting draw their pictures: the pixel amid each frame in its
    // picture's colour, not an empty frame.
    void queueThumbnails()
    {
        TestHttpServer server;
        QueueScreen screen;
        QVERIFY(screen.window);
        const std::pair<const char *, QColor> rows[]{{"Concert at the harbour", QColor(0xd0, 0x60, 0x30)},
                                                     {"Night walk", QColor(0x30, 0x90, 0xc0)},
                                                     {"Rain on the roof", QColor(0x60, 0xb0, 0x50)}};
        for (const auto &[title, colour] : rows) {
            // The path is the colour's hex name without its '#': for (0xd0, 0x60, 0x30) it is
            // "/d06030.png".
            const QString path = QStringLiteral("/%1.png").arg(colour.name().mid(1));
            // Each row's thumbnail is a solid 320×180 PNG of its colour.
            server.serveText(path, TestImages::solid(colour, {320, 180}), "image/png");
            screen.add(QLatin1String(title), server.url(path).toString());
        }
        // The first task is made downloading with a progress event, the second is paused, and the
        // third stays as added.
        screen.manager.tasks()[0]->setStatus(TaskStatus::Downloading);
        screen.manager.tasks()[0]->apply({ProgressEvent::Progress{12'300'000, 45'600'000, 1'200'000.0, 27, {}}});
        screen.manager.tasks()[1]->setStatus(TaskStatus::Paused);
        screen.window->show();
        const auto picture = [&](int row) {
            return screen.row(row) ? screen.row(row)->findChild<QQuickItem *>(QStringLiteral("taskThumbnail"))
                                   : nullptr;
        };
        for (int row = 0; row < 3; ++row)
            QTRY_VERIFY(picture(row) && picture(row)->property("status").toInt() == 1); // Image.Ready
        const QImage image = QmlHarness::render(screen.window);
        for (int row = 0; row < 3; ++row) {
            const QPoint centre = picture(row)->mapToScene(picture(row)->boundingRect().center()).toPoint();
            // The rendered image is in device pixels, so the centre in scene coordinates is scaled
            // by the window's device pixel ratio.
            QCOMPARE(image.pixelColor(centre * screen.window->devicePixelRatio()), rows[row].second);
        }
        record(screen.window, QStringLiteral("queue-thumbnails"));
    }

    void queueEmpty()
    {
        QueueScreen screen;
        QVERIFY(screen.window);
        record(screen.window, QStringLiteral("queue-empty"));
    }

    void queueMenu()
    {
        QueueScreen screen;
        QVERIFY(screen.window);
        screen.addEveryStatus();
        screen.window->show();
        // Waits for row 6 to read Completed, then right-clicks its centre to open its menu.
        QTRY_VERIFY(screen.row(6) && screen.row(6)->property("statusText").toString() == QStringLiteral("Completed"));
        QQuickItem *row = screen.row(6);
        const QPointF point = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        QTest::mouseClick(screen.window, Qt::RightButton, {}, point.toPoint());
        record(screen.window, QStringLiteral("queue-menu"));
    }

    void logSheet()
    {
        QueueScreen screen;
        QVERIFY(screen.window);
        DownloadTask *task = screen.add(QStringLiteral("Long concert"));
        // Past the shown limit, so the sheet opens with its note line.
        QFile log(LogManager::taskLogPath(task->id()));
        QVERIFY(log.open(QIODevice::WriteOnly));
        // Writes 30,000 lines whose percentage counts 0 to 99 over and over.
        for (int line = 0; line < 30'000; ++line)
            log.write(QStringLiteral("[2026-12-09T10:00:00Z] [download] %1% of 45.6MiB at 1.2MiB/s ETA 00:27\n")
                          .arg(line % 100)
                          .toUtf8());
        log.close();
        screen.window->show();
        // Opens the task's log sheet through the queue's showLog action, then waits for the sheet
        // to have rows.
        screen.queue.trigger(Json::uuidText(task->id()), QStringLiteral("showLog"));
        QTRY_VERIFY(screen.logSheet.rowCount() > 0);
        // A drag from the first block to the bottom of the view selects across blocks, and the
        // selection stays when the pointer leaves.
        QQuickItem *list = QmlHarness::findItem(screen.window->contentItem(), QStringLiteral("logBlocks"));
        QVERIFY(list);
        // The drag starts 40, 30 inside the list and ends 30 above its bottom edge.
        const QPointF from = list->mapToScene(QPointF(40, 30));
        const QPointF to = list->mapToScene(QPointF(200, list->height() - 30));
        QTest::mousePress(screen.window, Qt::LeftButton, {}, from.toPoint());
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(screen.window, (from + (to - from) * step / 10).toPoint());
        QTest::mouseRelease(screen.window, Qt::LeftButton, {}, to.toPoint());
        // The pointer leaves the list after the release, and the selection must stay.
        QTest::mouseMove(screen.window, QPoint(5, 5));
        const qsizetype lines = screen.logSheet.selectedText().count(QLatin1Char('\n'));
        // More newlines than one block holds means the selection spans blocks.
        QVERIFY2(lines > LogSheetModel::linesPerBlock, qPrintable(QString::number(lines)));
        // The selected text must be an exact part of the sheet's text.
        QVERIFY(screen.logSheet.text().contains(screen.logSheet.selectedText()));
        record(screen.window, QStringLiteral("log-sheet"));
    }

    // The Download screen before a link, while yt-dlp discovers a stalled link, and after a failure.
    void downloadScreen()
    {
        AppStateRig rig;
        // The rig is made ready, with the argument true, before the model is built.
        QVERIFY(rig.makeReady(true));
        TestHttpServer server;
        // The stalled path never answers, so the fetch stays loading for the picture.
        server.stall(QStringLiteral("/stall.mp4"));
        DownloadScreenModel model(*rig.state, noRefetchMs);
        recordPage("DownloadScreenPage.qml", &model, QStringLiteral("download-placeholder"));

        rig.state->setUrlText(server.url(QStringLiteral("/stall.mp4")).toString());
        model.fetchNow();
        QCOMPARE(model.stateKind(), QStringLiteral("loading"));
        recordPage("DownloadScreenPage.qml", &model, QStringLiteral("download-loading"));

        // Text that is not a link makes the fetch fail at once, as the comparison shows.
        rig.state->setUrlText(QStringLiteral("not a link"));
        model.fetchNow();
        QCOMPARE(model.stateKind(), QStringLiteral("failed"));
        recordPage("DownloadScreenPage.qml", &model, QStringLiteral("download-failed"));
    }

    // The form for a single video under each kind of preset, subtitles on, and for a playlist of
    // thirty entries with some ticked.
    void downloadForm()
    {
        AppStateRig rig;
        QVERIFY(rig.makeReady());
        // Subtitles are turned on before the canned video is fetched.
        SettingsStore::set(QStringLiteral("writeSubs"), true);
        DownloadScreenModel model(*rig.state, noRefetchMs);
        QFile video(QStringLiteral(MORVANE_TEST_DATA_DIR "/downloadform/video.json"));
        QVERIFY(video.open(QIODevice::ReadOnly));
        QVERIFY(rig.fetchCanned(video.readAll()));
        const std::pair<Preset, const char *> presets[]{
            {Preset::Best, "best"}, {Preset::Uhd, "4k"}, {Preset::Audio, "audio"}, {Preset::Custom, "advanced"}};
        // Each preset is set on the shared state, and the form is recorded once for each.
        for (const auto &[preset, name] : presets) {
            rig.state->setPreset(preset);
            recordPage("DownloadFormPage.qml", &model, QStringLiteral("download-form-") + QLatin1String(name));
        }

        const QDir videos(QDir::home().filePath(QStringLiteral("Videos")));
        // Three folders, one of them nested two levels, for the chooser picture.
        for (const char *folder : {"Concerts", "Podcasts/2026", "Travel"})
            QVERIFY(videos.mkpath(QLatin1String(folder)));
        SettingsStore::set(QStringLiteral("downloadFolder"), videos.path());
        recordPage("DownloadFormPage.qml", &model, QStringLiteral("folder-chooser"), [](QQuickWindow *window) {
            click(window, QStringLiteral("changeFolder"));
            QTRY_VERIFY(window->findChild<QObject *>(QStringLiteral("folderChooser"))->property("opened").toBool());
        });

        QJsonArray entries;
        for (int i = 1; i <= 30; ++i) {
            entries.append(QJsonObject{{QStringLiteral("title"), QStringLiteral("Late session, part %1").arg(i)},
                                       {QStringLiteral("duration"), 170 + 7 * i}});
        }
        QVERIFY(rig.fetchCanned(
            FakeYtDlp::listing(entries, QStringLiteral("Late night radio sessions, recorded live ").repeated(8))));
        // Entries 1, 2, 3, 5 and 8 start ticked.
        rig.state->setSelectedItems({1, 2, 3, 5, 8});
        recordPage("DownloadFormPage.qml", &model, QStringLiteral("download-form-playlist"), [&](QQuickWindow *window) {
            // The long title keeps to three lines.
            const QQuickItem *title = QmlHarness::findItem(window->contentItem(), QStringLiteral("mediaTitle"));
            QVERIFY(title);
            const int lines = title->property("lineCount").toInt();
            // The title must have more than three lines, so the cut to three is what the check
            // measures.
            QVERIFY2(lines > 3, qPrintable(QString::number(lines)));
            // Three lines' share of the full text's height: with 6 lines and an implicit height of
            // 120, the title must be within 2 px of 60.
            QVERIFY(qAbs(title->height() - title->implicitHeight() * 3 / lines) < 2);
            // A click on an entry's title ticks it, like one on its box.
            const QQuickItem *entry = QmlHarness::findItem(window->contentItem(), QStringLiteral("entryCheck"));
            QVERIFY(entry);
            // The click lands at 60% of the entry's width, on its title rather than on its box.
            const QPoint onTitle = entry->mapToScene(QPointF(entry->width() * 0.6, entry->height() / 2)).toPoint();
            QTest::mouseClick(window, Qt::LeftButton, {}, onTitle);
            // The first entryCheck found is entry 1; a click removes it from the ticked set and a
            // second click puts it back.
            QCOMPARE(rig.state->selectedItems(), (QSet<int>{2, 3, 5, 8}));
            QTest::mouseClick(window, Qt::LeftButton, {}, onTitle);
            QCOMPARE(rig.state->selectedItems(), (QSet<int>{1, 2, 3, 5, 8}));
        });

        // Queued from the end of the scrolled form, the screen is back at its top.
        recordPage("DownloadScreenPage.qml", &model, QStringLiteral("download-queued"), [&](QQuickWindow *window) {
            const QQuickItem *scroller = QmlHarness::findItem(window->contentItem(), QStringLiteral("formScroller"));
            QVERIFY(scroller);
            auto *flickable = scroller->property("contentItem").value<QQuickItem *>();
            // Waits until the form is taller than its view, so scrolling it to the end is a real
            // scroll.
            QTRY_VERIFY(flickable->property("contentHeight").toReal() > flickable->height());
            flickable->setProperty("contentY", flickable->property("contentHeight").toReal() - flickable->height());
            // The rows the scroll brought near are made in the background (where the engine has a
            // controller to do so); queued before they are done, the list would be cleared under them.
            if (const QQmlIncubationController *rows = qmlEngine(window)->incubationController())
                QTRY_COMPARE(rows->incubatingObjectCount(), 0);
            click(window, QStringLiteral("enqueueButton"));
            // Queuing brings the screen back to its placeholder state and its scroll back to the
            // top.
            QCOMPARE(model.stateKind(), QStringLiteral("placeholder"));
            QCOMPARE(flickable->property("contentY").toReal(), 0.0);
        });
    }

    // The music shell: on several routes and in both window sizes, with a badge, the search field
    // focused, the overflow menu, the error banner, the name sheet and both panels.
    void musicShell()
    {
        MusicShellScreen screen;
        QVERIFY(screen.window);
        AppState &state = *screen.rig.state;
        for (const char *title : {"one", "two", "three"})
            screen.rig.addDownload(QString::fromLatin1(title));
        state.setRoute(Route::playlist(MusicShellRig::playlistID(3)));
        record(screen.window, QStringLiteral("music-shell"));

        state.setRoute({Route::Kind::Liked, {}});
        QQuickItem *input = screen.item(QStringLiteral("searchInput"));
        QVERIFY(input);
        screen.click(input);
        screen.type(QStringLiteral("lofi beats"));
        // The search field must still hold focus after typing.
        QVERIFY(input->hasActiveFocus());
        record(screen.window, QStringLiteral("music-shell-search-focused"));

        QQuickItem *menuButton = screen.item(QStringLiteral("overflowMenuButton"));
        QVERIFY(menuButton);
        screen.click(menuButton);
        QObject *menu = screen.window->findChild<QObject *>(QStringLiteral("overflowMenu"));
        QTRY_VERIFY(menu->property("opened").toBool());
        record(screen.window, QStringLiteral("music-shell-menu"));
        // Escape closes the overflow menu, and the test waits until it is hidden before the next
        // picture.
        QTest::keyClick(screen.window, Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("visible").toBool());

        Track broken;
        broken.id = QStringLiteral("eeeeeeeeeee");
        broken.title = QStringLiteral("A song whose title goes on and on, as live recordings of long suites tend to");
        broken.artist = QStringLiteral("Artist");
        // The catalog answers this track's id with an error, so playing it sets the player's error
        // message.
        screen.rig.catalog->answers.insert(
            broken.id, MusicError{QStringLiteral("The stream could not be opened because the server closed the "
                                                 "connection before sending any audio data, twice in a row.")});
        state.player().play(broken);
        QTRY_VERIFY(!state.player().errorMessage().isEmpty());
        // Waits for the banner to be fully shown before recording it.
        QTRY_COMPARE(screen.item(QStringLiteral("errorBanner"))->opacity(), 1.0);
        record(screen.window, QStringLiteral("music-shell-banner"));

        state.setShowQueue(true);
        state.setShowNowPlaying(true);
        QTRY_COMPARE(screen.item(QStringLiteral("queueArea"))->width(), 321.0);
        QTRY_COMPARE(screen.item(QStringLiteral("nowPlayingSlot"))->y(), 0.0);
        record(screen.window, QStringLiteral("music-shell-panels"));
        // The banner stands in the middle of the content area, clear of the queue panel's title.
        const QRectF area = MusicShellScreen::sceneRect(screen.item(QStringLiteral("contentArea")));
        const QRectF banner = MusicShellScreen::sceneRect(screen.item(QStringLiteral("errorBanner")));
        // The banner must lie inside the content area, with its centre within half a pixel of the
        // area's centre.
        QVERIFY(area.contains(banner) && qAbs(banner.center().x() - area.center().x()) <= 0.5);

        NamePrompt prompt;
        prompt.title = QStringLiteral("Rename Playlist");
        prompt.initial = QStringLiteral("Road Songs");
        prompt.action = QStringLiteral("Rename");
        // Setting the prompt opens the name sheet; the test waits until its field is visible.
        state.setNamePrompt(prompt);
        QTRY_VERIFY(screen.item(QStringLiteral("nameField")) && screen.item(QStringLiteral("nameField"))->isVisible());
        record(screen.window, QStringLiteral("music-name-prompt"));
    }

    void musicShellWide()
    {
        // A 1600×1000 window with one download, shown on Settings.
        MusicShellScreen screen({1600, 1000});
        QVERIFY(screen.window);
        screen.rig.addDownload(QStringLiteral("one"));
        screen.rig.state->setRoute({Route::Kind::Settings, {}});
        record(screen.window, QStringLiteral("music-shell-wide"));
    }

    // Every page and face in the smallest window, a taller one and the default one, with and without
    // the queue panel: each control and text whole, inside the content area and in from its sides, a
    // page's title and buttons apart, and the sidebar's scroll bar showing while its five playlists
    // push entries out of sight. Pictures of each in the smallest window with the panel open.
    void narrowPages_data()
    {
        QTest::addColumn<int>("face");
        // One row per face, named after it and carrying the face's index in faces().
        const QList<Face> all = faces();
        for (int index = 0; index < all.size(); ++index)
            QTest::newRow(all[index].name) << index;
    }
    void narrowPages()
    {
        QFETCH(int, face);
        const Face page = faces().at(face);
        MusicShellScreen screen;
        QVERIFY(screen.window);
        AppState &state = *screen.rig.state;
        // Two playlists with names of different lengths are added before the window shows.
        for (const char *name : {"Sunday Morning", "Songs for a very long drive through the night"})
            state.library().createPlaylist(QString::fromLatin1(name), {});
        screen.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        // From the last entry, the sidebar scrolled to its end: an entry near its top must come back
        // into sight.
        state.setRoute({Route::Kind::Settings, {}});
        // The sidebar is scrolled to its end while Settings is the route, before the face changes
        // the route.
        QMetaObject::invokeMethod(screen.item(QStringLiteral("sidebarList")), "positionViewAtEnd");
        page.show(screen);
        // A failed check inside the face's show function returns only from it, so the test stops
        // here.
        if (QTest::currentTestFailed())
            return;
        // The smallest window, a taller one and the default one.
        for (const QSize size : {QSize(1020, 660), QSize(1020, 1000), QSize(1280, 800)}) {
            screen.window->resize(size);
            for (const bool queueShown : {true, false}) {
                state.setShowQueue(queueShown);
                // Waits for the queue area to reach its open or closed width, then grabs a frame
                // so the layout is current.
                QTRY_COMPARE(screen.item(QStringLiteral("queueArea"))->width(), queueShown ? 321.0 : 0.0);
                screen.window->grabWindow(); // lays out what the resize moved
                const QString where =
                    QStringLiteral("%1×%2, queue shown: %3").arg(size.width()).arg(size.height()).arg(queueShown);
                for (const QString &control : page.controls)
                    QVERIFY2(screen.item(control) && screen.item(control)->isVisible(),
                             qPrintable(where + u' ' + control));
                // A song list's header, taller or shorter at this size, still begins the page.
                for (const char *name : {"resultsList", "songList"}) {
                    // A song list that is visible must be scrolled to its beginning.
                    if (const QQuickItem *list = screen.item(QLatin1String(name)); list && list->isVisible())
                        QTRY_VERIFY2(list->property("atYBeginning").toBool(),
                                     qPrintable(where + u' ' + QLatin1String(name)));
                }
                // Pictures are recorded only at the smallest size with the queue shown.
                if (size == QSize(1020, 660) && queueShown)
                    record(screen.window, QStringLiteral("music-narrow-") + QLatin1String(page.name));
                const QQuickItem *content = screen.item(QStringLiteral("contentArea"));
                const QStringList faults = PageFit::faults(content, MusicShellScreen::sceneRect(content), page.margin);
                QVERIFY2(faults.isEmpty(), qPrintable(where + QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
                if (QQuickItem *actions = screen.item(QStringLiteral("pageActions")); actions && actions->isVisible()) {
                    // The title is the page actions' parent's "heading" item, and it must not
                    // overlap the actions.
                    const auto *title = actions->parentItem()->property("heading").value<QQuickItem *>();
                    QVERIFY2(!MusicShellScreen::sceneRect(title).intersects(MusicShellScreen::sceneRect(actions)),
                             qPrintable(where));
                }
                const QQuickItem *sidebar = screen.item(QStringLiteral("sidebarList"));
                const bool overflows = sidebar->property("contentHeight").toReal() > sidebar->height();
                const QQuickItem *handle =
                    QmlHarness::findItem(screen.item(QStringLiteral("sidebar")), QStringLiteral("scrollHandle"));
                QVERIFY(handle);
                // The sidebar's scroll handle shows exactly when its list is taller than its view.
                QCOMPARE(handle->isVisible(), overflows);
                // At the 660 px height the sidebar must overflow.
                QVERIFY(overflows || size.height() > 660);
                // The route's entry whole in sight, however far down the sidebar was scrolled.
                const auto *entries = qobject_cast<SidebarModel *>(sidebar->property("model").value<QObject *>());
                QQuickItem *entry = nullptr;
                QMetaObject::invokeMethod(const_cast<QQuickItem *>(sidebar), "itemAtIndex",
                                          Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, entries->selectedRow()));
                // With no delegate, a rect with top -1 fails the check below.
                const QRectF place = entry ? entry->mapRectToItem(sidebar, entry->boundingRect()) : QRectF(0, -1, 0, 0);
                QVERIFY2(place.top() >= 0 && place.bottom() <= sidebar->height(), qPrintable(where));
            }
        }
    }

    // The Downloads page on each segment, and on the diagnostics selection, which lights none; the
    // Settings page on both of its segments.
    void musicPanels()
    {
        MusicShellScreen screen({1280, 800});
        QVERIFY(screen.window);
        screen.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        AppState &state = *screen.rig.state;
        screen.rig.addDownload(QStringLiteral("Morning run"));
        // Three downloads: one as added, one paused and one completed, alongside the three
        // finished history entries.
        screen.rig.addDownload(QStringLiteral("Lecture"))->setStatus(TaskStatus::Paused);
        screen.rig.addDownload(QStringLiteral("Finished song"))->setStatus(TaskStatus::Completed);
        recordHistory(state.history(), screen.rig.env.root() + QStringLiteral("/Downloads"));
        state.setRoute({Route::Kind::Downloads, {}});
        const std::pair<SidebarItem, const char *> segments[] = {
            {SidebarItem::Queue, "music-downloads-active"},
            {SidebarItem::History, "music-downloads-finished"},
            {SidebarItem::Download, "music-downloads-from-link"},
            {SidebarItem::Diagnostics, "music-downloads-diagnostics"}};
        // Each selection is set on the Downloads route and recorded.
        for (const auto &[selection, name] : segments) {
            state.setSelection(selection);
            record(screen.window, QString::fromLatin1(name));
        }
        state.setSelection(SidebarItem::History);
        // The segments item takes focus as if reached with Tab, so the focus look is pictured.
        screen.item(QStringLiteral("segments"))->forceActiveFocus(Qt::TabFocusReason);
        record(screen.window, QStringLiteral("music-downloads-finished-focused"));

        state.setRoute({Route::Kind::Settings, {}});
        record(screen.window, QStringLiteral("music-settings-preferences"));
        // The second segment on Settings shows diagnostics; the test waits for results before
        // recording.
        screen.click(screen.item(QStringLiteral("segment1")));
        QTRY_VERIFY(!screen.diagnostics.results().isEmpty());
        record(screen.window, QStringLiteral("music-settings-diagnostics"));
    }

    // Every control of the style: a spinner draws at each size a screen gives it, a disabled control
    // looks unlike its enabled twin, keyboard focus shows, and a menu command shows its shortcut.
    void controls()
    {
        QmlHarness harness;
        std::unique_ptr<QObject> object(harness.create(fixture("ControlsPage.qml")));
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        QVERIFY(window);
        auto *menu = window->findChild<QObject *>(QStringLiteral("menu"));
        QVERIFY(menu);
        window->show();
        QTRY_VERIFY(menu->property("opened").toBool());
        record(window, QStringLiteral("controls"));
        const QImage page = window->grabWindow();
        const auto item = [window](const QString &name) { return window->findChild<QQuickItem *>(name); };
        // The pixel at (2, 2) of the page before any focus change is used as the background
        // colour.
        const QRgb background = page.pixel(2, 2);

        for (const int size : {12, 18, 22, 38, 54}) {
            QQuickItem *spinner = item(QStringLiteral("spinner%1").arg(size));
            QVERIFY(spinner);
            QCOMPARE(spinner->width(), qreal(size));
            // Each spinner must be as wide as its size, and inked() on its part of the page
            // against the background must reach at least that size.
            QVERIFY2(inked(part(page, spinner, 0), background) >= size, qPrintable(spinner->objectName()));
        }

        for (const char *name : {"button", "prominentButton", "flatButton", "toolButton", "label", "check", "switch",
                                 "spin", "combo", "field", "slider", "progress", "tab", "menuItem"}) {
            QQuickItem *enabled = item(QLatin1String(name));
            QQuickItem *disabled = item(QLatin1String(name) + QLatin1String("Disabled"));
            // Each control has a twin with "Disabled" appended to its name, and the twin must be
            // disabled.
            QVERIFY2(enabled && disabled && !disabled->isEnabled(), name);
            // The enabled and the disabled twin's parts of the page must differ.
            QVERIFY2(part(page, enabled) != part(page, disabled), name);
        }
        // A bare label reads at the size of the controls it labels.
        const auto pixelSize = [&item](const char *name) {
            return item(QLatin1String(name))->property("font").value<QFont>().pixelSize();
        };
        QCOMPARE(pixelSize("label"), pixelSize("button"));

        QQuickItem *keys = shortcutLabel(menu, 0);
        QVERIFY(keys && keys->isVisible());
        QCOMPARE(keys->property("text").toString(),
                 QKeySequence(QStringLiteral("Ctrl+N")).toString(QKeySequence::NativeText));
        // The pixel 4 px left of the label, in the same frame, stands for the label's background.
        QVERIFY(inked(part(page, keys, 0), page.pixel(keys->mapToScene(QPointF(-4, 0)).toPoint())) > 0);

        QQuickItem *button = item(QStringLiteral("button"));
        button->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(button->property("visualFocus").toBool());
        // A frame grabbed after focus must differ from the one grabbed before; QTRY allows the new
        // look to arrive a frame later.
        QTRY_VERIFY(part(window->grabWindow(), button) != part(page, button));
        QQuickItem *pill = item(QStringLiteral("pillButton"));
        pill->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(part(window->grabWindow(), pill) != part(page, pill));
    }

    // A spinner draws a frame for each step of its dots, not one for each refresh of the screen, and
    // turns only while its window shows: one stopped, or still running, while its window is hidden
    // leaves nothing ticking on the main thread.
    void hiddenSpinnerIdles_data()
    {
        // One row stops the spinner after hiding the window, the other leaves it running.
        QTest::addColumn<bool>("stops");
        QTest::newRow("stops while hidden") << true;
        QTest::newRow("runs while hidden") << false;
    }
    void hiddenSpinnerIdles()
    {
        QFETCH(bool, stops);
        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        // A minimal window with a single running spinner, made from inline QML with no URL.
        component.setData(
            "import QtQuick\nimport QtQuick.Controls\nimport Morvane\n"
            "AppWindow { width: 80; height: 80; BusyIndicator { objectName: \"spinner\"; running: true } }",
            QUrl());
        std::unique_ptr<QObject> object(component.create());
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        QTest::qWait(1000);
        // At most 12 frames may be swapped in one second while the spinner turns.
        QVERIFY2(frames.size() <= 12, qPrintable(QString::number(frames.size())));
        window->hide();
        if (stops)
            window->findChild<QObject *>(QStringLiteral("spinner"))->setProperty("running", false);
        // A 100 ms wait after hiding passes before counting starts, so counting begins after the
        // hide.
        QTest::qWait(100);
        TimerEventCounter timers;
        QTest::qWait(500);
        // At most two timer events may reach the main thread in 500 ms.
        QVERIFY2(timers.count <= 2, qPrintable(QString::number(timers.count)));
    }

    void pillButtons()
    {
        QmlHarness harness;
        auto *window = qobject_cast<QQuickWindow *>(harness.create(fixture("PillButtonsPage.qml")));
        QVERIFY(window);
        record(window, QStringLiteral("pill-buttons"));
        // The play button takes focus as if reached with Tab, for the focused picture.
        window->findChild<QQuickItem *>(QStringLiteral("play"))->forceActiveFocus(Qt::TabFocusReason);
        record(window, QStringLiteral("pill-buttons-focused"));
    }

    // Each button filled with the accent, focused: its ring is not the fill's colour, nor the page's.
    void accentButtonsFocused()
    {
        QmlHarness harness;
        // This record overload takes the harness, the page file, an empty set of properties and a
        // function that runs with the page's window.
        record(harness, "AccentButtonsPage.qml", {}, QStringLiteral("accent-buttons"), [](QQuickWindow *window) {
            for (const char *name : {"Play Non-Stop", "Play", "Quit", "Choose", "Create", "Done"}) {
                // Each button is found by an object name equal to its text.
                QQuickItem *button = QmlHarness::findItem(window->contentItem(), QLatin1String(name));
                QVERIFY(button);
                button->forceActiveFocus(Qt::TabFocusReason);
                // Spaces become hyphens in the picture's name: "Play Non-Stop" gives
                // "accent-focused-Play-Non-Stop".
                record(window, QStringLiteral("accent-focused-") + QString::fromLatin1(name).replace(u' ', u'-'));
                const QImage shot = window->grabWindow();
                const auto at = [&](qreal x) {
                    // Samples the grabbed frame at `x` along the button's middle row, in the
                    // button's own coordinates.
                    return QColor(shot.pixel(button->mapToScene(QPointF(x, button->height() / 2)).toPoint()));
                };
                // Just outside the left edge, the ring; inside it, the fill; further out, the page.
                QVERIFY2(at(-1) != at(3) && at(-1) != at(-6), name);
            }
        });
    }

    void emptyStates()
    {
        QmlHarness harness;
        auto *window = qobject_cast<QQuickWindow *>(harness.create(fixture("EmptyStatesPage.qml")));
        QVERIFY(window);
        record(window, QStringLiteral("empty-states"));
    }
};

// QTEST_MAIN supplies main for this test; the moc include follows because the class declares
// Q_OBJECT inside this file.
QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
