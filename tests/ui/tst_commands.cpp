/*
 * Tests the command controller and the app's menus and shortcuts. Each test builds a TestApp,
 * drives AppState either through CommandController calls or through key presses, and then reads
 * back the route, selection, link field, fetch state, downloads, toast and opened folders. Helpers
 * flatten the window's QQuickAction objects into a map from shown title to shortcut, name route
 * kinds so key rows compare as readable text, and count downloads by status. On X11 one helper
 * types a key through the X server itself so that the platform's keymap translation is exercised
 * as well. QmlHarness prepares the application once, and every test fails on warnings.
 */
#include "QmlHarness.h"
#include "RecordingDesktopServices.h"
#include "TestApp.h"
#include "TestRequests.h"
#include "core/SettingsStore.h"
#include "engine/DownloadTask.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <memory>

// Lets Route::Kind be used as a QTest data column.
Q_DECLARE_METATYPE(Route::Kind)

namespace {
// A menu title as the menu shows it: "&&" is an ampersand, a lone "&" marks the mnemonic.
QString shownTitle(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each "&" is dropped and the character after it kept as it is, so "&&" gives "&" and
        // "Paste Link && Fetch" gives "Paste Link & Fetch"; a trailing lone "&" ends the loop.
        if (text[i] == QLatin1Char('&') && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

// The menu actions of the main window, shown title to shortcut (empty when it has none).
QMultiMap<QString, QString> menuActions(QQuickWindow *window)
{
    QMultiMap<QString, QString> actions;
    // Actions are picked out by meta-object class name among all descendants of the window.
    for (QObject *object : window->findChildren<QObject *>()) {
        if (object->inherits("QQuickAction")) {
            // The shortcut goes through QKeySequence so it compares in its portable text form,
            // e.g. "Ctrl+Alt+PgDown"; a missing shortcut becomes an empty string. A multimap keeps
            // titles that appear more than once.
            actions.insert(shownTitle(object->property("text").toString()),
                           QKeySequence(object->property("shortcut").toString()).toString());
        }
    }
    return actions;
}

QString routeName(Route::Kind kind)
{
    // Indexed by int(kind), so the order must follow the enumerators of Route::Kind.
    static const char *const names[] = {"Playlist", "Home",      "Search",           "Explore",   "Liked",
                                        "Recent",   "Playlists", "LibraryDownloads", "Downloads", "Settings"};
    return QLatin1String(names[int(kind)]);
}

// Types the Latin-1 `key` (its keysym) through the X server, which Qt reads from the keymap as a typed key.
void pressOnX(QWindow *window, int key, Qt::KeyboardModifiers modifiers)
{
    // Only valid on the xcb platform; keys() skips the X rows elsewhere.
    xcb_connection_t *x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_setup_t *setup = xcb_get_setup(x);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> map(
        xcb_get_keyboard_mapping_reply(x, xcb_get_keyboard_mapping(x, setup->min_keycode, count), nullptr), &free);
    xcb_key_press_event_t event{};
    // Looks for the first keycode whose first keysym equals key; for Latin-1 keys Qt's key code
    // equals the keysym, e.g. Qt::Key_Period and the period keysym. The loop stops once detail is
    // set.
    for (int i = 0; i < count && !event.detail; ++i) {
        if (xcb_get_keyboard_mapping_keysyms(map.get())[i * map->keysyms_per_keycode] == xcb_keysym_t(key))
            event.detail = xcb_keycode_t(setup->min_keycode + i);
    }
    event.root = xcb_setup_roots_iterator(setup).data->root;
    event.event = xcb_window_t(window->winId());
    // Only Shift and Control are carried over; any other modifier is dropped.
    event.state = (modifiers & Qt::ShiftModifier ? XCB_MOD_MASK_SHIFT : 0) |
                  (modifiers & Qt::ControlModifier ? XCB_MOD_MASK_CONTROL : 0);
    event.same_screen = 1;
    // A press then a release are sent straight to the window, as a typed key would arrive.
    for (const uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
        event.response_type = type;
        xcb_send_event(x, false, event.event, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char *>(&event));
    }
    // Flushes so the server gets both events before the caller starts waiting.
    xcb_flush(x);
}

int countWithStatus(DownloadManager &downloads, TaskStatus status)
{
    int count = 0;
    // The comparison adds 1 for each task with the status and 0 for any other.
    for (const DownloadTask *task : downloads.tasks())
        count += task->status() == status;
    return count;
}
} // namespace

class TestCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Prepares the application once for the whole test case.
    void initTestCase() { QmlHarness::prepareApplication(); }
    // Runs before each test, so any warning fails it unless a test ignores that message first.
    void init() { QmlHarness::failOnWarnings(); }

    // Whatever was shown and fetched before: the downloader's empty link field, nothing fetched.
    void newDownload()
    {
        TestApp test;
        AppState &state = test.app.state();
        // Starts from another screen and a failed fetch, so every field newDownload resets holds
        // something else first.
        state.setSelection(SidebarItem::History);
        state.setUrlText(QStringLiteral("not a link"));
        state.fetch();
        QCOMPARE(state.fetchState().kind, FetchState::Kind::Failed);
        CommandController commands(&state, nullptr);
        commands.newDownload();
        QCOMPARE(state.selection(), SidebarItem::Download);
        QCOMPARE(state.route(), (Route{Route::Kind::Downloads, {}}));
        QCOMPARE(state.urlText(), QString());
        QCOMPARE(state.fetchState().kind, FetchState::Kind::Idle);
        QVERIFY(!state.info());
    }

    // The clipboard's text takes link intake's roads; without text nothing at all happens.
    void pasteLinkAndFetch_data()
    {
        QTest::addColumn<QString>("text"); // empty: an image only
        QTest::addColumn<QString>("urlText");
        QTest::addColumn<int>("queued");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<Route::Kind>("route");

        // One link fills the field and moves to Downloads without queuing; two links queue both;
        // text with no link toasts and stays on Home; an image does nothing.
        const QString link = QStringLiteral("http://127.0.0.1:9/a.mp4");
        QTest::newRow("one link: the link field") << link << link << 0 << QString() << Route::Kind::Downloads;
        QTest::newRow("two links: both queued") << link + QStringLiteral(" http://127.0.0.1:9/b.mp4") << QString() << 2
                                                << QString() << Route::Kind::Downloads;
        QTest::newRow("no link: the toast") << QStringLiteral("just words") << QString() << 0
                                            << QStringLiteral("No valid link found.") << Route::Kind::Home;
        QTest::newRow("an image: nothing") << QString() << QString() << 0 << QString() << Route::Kind::Home;
    }
    void pasteLinkAndFetch()
    {
        QFETCH(QString, text);
        QFETCH(QString, urlText);
        QFETCH(int, queued);
        QFETCH(QString, toast);
        QFETCH(Route::Kind, route);
        TestApp test;
        AppState &state = test.app.state();
        state.setRoute(Route{Route::Kind::Home, {}});
        // An empty text in a row stands for a clipboard that holds only an image.
        if (text.isEmpty()) {
            // The clipboard takes ownership of the mime data.
            auto *image = new QMimeData;
            QImage pixel(1, 1, QImage::Format_RGB32);
            pixel.fill(Qt::red);
            image->setImageData(pixel);
            QGuiApplication::clipboard()->setMimeData(image);
        } else {
            QGuiApplication::clipboard()->setText(text);
        }
        CommandController commands(&state, nullptr);
        commands.pasteLinkAndFetch();
        QCOMPARE(state.urlText(), urlText);
        QCOMPARE(state.downloads().tasks().size(), queued);
        QCOMPARE(state.toastText(), toast);
        QCOMPARE(state.route().kind, route);
        // Intake only fills the field or queues; the fetch itself is not started here.
        QCOMPARE(state.fetchState().kind, FetchState::Kind::Idle); // the download screen fetches, later
    }

    // Three presses come back to the mode they started from, each one a change of its own.
    void cycleRepeat()
    {
        TestApp test;
        PlayerManager &player = test.app.state().player();
        CommandController commands(&test.app.state(), nullptr);
        QSignalSpy changes(&player, &PlayerManager::repeatModeChanged);
        QList<RepeatMode> seen;
        // Starting from Off, the presses give All, One, then Off again, and the spy sees one
        // signal for each.
        for (int press = 0; press < 3; ++press) {
            commands.cycleRepeat();
            seen.append(player.repeatMode());
        }
        QCOMPARE(seen, (QList<RepeatMode>{RepeatMode::All, RepeatMode::One, RepeatMode::Off}));
        QCOMPARE(changes.size(), 3);
    }

    void go_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<Route::Kind>("route");
        QTest::newRow("1") << 1 << Route::Kind::Home;
        QTest::newRow("2") << 2 << Route::Kind::Search;
        QTest::newRow("3") << 3 << Route::Kind::Explore;
        QTest::newRow("4") << 4 << Route::Kind::Liked;
        QTest::newRow("5") << 5 << Route::Kind::Playlists;
        QTest::newRow("6") << 6 << Route::Kind::Downloads;
        // Numbers outside 1 to 6 leave the route where it was.
        QTest::newRow("0 does nothing") << 0 << Route::Kind::Settings;
        QTest::newRow("7 does nothing") << 7 << Route::Kind::Settings;
    }
    void go()
    {
        QFETCH(int, screen);
        QFETCH(Route::Kind, route);
        TestApp test;
        // Settings is not reachable through go, so any change made by a valid number shows.
        test.app.state().setRoute(Route{Route::Kind::Settings, {}});
        CommandController commands(&test.app.state(), nullptr);
        commands.go(screen);
        QCOMPARE(test.app.state().route().kind, route);
    }

    void openDownloadFolder_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QUrl>("opened");
        QTest::newRow("stored") << QVariant(QStringLiteral("/srv/media")) << QUrl(QStringLiteral("file:///srv/media"));
        QTest::newRow("default") << QVariant()
                                 << QUrl::fromLocalFile(
                                        SettingsStore::value(QStringLiteral("downloadFolder")).toString());
        // A stored empty string is handed on as an empty URL rather than replaced by the default.
        QTest::newRow("empty text, passed on") << QVariant(QString()) << QUrl();
    }
    void openDownloadFolder()
    {
        QFETCH(QVariant, stored);
        QFETCH(QUrl, opened);
        TestApp test;
        if (stored.isValid())
            SettingsStore::set(QStringLiteral("downloadFolder"), stored);
        // Records each URL it is asked to open instead of opening it.
        RecordingDesktopServices desktop;
        CommandController commands(&test.app.state(), &desktop);
        // The default is read again once this TestApp exists, so it reflects the settings in
        // effect now rather than when the data row was made.
        if (!stored.isValid())
            opened = QUrl::fromLocalFile(SettingsStore::value(QStringLiteral("downloadFolder")).toString());
        commands.openDownloadFolder();
        QCOMPARE(desktop.opened, QList<QUrl>{opened});
    }

    // Every command of the menus, with its key; no key twice, and none a Ctrl+Alt+arrow (those
    // switch workspaces on most desktops).
    void menus()
    {
        TestApp test;
        // The app must start for the main window and its actions to exist.
        QVERIFY(test.app.start());
        const QMultiMap<QString, QString> expected{
            {QStringLiteral("New Download"), QStringLiteral("Ctrl+N")},
            {QStringLiteral("Paste Link & Fetch"), QStringLiteral("Ctrl+Shift+V")},
            {QStringLiteral("Settings…"), QStringLiteral("Ctrl+,")},
            {QStringLiteral("Check for Tool Updates"), QString()},
            // Offered where no tray is, as on the test's platform.
            {QStringLiteral("Mini Player"), QString()},
            {QStringLiteral("Quit"), QStringLiteral("Ctrl+Q")},
            {QStringLiteral("Play"), QStringLiteral("Ctrl+P")},
            {QStringLiteral("Next"), QStringLiteral("Ctrl+Alt+PgDown")},
            {QStringLiteral("Previous"), QStringLiteral("Ctrl+Alt+PgUp")},
            {QStringLiteral("Skip Forward 15s"), QStringLiteral("Ctrl+Shift+Right")},
            {QStringLiteral("Skip Back 15s"), QStringLiteral("Ctrl+Shift+Left")},
            {QStringLiteral("Volume Up"), QStringLiteral("Ctrl+Alt+=")},
            {QStringLiteral("Volume Down"), QStringLiteral("Ctrl+Alt+-")},
            {QStringLiteral("Toggle Shuffle"), QStringLiteral("Ctrl+Alt+S")},
            {QStringLiteral("Cycle Repeat"), QStringLiteral("Ctrl+Alt+R")},
            {QStringLiteral("Toggle Non-Stop Playback"), QStringLiteral("Ctrl+Alt+N")},
            {QStringLiteral("Like Current Song"), QStringLiteral("Ctrl+L")},
            {QStringLiteral("Show Queue"), QStringLiteral("Ctrl+Alt+Q")},
            {QStringLiteral("Pause All"), QStringLiteral("Ctrl+Shift+.")},
            {QStringLiteral("Resume All"), QStringLiteral("Ctrl+Shift+R")},
            {QStringLiteral("Clear Finished"), QString()},
            {QStringLiteral("Open Download Folder"), QStringLiteral("Ctrl+Shift+O")},
            {QStringLiteral("Home"), QStringLiteral("Ctrl+1")},
            {QStringLiteral("Search"), QStringLiteral("Ctrl+2")},
            {QStringLiteral("Explore"), QStringLiteral("Ctrl+3")},
            {QStringLiteral("Liked Songs"), QStringLiteral("Ctrl+4")},
            {QStringLiteral("Playlists"), QStringLiteral("Ctrl+5")},
            {QStringLiteral("Downloads"), QStringLiteral("Ctrl+6")},
        };
        const QMultiMap<QString, QString> actions = menuActions(test.window());
        QCOMPARE(actions, expected);

        QStringList keys = actions.values();
        // Commands without a shortcut are left out before the duplicate check.
        keys.removeAll(QString());
        // A set of the keys as big as the list means no key appears twice.
        QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
        for (const char *arrow : {"Left", "Right", "Up", "Down"})
            QVERIFY(!keys.contains(QStringLiteral("Ctrl+Alt+") + QLatin1String(arrow)));
    }

    // Keys pressed in the main window, or "in Settings" in the settings window in front of it, reach the
    // coordinator and the queue. A row "on X" is typed through the X server, whose Ctrl+Shift+. on a US
    // keymap is ">" with Ctrl and Shift: Qt must not find it ambiguous.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // Each value is the observe() text: route name, paused count, queue visibility, link
        // field.
        QTest::addColumn<QString>("after"); // see observe() below

        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << ctrl << "Home, 0 paused, queue hidden, ''";
        QTest::newRow("Ctrl+6") << int(Qt::Key_6) << ctrl << "Downloads, 0 paused, queue hidden, ''";
        // Pause All pauses the single queued task and leaves the route on Settings.
        QTest::newRow("Ctrl+Shift+.") << int(Qt::Key_Period) << ctrlShift << "Settings, 1 paused, queue hidden, ''";
        QTest::newRow("Ctrl+Shift+. on X")
            << int(Qt::Key_Period) << ctrlShift << "Settings, 1 paused, queue hidden, ''";
        QTest::newRow("Ctrl+Alt+Q") << int(Qt::Key_Q) << (ctrl | Qt::AltModifier)
                                    << "Settings, 0 paused, queue shown, ''";
        // Paste Link & Fetch puts the clipboard's one link, set in keys(), into the field and goes
        // to Downloads.
        QTest::newRow("Ctrl+Shift+V") << int(Qt::Key_V) << ctrlShift
                                      << "Downloads, 0 paused, queue hidden, 'http://127.0.0.1:9/a.mp4'";
        QTest::newRow("Ctrl+Shift+. in Settings")
            << int(Qt::Key_Period) << ctrlShift << "Settings, 1 paused, queue hidden, ''";
        QTest::newRow("Ctrl+N in Settings") << int(Qt::Key_N) << ctrl << "Downloads, 0 paused, queue hidden, ''";
        QTest::newRow("Ctrl+Alt+Q in Settings")
            << int(Qt::Key_Q) << (ctrl | Qt::AltModifier) << "Settings, 0 paused, queue shown, ''";
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, after);
        // The data tag's suffix picks how the key is delivered.
        const bool onX = QByteArray(QTest::currentDataTag()).endsWith(" on X");
        if (onX && QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("typed through an X server");
        TestApp test;
        QVERIFY(test.app.start());
        AppState &state = test.app.state();
        test.app.shell().showMainWindow();
        // The window must be active for key clicks to reach its shortcuts.
        QVERIFY(QTest::qWaitForWindowActive(test.window()));
        // The tools are missing, so the one task stays queued until Pause All.
        state.downloads().enqueue(
            TestRequests::defaultRequest(QStringLiteral("http://127.0.0.1:9/b.mp4"), test.env.root()));
        // The link for the Ctrl+Shift+V rows.
        QGuiApplication::clipboard()->setText(QStringLiteral("http://127.0.0.1:9/a.mp4"));
        // Settings is the baseline, so any navigation a key causes shows in observe().
        state.setRoute(Route{Route::Kind::Settings, {}});
        const auto observe = [&state] {
            return QStringLiteral("%1, %2 paused, queue %3, '%4'")
                .arg(routeName(state.route().kind))
                .arg(countWithStatus(state.downloads(), TaskStatus::Paused))
                .arg(state.showQueue() ? QStringLiteral("shown") : QStringLiteral("hidden"), state.urlText());
        };
        QCOMPARE(observe(), QStringLiteral("Settings, 0 paused, queue hidden, ''"));

        if (onX) {
            // Events sent through the X server arrive asynchronously, hence the retrying
            // comparison.
            pressOnX(test.window(), key, modifiers);
            QTRY_COMPARE(observe(), after);
            return;
        }
        QWindow *target = test.window();
        if (QByteArray(QTest::currentDataTag()).endsWith(" in Settings")) {
            // Ctrl+, opens the settings window, which the main window exposes as "settingsWindow";
            // the rows "in Settings" then type there.
            QTest::keyClick(test.window(), Qt::Key_Comma, Qt::ControlModifier);
            target = test.window()->property("settingsWindow").value<QWindow *>();
            QVERIFY(target && QTest::qWaitForWindowActive(target));
        }
        // New Download brings the main window forward.
        if (target != test.window() && key == Qt::Key_N &&
            QGuiApplication::platformName() == QLatin1String("offscreen"))
            QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QCOMPARE(observe(), after);
        if (target != test.window())
            target->close();
    }

    // File → Settings… opens the settings window, and brings the open one forward rather than a second.
    void settingsWindow()
    {
        TestApp test;
        QVERIFY(test.app.start());
        test.app.shell().showMainWindow();
        QVERIFY(QTest::qWaitForWindowActive(test.window()));
        // Counts visible top-level windows titled "Settings", so a second window would show as a
        // second match.
        const auto settingsWindows = [] {
            QList<QWindow *> found;
            for (QWindow *window : QGuiApplication::topLevelWindows()) {
                if (window->isVisible() && window->title() == QLatin1String("Settings"))
                    found.append(window);
            }
            return found;
        };
        QVERIFY(settingsWindows().isEmpty());
        QTest::keyClick(test.window(), Qt::Key_Comma, Qt::ControlModifier);
        QCOMPARE(settingsWindows().size(), 1);
        QWindow *settings = settingsWindows().constFirst();
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        QCOMPARE(settings->size(), QSize(560, 460));

        // Makes the main window active again so the second Ctrl+, comes from it while the settings
        // window is still open.
        test.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(test.window()));
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
        QTest::keyClick(test.window(), Qt::Key_Comma, Qt::ControlModifier);
        // The open window is brought forward and no second one is made.
        QCOMPARE(settingsWindows(), QList<QWindow *>{settings});
        settings->close();
        // Closing may hide the window only later, hence the retry.
        QTRY_VERIFY(settingsWindows().isEmpty());
    }
};

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
