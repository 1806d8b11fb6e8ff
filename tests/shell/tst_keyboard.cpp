#include "FakeCatalog.h"
#include "FakeYtDlp.h"
#include "PlayerRig.h"
#include "QmlHarness.h"
#include "TestApp.h"
#include "TestLibrary.h"
#include "TestRequests.h"
#include "core/Json.h"
#include "core/LogManager.h"
#include "core/SettingsStore.h"
#include "engine/DownloadTask.h"
#include "shell/QuitDialog.h"
#include "ui/KeyboardAccess.h"
#include "ui/downloader/HistoryViewModel.h"
#include "ui/downloader/LogSheetModel.h"
#include "ui/downloader/SetupViewModel.h"
#include "ui/root/CommandController.h"
#include "ui/root/RootViewModel.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {
QString focused(QQuickWindow *window)
{
    const QQuickItem *item = window->activeFocusItem();
    return item ? item->objectName() : QString();
}

// Presses Tab (Shift+Tab with `back`) until the keyboard is on an item whose name starts with
// `name`; the names passed on the way when it never gets there.
QStringList tabTo(QQuickWindow *window, const QString &name, bool back = false)
{
    QStringList passed;
    for (int press = 0; press < 60; ++press) {
        QTest::keyClick(window, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        if (focused(window).startsWith(name))
            return {};
        passed.append(window->activeFocusItem()
                          ? QString::fromLatin1(window->activeFocusItem()->metaObject()->className()) +
                                QLatin1Char(':') + focused(window)
                          : QStringLiteral("nothing"));
    }
    return passed;
}

// The accent outline on `item` is shown.
bool ringShown(const QQuickItem *item)
{
    for (const QQuickItem *child : item->findChildren<QQuickItem *>()) {
        if (QString::fromLatin1(child->metaObject()->className()).startsWith(QLatin1String("FocusRing")))
            return child->isVisible();
    }
    return false;
}

// What a screen reader reads for the control with the keyboard (offscreen, with no bridge to one, its
// object name); empty when the keyboard is on the window, a panel or anything else that is not a
// shown Tab stop.
QString controlName(QQuickWindow *window)
{
    QQuickItem *item = window->activeFocusItem();
    if (!item || !item->isVisible() || !item->activeFocusOnTab())
        return {};
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
    return face ? face->text(QAccessible::Name) : item->objectName();
}

// The shown item named `name` in the window's scene (list rows are no QObject children).
QQuickItem *shownIn(QQuickItem *item, const QString &name)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = shownIn(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *shown(QQuickWindow *window, const char *name)
{
    return shownIn(window->contentItem(), QLatin1String(name));
}

// The names a screen reader reads for the item with the keyboard and those Tab (or `key`) goes on to.
QStringList reached(QWindow *window, int key = Qt::Key_Tab)
{
    QStringList names;
    QList<QQuickItem *> seen;
    for (QQuickItem *item; (item = qobject_cast<QQuickWindow *>(window)->activeFocusItem()) && !seen.contains(item);
         QTest::keyClick(window, Qt::Key(key))) {
        seen.append(item);
        // A spin box's keyboard is in its text, which its box names.
        for (QQuickItem *named : {item, item->parentItem()}) {
            if (QAccessibleInterface *face = named ? QAccessible::queryAccessibleInterface(named) : nullptr)
                names.append(face->text(QAccessible::Name));
        }
    }
    return names;
}

// The application with three search results for "lofi" and a playlist of two songs, its window
// active, its shell shown.
struct KeyboardApp
{
    KeyboardApp()
    {
        if (!test.app.start() || !test.finishSetup())
            return;
        catalog().listings.insert(QStringLiteral("search lofi"),
                                  {QList<Track>{PlayerRig::track(1), PlayerRig::track(2), PlayerRig::track(3)}});
        playlist = test.app.state().library().createPlaylist(QStringLiteral("Road Songs"),
                                                             {PlayerRig::track(4), PlayerRig::track(5)});
        window = test.window();
        window->show();
        window->requestActivate();
        ready = QTest::qWaitForWindowActive(window);
    }

    [[nodiscard]] FakeCatalog &catalog() { return static_cast<FakeCatalog &>(test.app.state().catalog()); }

    TestApp test;
    Playlist playlist;
    QQuickWindow *window = nullptr;
    bool ready = false;
};
// The menu named `name`, or the one its loader holds, is open.
bool menuOpen(QQuickWindow *window, const char *name)
{
    QObject *menu = window->findChild<QObject *>(QLatin1String(name));
    if (menu && menu->property("item").isValid())
        menu = menu->property("item").value<QObject *>();
    return menu && menu->property("opened").toBool();
}

// Two paused tasks, "First" and "Second", and two finished downloads, the newest a failed one.
void fillDownloads(KeyboardApp &app)
{
    AppState &state = app.test.app.state();
    const QString folder = app.test.env.root() + QStringLiteral("/Downloads");
    for (const QString &title : {QStringLiteral("First"), QStringLiteral("Second")}) {
        DownloadOptions options = TestRequests::defaultRequest(QStringLiteral("http://127.0.0.1:9/") + title, folder);
        options.title = title;
        state.downloads().pause(state.downloads().enqueue(options));
    }
    for (const QString &name : {QStringLiteral("walk"), QStringLiteral("talk")}) {
        DownloadTask task(TestRequests::defaultRequest(QStringLiteral("https://media.test/") + name, folder));
        task.setStatus(name == u"talk" ? TaskStatus::Failed : TaskStatus::Completed);
        state.history().record(task);
    }
}

// What a screen reader calls the open menu named `name`.
QString menuName(QQuickWindow *window, const char *name)
{
    const auto *menu = window->findChild<QObject *>(QLatin1String(name));
    QQuickItem *content = menu ? menu->property("contentItem").value<QQuickItem *>() : nullptr;
    QAccessibleInterface *face = content ? QAccessible::queryAccessibleInterface(content->parentItem()) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

// Every pointer handler of the interface (file, kind, number among that kind there), the keys that
// do the same on the focused item, and the test that presses them. A hover handler only follows the
// pointer; what it shows must show under the keyboard too (no "hover-only" control or mark).
struct PointerKey
{
    const char *handler;
    const char *keys;
    const char *test;
};
const PointerKey pointerKeys[] = {
    {"Root.qml DropArea 1", "Ctrl+Shift+V", "tst_commands::keys"},
    {"components/FolderChooser.qml TapHandler 1", "Down, Return", "tst_gallery::settings"},
    {"components/FolderChooser.qml TapHandler 2", "Ctrl+Space", "tst_gallery::settings"},
    {"downloader/HistoryRow.qml MouseArea 1", "Space, Shift+F10", "tst_keyboard::keyboardOnly"},
    {"downloader/LogSheet.qml MouseArea 1", "Return", "tst_theme::returnClicks"}, // Copy, for a selection
    {"downloader/TaskRow.qml MouseArea 1", "Menu", "tst_keyboard::keyboardOnly"},
    {"music/Card.qml MouseArea 1", "Return, Menu", "tst_musicscreens::songCardMenu"},
    {"music/CardArt.qml HoverHandler 1", "Tab", "tst_keyboard::tabOrder"}, // lit by the keyboard on its card
    {"music/GenreTile.qml MouseArea 1", "Return", "tst_keyboard::keyboardOnly"},
    // A status, not a control: what its tooltip says is its name.
    {"music/HomeView.qml HoverHandler 1", "", "tst_keyboard::accessibilityTree"},
    {"music/HomeView.qml hover-only 1", "", "tst_keyboard::accessibilityTree"},
    {"music/MenuBarPlayer.qml TapHandler 1", "Return", "tst_keyboard::editingByKeys"},
    {"music/MenuBarQueueRow.qml TapHandler 1", "Return", "tst_keyboard::editingByKeys"},
    {"music/MoodTile.qml MouseArea 1", "Return", "tst_keyboard::keyboardOnly"},
    {"music/PlayerBar.qml TapHandler 1", "Return", "tst_keyboard::keyboardOnly"},
    {"music/QueuePanel.qml DragHandler 1", "Menu, Up, Down", "tst_keyboard::editingByKeys"},
    {"music/QueueRow.qml HoverHandler 1", "Tab", "tst_keyboard::editingByKeys"}, // shows its remove button
    {"music/QueueRow.qml TapHandler 1", "Return", "tst_playerviews::queuePanelByPointerAndKeyboard"},
    {"music/QueueRow.qml no-focus 1", "Delete", "tst_keyboard::editingByKeys"},
    {"music/SearchChip.qml MouseArea 1", "Return", "tst_keyboard::keyboardOnly"}, // as a genre tile, both ShelfItems
    {"music/SegmentedHeader.qml MouseArea 1", "Right", "tst_keyboard::keyboardOnly"},
    {"music/Shelf.qml WheelHandler 1", "End", "tst_musicscreens::shelfWheel"},
    {"music/Sidebar.qml MouseArea 1", "Down, Space", "tst_keyboard::keyboardOnly"},
    {"music/TrackListScreen.qml DragHandler 1", "Menu, Up", "tst_keyboard::editingByKeys"},
    {"music/TrackRow.qml HoverHandler 1", "Tab", "tst_keyboard::editingByKeys"}, // lights its buttons
    {"music/TrackRow.qml TapHandler 1", "Return", "tst_keyboard::keyboardOnly"},
    {"music/TrackRow.qml TapHandler 2", "Menu", "tst_keyboard::keyboardOnly"},
    {"music/TrackRow.qml no-focus 1", "Menu", "tst_keyboard::editingByKeys"}, // "Add to Liked Songs"
    {"music/TrackRow.qml no-focus 2", "Menu", "tst_keyboard::editingByKeys"},
};

// The pointer handlers of the QML files under `folder`, named as in pointerKeys, with what only the
// pointer shows (a control or a tooltip shown on hover but not on focus) and buttons that refuse
// the keyboard.
QStringList pointerHandlers(const QString &folder)
{
    static const QRegularExpression handler(QStringLiteral("^\\s*(MouseArea|TapHandler|DragHandler|WheelHandler|"
                                                           "PointHandler|PinchHandler|DropArea|HoverHandler)\\s*\\{"));
    static const QRegularExpression hoverOnly(
        QStringLiteral("^\\s*(ToolTip\\.)?(visible|opacity)\\s*:(?!.*(activeFocus|visualFocus)).*\\b(hovered|hover|"
                       "containsMouse)\\b"));
    static const QRegularExpression noFocus(QStringLiteral("^\\s*focusPolicy\\s*:\\s*Qt\\.NoFocus\\b"));
    QStringList found;
    for (QDirIterator it(folder, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        QHash<QString, int> counts;
        for (const QString &line :
             file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n') : QStringList()) {
            const QRegularExpressionMatch match = handler.match(line);
            const QString kind = match.hasMatch()                   ? match.captured(1)
                                 : hoverOnly.match(line).hasMatch() ? QStringLiteral("hover-only")
                                 : noFocus.match(line).hasMatch()   ? QStringLiteral("no-focus")
                                                                    : QString();
            if (!kind.isEmpty())
                found.append(
                    QStringLiteral("%1 %2 %3")
                        .arg(QDir(folder).relativeFilePath(file.fileName()), kind, QString::number(++counts[kind])));
        }
    }
    return found;
}

// Every text of the interface that reports a state, a result or an error (its file and the property
// it reads, as reportingTexts names them) and how a screen reader meets it: "status" and "alert"
// are spoken as they show or change, "heading" is a screen's title, "text" a line read within its
// row, "described" the name or description of the control around it.
struct ReportingText
{
    const char *text;
    const char *role;
};
const ReportingText reportingTextRoles[] = {
    {"components/FolderChooser.qml error", "alert"},
    {"downloader/ComponentRow.qml detail", "status"},
    {"downloader/DiagnosticsScreen.qml detail", "status"},
    {"downloader/DownloadForm.qml title", "status"},
    {"downloader/DownloadScreen.qml failure", "alert"},
    {"downloader/DownloadScreen.qml loadingText", "status"},
    {"downloader/HistoryRow.qml detail", "text"},
    {"downloader/HistoryRow.qml statusText", "described"},
    {"downloader/SetupScreen.qml current", "status"},
    {"downloader/SetupScreen.qml percentText", "status"},
    // The row's progress: read with the row, not spoken at each tick.
    {"downloader/TaskRow.qml statusLine", "text"},
    {"downloader/TaskRow.qml statusText", "described"},
    {"music/EmptyState.qml message", "status"},
    {"music/ExploreView.qml trendingMessage", "alert"},
    {"music/MenuBarPlayer.qml errorMessage", "alert"},
    {"music/MenuBarPlayer.qml statusText", "status"},
    {"music/MenuBarPlayer.qml title", "status"},
    {"music/NamePromptSheet.qml title", "heading"},
    {"music/NowPlayingView.qml title", "status"},
    {"music/PlayerBar.qml statusText", "described"},
    {"music/PlayerBar.qml title", "described"},
    {"music/SearchFailedFace.qml message", "alert"},
    {"music/SearchLoadingFace.qml notice", "status"},
    {"music/SearchResultsHeader.qml count", "status"},
    {"music/SearchResultsHeader.qml title", "heading"},
    {"music/SongListHeader.qml detail", "status"},
    {"music/SongListHeader.qml emptyMessage", "status"},
    {"music/SongListHeader.qml title", "heading"},
};

// The texts (Text, Label, TextEdit) of the QML files under `folder` whose text reads a status, a
// step, a count, a message, an error or a view model's title (the song playing, the fetched media),
// as "file property role", the role as in reportingTextRoles, "none" for a text a reader misses.
QStringList reportingTexts(const QString &folder)
{
    static const QRegularExpression start(QStringLiteral("^\\s*(Text|Label|TextEdit)\\s*\\{"));
    static const QRegularExpression binding(QStringLiteral("^\\s*text\\s*:"));
    static const QRegularExpression reported(
        QStringLiteral("\\.(?:model\\.(title)|(status\\w*|current|percent\\w*|loading\\w*|\\w*[mM]essage|\\w*[eE]rror|"
                       "failure|notice|count|detail))\\b"));
    static const QRegularExpression role(QStringLiteral("^\\s*Accessible\\.role\\s*:\\s*Accessible\\.(\\w+)"));
    static const QHash<QString, QString> roles{{QStringLiteral("StatusBar"), QStringLiteral("status")},
                                               {QStringLiteral("AlertMessage"), QStringLiteral("alert")},
                                               {QStringLiteral("Heading"), QStringLiteral("heading")},
                                               {QStringLiteral("StaticText"), QStringLiteral("text")}};
    QStringList found;
    for (QDirIterator it(folder, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        const QString source = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        // The text's own lines, not those of items inside it.
        qsizetype depth = 0;
        qsizetype text = -1;
        QStringList read;
        QString kind;
        for (const QString &line : source.split(u'\n')) {
            if (text < 0 && start.match(line).hasMatch()) {
                text = depth;
                read.clear();
                kind = QStringLiteral("none");
            } else if (text >= 0 && depth == text + 1) {
                for (auto match = reported.globalMatch(line); binding.match(line).hasMatch() && match.hasNext();) {
                    const QRegularExpressionMatch property = match.next();
                    read.append(property.captured(1) + property.captured(2));
                }
                if (const QRegularExpressionMatch given = role.match(line); given.hasMatch())
                    kind = roles.value(given.captured(1), given.captured(1));
            }
            depth += line.count(u'{') - line.count(u'}');
            if (text < 0 || depth > text)
                continue;
            for (const QString &property : std::as_const(read)) {
                const bool described =
                    kind == u"none" &&
                    source.contains(QRegularExpression(
                        QStringLiteral("Accessible\\.(name|description)\\s*:.*\\b%1\\b").arg(property)));
                found.append(QStringLiteral("%1 %2 %3")
                                 .arg(QDir(folder).relativeFilePath(file.fileName()), property,
                                      described ? QStringLiteral("described") : kind));
            }
            text = -1;
        }
    }
    return found;
}

// Why what has the keyboard of `window` is no control a screen reader names: the window itself, a
// label, a panel, a list with no row, something hidden; empty when it is one.
QString restingFault(QQuickWindow *window)
{
    QQuickItem *item = window->activeFocusItem();
    if (!item || item == window->contentItem())
        return QStringLiteral("nothing has the keyboard");
    QString what = QString::fromLatin1(item->metaObject()->className()) + u':' + item->objectName();
    for (const QQuickItem *around = item->parentItem(); around && item->objectName().isEmpty();
         around = around->parentItem()) {
        if (!around->objectName().isEmpty()) {
            what += QStringLiteral(" in ") + around->objectName();
            break;
        }
    }
    if (!item->isVisible() || !item->isEnabled())
        return what + QStringLiteral(" is hidden or disabled");
    // A row of a list that is one Tab stop holds it as the list's current row.
    bool row = false;
    for (const QQuickItem *around = item->parentItem(); around && !row; around = around->parentItem())
        row = around->activeFocusOnTab() && around->property("currentItem").value<QQuickItem *>() == item;
    const bool field = item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
    // A list holds it itself only when it is read whole (a log, a folder's list), by its name.
    const QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
    const bool list = item->inherits("QQuickItemView") && (!face || face->text(QAccessible::Name).isEmpty());
    if (list || !(item->activeFocusOnTab() || field || row || KeyboardAccess::inPopup(item)))
        return what + QStringLiteral(" is no control");
    // Offscreen, with no bridge to a screen reader, Qt Quick's buttons are read by their object name.
    static const QList<QAccessible::Role> labels{QAccessible::StaticText, QAccessible::Heading,   QAccessible::Pane,
                                                 QAccessible::Grouping,   QAccessible::Separator, QAccessible::Window};
    if (face && labels.contains(face->role()))
        return what + QStringLiteral(" reads as a label or panel");
    QString name = face ? face->text(QAccessible::Name) : QString();
    if (!QAccessible::isActive() && name.isEmpty())
        name = item->property("text").toString() + item->objectName();
    if (name.trimmed().isEmpty())
        return what + QStringLiteral(" has no name");
    return {};
}

// Why the control with the keyboard of `window` is not whole in sight: part of it lies outside the
// window, or outside what shows of a scrolling or clipping area around it.
QString sightFault(QQuickWindow *window)
{
    QQuickItem *item = window->activeFocusItem();
    if (!item || item == window->contentItem())
        return {};
    const QRectF place = item->mapRectToScene(item->boundingRect());
    QRectF seen(QPointF(0, 0), window->size());
    for (const QQuickItem *around = item->parentItem(); around; around = around->parentItem()) {
        if (around->clip() || around->inherits("QQuickFlickable"))
            seen &= around->mapRectToScene(around->boundingRect());
    }
    // Half a point of rounding.
    if (seen.adjusted(-0.5, -0.5, 0.5, 0.5).contains(place))
        return {};
    const auto text = [](const QRectF &rect) {
        return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    };
    return focused(window) + QStringLiteral(" at ") + text(place) + QStringLiteral(" out of sight of ") + text(seen);
}

// The region of the music window that `item` lies in: the content area or the queue panel; none for
// anything else.
const QQuickItem *areaOf(const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item->objectName() == u"contentArea" || item->objectName() == u"queueArea")
            return item;
    }
    return nullptr;
}

// Why the keyboard is not where it should be after an action in `window`: restingFault, out of
// sight, out of `area` (the region of what was pressed, unless the press closed it; a new page's
// search is the top bar's field), or a menu command that no longer answers its key (Toggle
// Shuffle, pressed twice to leave things as they were).
QString afterAction(QQuickWindow *window, PlayerManager &player, const QQuickItem *area = nullptr)
{
    if (QString fault = restingFault(window); !fault.isEmpty())
        return fault;
    if (QString fault = sightFault(window); !fault.isEmpty())
        return fault;
    const QQuickItem *now = window->activeFocusItem();
    if (area && area->isEnabled() && !KeyboardAccess::inPopup(now) && areaOf(now) != area &&
        !(area->objectName() == u"contentArea" && now->objectName() == u"searchInput"))
        return QStringLiteral("the keyboard left the ") + area->objectName() + QStringLiteral(" for ") +
               focused(window);
    for (int press = 0; press < 2; ++press) {
        const bool shuffled = player.shuffle();
        QTest::keySequence(window, QKeySequence(QStringLiteral("Ctrl+Alt+S")));
        if (player.shuffle() == shuffled)
            return QStringLiteral("Ctrl+Alt+S does nothing with the keyboard on ") + focused(window);
    }
    return {};
}

// A page or face of the music window, as the narrow walk of the gallery shows them: its name, how it
// is brought up, and an item it shows once it is up.
struct KeyFace
{
    const char *name;
    std::function<void(KeyboardApp &)> show;
    const char *shows;
    // The window it lies in once shown; none for the music window.
    std::function<QQuickWindow *(KeyboardApp &)> window = {};
};
QList<KeyFace> keyFaces()
{
    using Kind = Route::Kind;
    const auto route = [](const Route &to) {
        return [to](KeyboardApp &app) {
            app.test.app.state().setShowNowPlaying(false);
            app.test.app.state().setRoute(to);
        };
    };
    const auto downloads = [](SidebarItem segment) {
        return [segment](KeyboardApp &app) {
            AppState &state = app.test.app.state();
            state.setShowNowPlaying(false);
            state.setSelection(segment);
            state.setRoute({Kind::Downloads, {}});
        };
    };
    // The settings page on a tab of Preferences, or (`tab` -1) on Diagnostics, chosen by a click.
    const auto settings = [](int tab) {
        return [tab](KeyboardApp &app) {
            app.test.app.state().setShowNowPlaying(false);
            app.test.app.state().setRoute({Kind::Settings, {}});
            const QQuickItem *segment = shown(app.window, tab < 0 ? "segment1" : "segment0");
            if (segment && !segment->property("lit").toBool())
                QTest::mouseClick(app.window, Qt::LeftButton, {},
                                  segment->mapToScene(segment->boundingRect().center()).toPoint());
            if (QQuickItem *tabs = tab < 0 ? nullptr : shown(app.window, "settingsTabs"))
                tabs->setProperty("currentIndex", tab);
        };
    };
    return {
        {"home", route({Kind::Home, {}}), "routeScreen"},
        {"explore", route({Kind::Explore, {}}), "mood:Chill"},
        {"playlists", route({Kind::Playlists, {}}), "playlistGrid"},
        {"playlist",
         [route](KeyboardApp &app) {
             // Made again after its Delete.
             LibraryStore &library = app.test.app.state().library();
             if (!library.playlist(app.playlist.id))
                 app.playlist = library.createPlaylist(app.playlist.name, app.playlist.tracks);
             route(Route::playlist(app.playlist.id))(app);
         },
         "songList"},
        {"liked", route({Kind::Liked, {}}), "routeScreen"},
        {"recent", route({Kind::Recent, {}}), "routeScreen"},
        {"downloaded", route({Kind::LibraryDownloads, {}}), "routeScreen"},
        {"search-songs",
         [route](KeyboardApp &app) {
             AppState &state = app.test.app.state();
             if (state.route().kind != Kind::Search)
                 state.search().submit(QStringLiteral("lofi"), &state.player());
             route({Kind::Search, {}})(app);
         },
         "resultsList"},
        {"now-playing", [](KeyboardApp &app) { app.test.app.state().setShowNowPlaying(true); }, "closeButton"},
        {"downloads-active", downloads(SidebarItem::Queue), "downloadsHeader"},
        {"downloads-finished", downloads(SidebarItem::History), "downloadsHeader"},
        {"downloads-from-link",
         [downloads](KeyboardApp &app) {
             // With a text to clear (no link: nothing is fetched).
             if (app.test.app.state().urlText().isEmpty())
                 app.test.app.state().setUrlText(QStringLiteral("Mix"));
             downloads(SidebarItem::Download)(app);
         },
         "linkField"},
        {"settings-music", settings(0), "tab:Music"},
        {"settings-general", settings(1), "tab:General"},
        {"settings-formats", settings(2), "tab:Formats"},
        {"settings-network", settings(3), "tab:Network"},
        {"settings-tools", settings(4), "tab:Tools"},
        {"settings-diagnostics", settings(-1), "settingsHeader"},
        {"settings-window",
         [](KeyboardApp &app) {
             if (auto *open = app.window->property("settingsWindow").value<QWindow *>())
                 return open->requestActivate();
             QTest::keySequence(app.window, QKeySequence(Qt::CTRL | Qt::Key_Comma));
         },
         "tab:Music", [](KeyboardApp &app) { return app.window->property("settingsWindow").value<QQuickWindow *>(); }},
        {"mini-player",
         [](KeyboardApp &app) {
             if (QWindow *open = app.test.app.tray().miniPlayer())
                 open->requestActivate();
             else
                 app.test.model<CommandController>("commands")->openMiniPlayer();
             // With its queue open, so its rows are pressed too.
             auto *mini = qobject_cast<QQuickWindow *>(app.test.app.tray().miniPlayer());
             if (mini && !shown(mini, "queueRows") && !shown(mini, "queueEmpty"))
                 QMetaObject::invokeMethod(mini->findChild<QObject *>(QStringLiteral("queueDisclosure")), "activate");
         },
         "queueDisclosure",
         [](KeyboardApp &app) { return qobject_cast<QQuickWindow *>(app.test.app.tray().miniPlayer()); }},
    };
}

// What has the keyboard after a control of a face is pressed, where that is one control.
const std::pair<const char *, const char *> keyboardAfter[] = {
    {"downloads-from-link clearButton", "linkField"},
};

// The button that confirms the sheet or dialog open in `window`.
QQuickItem *confirming(QQuickWindow *window)
{
    for (const char *name : {"commitButton", "chooseButton", "confirmClear"}) {
        if (QQuickItem *button = shown(window, name))
            return button;
    }
    return nullptr;
}

// The key that works `control` and what it changes: Space ticks a check box, the arrows move a slider
// or a stepper (whose keyboard is in its text) towards the end it is not at, Delete takes a row
// out, Return clicks anything else; the item and property the key changes, where it changes one.
std::tuple<Qt::Key, QQuickItem *, const char *> keyFor(QQuickItem *control)
{
    QQuickItem *box = control->parentItem();
    if (box && box->inherits("QQuickSpinBox"))
        return {box->property("value").toDouble() < box->property("to").toDouble() ? Qt::Key_Up : Qt::Key_Down, box,
                "value"};
    if (control->inherits("QQuickSlider"))
        return {control->property("value").toDouble() < control->property("to").toDouble() ? Qt::Key_Right
                                                                                           : Qt::Key_Left,
                control, "value"};
    if (control->inherits("QQuickCheckBox") || control->inherits("QQuickSwitch"))
        return {Qt::Key_Space, control, "checked"};
    if (control->metaObject()->indexOfMethod("removeItem()") >= 0)
        return {Qt::Key_Delete, nullptr, nullptr};
    return {Qt::Key_Return, nullptr, nullptr};
}

} // namespace

// The music window with the keyboard alone, and as a screen reader reads it over AT-SPI.
class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QmlHarness::prepareApplication(); }
    void init() { QmlHarness::failOnWarnings(); }

    // From start: a search, a song of its results played, its menu, a playlist opened from
    // Playlists, the volume, and Now Playing opened and closed.
    void keyboardOnly()
    {
        KeyboardApp app;
        QVERIFY(app.ready);
        AppState &state = app.test.app.state();
        QQuickWindow *window = app.window;

        QCOMPARE(tabTo(window, QStringLiteral("searchInput")), QStringList());
        for (const char key : {'l', 'o', 'f', 'i'})
            QTest::keyClick(window, key);
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(state.route(), (Route{Route::Kind::Search, {}}));
        QTRY_VERIFY(shown(window, "trackRow2"));
        QCOMPARE(tabTo(window, QStringLiteral("trackRow")), QStringList());
        QCOMPARE(focused(window), QStringLiteral("trackRow0"));
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(focused(window), QStringLiteral("trackRow1"));
        QVERIFY(ringShown(window->activeFocusItem()));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(state.player().current());
        QCOMPARE(state.player().current()->id, PlayerRig::track(2).id);
        QCOMPARE(state.player().queue().size(), 3);

        // The menu opens at the row, the keyboard in it; Escape gives the keyboard back to the row.
        QTest::keyClick(window, Qt::Key_Menu);
        QQuickItem *row = window->activeFocusItem();
        QObject *menu = window->findChild<QObject *>(QStringLiteral("trackMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        const double rowBottom = row->mapToScene(QPointF(0, row->height())).y();
        const double menuTop =
            menu->property("parent").value<QQuickItem *>()->mapToScene(QPointF(0, menu->property("y").toReal())).y();
        // Below the row, or above it where the window ends too soon.
        const double menuBottom = menuTop + menu->property("height").toReal();
        QVERIFY2(qAbs(menuTop - rowBottom) < 40 || qAbs(menuBottom - rowBottom) < 40,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(menuTop).arg(menuBottom).arg(rowBottom)));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!window->findChild<QObject *>(QStringLiteral("trackMenu")));
        QCOMPARE(focused(window), QStringLiteral("trackRow1"));

        // "New Playlist…" of the menu's playlists leaves the keyboard in the name sheet's field; Tab
        // goes on to Cancel and Create; Escape, or Create, gives the keyboard back to the row.
        const auto newPlaylist = [window] {
            QTest::keyClick(window, Qt::Key_Menu);
            QTRY_VERIFY(window->findChild<QObject *>(QStringLiteral("trackMenu")));
            for (const char *entry : {"entry:playlists", "entry:newPlaylist"}) {
                for (int down = 0; down < 12 && focused(window) != QLatin1String(entry); ++down)
                    QTest::keyClick(window, Qt::Key_Down);
                QCOMPARE(focused(window), QLatin1String(entry));
                QTest::keyClick(window, Qt::Key_Right);
            }
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_COMPARE(focused(window), QStringLiteral("nameField"));
        };
        newPlaylist();
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(focused(window), QStringLiteral("trackRow1"));
        newPlaylist();
        for (const char key : {'M', 'i', 'x'})
            QTest::keyClick(window, key);
        for (const char *stop : {"cancelButton", "commitButton", "nameField", "cancelButton", "commitButton"}) {
            QTest::keyClick(window, Qt::Key_Tab);
            QCOMPARE(focused(window), QLatin1String(stop));
        }
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(state.library().playlists().size(), 2);
        QTRY_COMPARE(focused(window), QStringLiteral("trackRow1"));
        QVERIFY(ringShown(window->activeFocusItem()));

        // The sidebar takes the keyboard on the route's entry; the arrows pass its headers.
        QCOMPARE(tabTo(window, QStringLiteral("sidebar:"), true), QStringList());
        QCOMPARE(focused(window), QStringLiteral("sidebar:search"));
        for (int down = 0; down < 4; ++down)
            QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(focused(window), QStringLiteral("sidebar:playlists"));
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(state.route(), (Route{Route::Kind::Playlists, {}}));
        QTRY_VERIFY(shown(window, "playlistGrid"));
        QCOMPARE(tabTo(window, QStringLiteral("card:")), QStringList());
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(state.route(), Route::playlist(app.playlist.id));
        // The page shown takes the keyboard on its first control.
        QTRY_COMPARE(focused(window), QStringLiteral("play"));

        const double volume = state.player().volume();
        QCOMPARE(tabTo(window, QStringLiteral("volumeSlider")), QStringList());
        QTest::keyClick(window, Qt::Key_Left);
        QTest::keyClick(window, Qt::Key_Left);
        QCOMPARE(qRound(state.player().volume() * 100), qRound(volume * 100) - 10);

        QCOMPARE(tabTo(window, QStringLiteral("nowPlayingGroup"), true), QStringList());
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(state.showNowPlaying());
        QTRY_VERIFY(shown(window, "upNextList"));
        // Now Playing takes the keyboard on its close button; Escape gives it back to what opened it.
        QCOMPARE(focused(window), QStringLiteral("closeButton"));
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!state.showNowPlaying());
        QTRY_COMPARE(focused(window), QStringLiteral("nowPlayingGroup"));

        // Go ▸ Search selects the old query, so that typing replaces it.
        QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_2));
        QCOMPARE(focused(window), QStringLiteral("searchInput"));
        QCOMPARE(window->activeFocusItem()->property("selectedText").toString(), QStringLiteral("lofi"));

        // The top bar's menus, opened by Return on their first entry and named, closed by Escape give
        // the keyboard back to their buttons.
        for (const auto &[button, menu] :
             {std::pair{"outputPicker", "outputMenu"}, {"overflowMenuButton", "overflowMenu"}}) {
            QCOMPARE(tabTo(window, QLatin1String(button)), QStringList());
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_VERIFY(window->activeFocusItem() && window->activeFocusItem()->inherits("QQuickMenuItem"));
            QVERIFY(!menuName(window, menu).isEmpty());
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_COMPARE(focused(window), QLatin1String(button));
        }

        // A genre tile opens its search, whose page has no control while the search runs: the
        // keyboard waits in the page, not in the queue panel beside it, and then takes its first.
        FakeCatalog &catalog = app.catalog();
        state.setRoute({Route::Kind::Home, {}});
        state.setShowQueue(true);
        QTRY_VERIFY(shown(window, "searchForMusic"));
        catalog.holding = true;
        QCOMPARE(tabTo(window, QStringLiteral("genre:")), QStringList());
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(state.route().kind == Route::Kind::Search);
        QTRY_VERIFY(catalog.heldCount() > 0);
        QTest::qWait(200);
        const QQuickItem *content = shown(window, "contentArea");
        QVERIFY(content->isAncestorOf(window->activeFocusItem()));
        catalog.holding = false;
        catalog.release();
        QTRY_VERIFY(!controlName(window).isEmpty());
        QVERIFY(content->isAncestorOf(window->activeFocusItem()));
        state.setShowQueue(false);
        // A mood tile of Explore starts its station.
        state.setRoute({Route::Kind::Explore, {}});
        QTRY_VERIFY(shown(window, "mood:Chill"));
        const qsizetype calls = catalog.calls.size();
        QCOMPARE(tabTo(window, QStringLiteral("mood:")), QStringList());
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(catalog.calls.size() > calls);

        // A menu of the menu bar closed by Escape opens again with one click on its title.
        QObject *fileMenu = window->findChild<QObject *>(QStringLiteral("fileMenu"));
        QQuickItem *fileTitle = nullptr;
        for (QQuickItem *candidate : window->findChildren<QQuickItem *>())
            fileTitle = candidate->property("menu").value<QObject *>() == fileMenu ? candidate : fileTitle;
        QVERIFY(fileTitle);
        const QPoint title = fileTitle->mapToScene(QPointF(fileTitle->width() / 2, fileTitle->height() / 2)).toPoint();
        QTest::mouseMove(window, title);
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(window, Qt::LeftButton, {}, title);
            QTRY_VERIFY(fileMenu->property("opened").toBool());
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_VERIFY(!fileMenu->property("visible").toBool());
        }
        // Opened by its mnemonic, a menu starts on its first entry.
        QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(fileMenu->property("opened").toBool());
        QCOMPARE(fileMenu->property("currentIndex").toInt(), 0);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!fileMenu->property("visible").toBool());
        // Read in their drawn order (a screen reader meets a list's items in the order of its children),
        // in their own words.
        QVERIFY(QMetaObject::invokeMethod(fileMenu, "open"));
        QTRY_VERIFY(fileMenu->property("opened").toBool());
        QStringList entries;
        const auto *list = fileMenu->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *entry : list->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (!entry->inherits("QQuickMenuItem"))
                continue;
            // Offscreen, with no bridge to a screen reader, the label as drawn.
            const QAccessibleInterface *face = QAccessible::queryAccessibleInterface(entry);
            entries.append(face ? face->text(QAccessible::Name) : entry->property("shownText").toString());
        }
        QCOMPARE(entries.mid(0, 4), (QStringList{QStringLiteral("New Download"), QStringLiteral("Paste Link & Fetch"),
                                                 QStringLiteral("Mini Player"), QStringLiteral("Settings…")}));
        QTest::keyClick(window, Qt::Key_Escape);

        // The downloader: the segments one stop whose arrows switch; the task rows one stop, a row's
        // menu; the history rows, their selection, menu and log.
        fillDownloads(app);
        auto *history = app.test.model<HistoryViewModel>("history");
        state.setRoute({Route::Kind::Downloads, {}});
        QTRY_VERIFY(shown(window, "taskRow1"));
        QCOMPARE(tabTo(window, QStringLiteral("segments")), QStringList());
        QCOMPARE(tabTo(window, QStringLiteral("taskRow")), QStringList());
        QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(tabTo(window, QStringLiteral("searchInput")).filter(QStringLiteral("taskRow")), QStringList());
        QCOMPARE(tabTo(window, QStringLiteral("taskRow1"), true), QStringList());
        QTest::keyClick(window, Qt::Key_Menu);
        QTRY_VERIFY(menuOpen(window, "taskMenu"));
        // Opened by a key, a menu starts on its first entry.
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(state.downloads().tasks().first()->options().title, QStringLiteral("Second"));
        QCOMPARE(tabTo(window, QStringLiteral("segments"), true), QStringList());
        QTest::keyClick(window, Qt::Key_Right);
        QTRY_VERIFY(shown(window, "historyRow1"));
        QCOMPARE(tabTo(window, QStringLiteral("historyRow")), QStringList());
        QTest::keySequence(window, QKeySequence(QStringLiteral("Space, Down, Shift+Space")));
        QCOMPARE(history->selectedCount(), 2);
        QTest::keySequence(window, QKeySequence(QStringLiteral("Ctrl+Space")));
        QCOMPARE(history->selectedCount(), 1);
        QTest::keySequence(window, QKeySequence(QStringLiteral("Up, Shift+F10")));
        QTRY_VERIFY(menuOpen(window, "historyMenu"));
        QTest::keySequence(window, QKeySequence(QStringLiteral("Down, Return")));
        QTRY_COMPARE(focused(window), QStringLiteral("historyRow0"));
        const QUuid logged = state.history().items().first().id;
        QList<std::pair<QUuid, QString>> lines;
        for (int line = 0; line < 200; ++line)
            lines.append({logged, QStringLiteral("Line %1").arg(line)});
        LogManager::appendToTasks(lines);
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(history->logTask(), Json::uuidText(logged));

        // The log is a stop of the Tab chain that the keys scroll.
        QTRY_VERIFY(app.test.model<LogSheetModel>("logSheet")->text().contains(QLatin1String("Line 199")));
        const QStringList passed = tabTo(window, QStringLiteral("logBlocks"));
        QVERIFY2(passed.isEmpty(), qPrintable(passed.join(QLatin1String(", "))));
        const QQuickItem *log = window->activeFocusItem();
        const auto at = [log](const char *edge) { return log->property(edge).toBool(); };
        QVERIFY(at("atYBeginning"));
        QTest::keyClick(window, Qt::Key_Down);
        QVERIFY(!at("atYBeginning"));
        QTest::keyClick(window, Qt::Key_End);
        QTRY_VERIFY(at("atYEnd"));
        QTest::keyClick(window, Qt::Key_PageUp);
        QVERIFY(!at("atYEnd") && !at("atYBeginning"));
        QTest::keyClick(window, Qt::Key_Home);
        QTRY_VERIFY(at("atYBeginning"));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(focused(window), QStringLiteral("historyRow0"));

        // Remove Selected takes itself out of reach; "Clear all history?" left by Escape or by Return on
        // Cancel, its default.
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(tabTo(window, QStringLiteral("removeSelected"), true), QStringList());
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(state.history().items().size(), 1);
        QTRY_VERIFY(!controlName(window).isEmpty());
        for (const char *leave : {"Escape", "Return"}) {
            QCOMPARE(tabTo(window, QStringLiteral("clearHistory")), QStringList());
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_VERIFY(menuOpen(window, "clearDialog"));
            QTest::keySequence(window, QKeySequence(QString::fromLatin1(leave)));
            QTRY_COMPARE(focused(window), QStringLiteral("clearHistory"));
        }
        QCOMPARE(state.history().items().size(), 1);

        // Right onto "From Link" leaves the keyboard on the segments, which stay the same objects; Tab
        // goes on to the link field. The form added to the queue gives the keyboard back to the field.
        QCOMPARE(tabTo(window, QStringLiteral("segments"), true), QStringList());
        QQuickItem *fromLink = shown(window, "segment2");
        QTest::keyClick(window, Qt::Key_Right);
        QTRY_VERIFY(shown(window, "linkField"));
        QCOMPARE(focused(window), QStringLiteral("segments"));
        QCOMPARE(shown(window, "segment2"), fromLink);
        QVERIFY(fromLink->property("lit").toBool());
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(focused(window), QStringLiteral("linkField"));
        QFile video(QStringLiteral(MORVANE_TEST_DATA_DIR "/downloadform/video.json"));
        QVERIFY(video.open(QIODevice::ReadOnly));
        FakeYtDlp(app.test.env).answer(video.readAll());
        for (const char key : QByteArrayLiteral("https://media.test/video"))
            QTest::keyClick(window, key);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shown(window, "enqueueButton"), 30000);
        QCOMPARE(tabTo(window, QStringLiteral("enqueueButton")), QStringList());
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(state.downloads().tasks().size(), 3);
        QTRY_COMPARE(focused(window), QStringLiteral("linkField"));

        // The quit dialog, opened twice, has Quit with its ring each time; Escape gives the keyboard back.
        QuitDialog quit(app.test.app.shell());
        for (int opening = 0; opening < 2; ++opening) {
            if (QGuiApplication::platformName() == QLatin1String("offscreen"))
                QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
            quit.ask();
            QTRY_COMPARE(focused(window), QStringLiteral("confirmQuit"));
            QVERIFY(window->activeFocusItem()->property("visualFocus").toBool());
            QTest::keyClick(window, opening ? Qt::Key_Escape : Qt::Key_Tab);
            if (!opening)
                QTest::keyClick(window, Qt::Key_Escape);
            QTRY_COMPARE(focused(window), QStringLiteral("linkField"));
        }
    }

    // The queue and a playlist edited by keys alone, every action leaving the keyboard on a row. In
    // the queue panel Delete takes the focused row out, and its menu, opened on its first entry and
    // named by its song, with Up going round to the last, moves the row and removes it; a
    // playlist's song menu moves the song, and Home and End go to the first and last song; the Mini
    // Player's rows take Tab and Return.
    void editingByKeys()
    {
        KeyboardApp app;
        QVERIFY(app.ready);
        AppState &state = app.test.app.state();
        PlayerManager &player = state.player();
        // Off the window, so no menu opens under the pointer and takes its entry as current.
        QCursor::setPos(app.window->screen()->geometry().bottomRight());
        player.play(PlayerRig::tracks(7).mid(1), 0, false);
        QTRY_VERIFY(player.current());
        // Types `keys`; then the songs of the queue (or the playlist) are numbered `songs`, and
        // `item` has the keyboard.
        const auto type = [&](const char *keys, const char *songs, const char *item, bool queue = true) {
            QTest::keySequence(app.window, QKeySequence(QString::fromLatin1(keys)));
            QList<Track> tracks = state.library().playlist(app.playlist.id)->tracks;
            if (queue) {
                tracks.clear();
                for (const QueueItem &entry : player.queue())
                    tracks.append(entry.track);
            }
            QStringList numbers;
            for (const Track &track : tracks)
                numbers.append(track.title.mid(5)); // "Song 3"
            QCOMPARE(numbers.join(u' '), QString::fromLatin1(songs));
            QTRY_COMPARE(focused(app.window), QString::fromLatin1(item));
        };
        state.setShowQueue(true);
        QTRY_VERIFY(shown(app.window, "upcomingList"));
        QCOMPARE(tabTo(app.window, QStringLiteral("queueRow:")), QStringList());
        QVERIFY(shown(app.window, "removeButton"));
        type("Delete", "1 3 4 5 6", "queueRow:Song 3");
        type("Menu", "1 3 4 5 6", "entry:remove");
        QCOMPARE(menuName(app.window, "queueRowMenu"), QStringLiteral("Song 3"));
        type("Up", "1 3 4 5 6", "entry:down");
        type("Return", "1 4 3 5 6", "queueRow:Song 3");
        type("Menu, Down, Return", "1 3 4 5 6", "queueRow:Song 3");
        type("Menu, Return", "1 4 5 6", "queueRow:Song 4");

        state.setRoute(Route::playlist(app.playlist.id)); // songs 4 and 5
        QTRY_VERIFY(shown(app.window, "trackRow1"));
        QCOMPARE(tabTo(app.window, QStringLiteral("trackRow")), QStringList());
        type("End", "4 5", "trackRow1", false);
        type("Home, Menu", "4 5", "entry:play", false);
        QCOMPARE(menuName(app.window, "trackMenu"), QStringLiteral("Song 4"));
        type("Up, Up, Return", "5 4", "trackRow1", false); // Move Down, the last entry but one
        type("Menu", "5 4", "entry:play", false);
        type("Up, Up", "5 4", "entry:up", false);
        type("Return", "4 5", "trackRow0", false);

        app.test.model<CommandController>("commands")->openMiniPlayer();
        auto *mini = qobject_cast<QQuickWindow *>(app.test.app.tray().miniPlayer());
        QVERIFY(mini && QTest::qWaitForWindowActive(mini));
        QCOMPARE(tabTo(mini, QStringLiteral("queueDisclosure")), QStringList());
        QTest::keyClick(mini, Qt::Key_Return);
        QCOMPARE(tabTo(mini, QStringLiteral("miniRow:Song 5")), QStringList());
        QTest::keyClick(mini, Qt::Key_Return);
        QTRY_COMPARE(player.current()->title, QStringLiteral("Song 5"));
        // The rows it plays from are rebuilt: the keyboard stays on one of them.
        QTRY_COMPARE(restingFault(mini), QString());
    }

    // On every page and face, the Mini Player and the settings window, each control Tab reaches is
    // pressed by its key (keyFor), and what a sheet or dialog it opens confirms: the keyboard stays
    // on a named control in sight, in the region of what was pressed, and the menus' keys still
    // answer. Every control Tab reaches lies whole in sight, also when the page was scrolled to its
    // end first (by End, and by the wheel). So does a click on each segment and tab with the
    // keyboard in the page.
    void everyControlPressed()
    {
        KeyboardApp app;
        QVERIFY(app.ready);
        AppState &state = app.test.app.state();
        PlayerManager &player = state.player();
        QCursor::setPos(app.window->screen()->geometry().bottomRight());
        app.window->resize(1020, 660);
        fillDownloads(app);
        for (const Track &track : PlayerRig::tracks(4))
            state.library().toggleLike(track);
        player.play(PlayerRig::tracks(8), 0, false);
        QTRY_VERIFY(player.current());
        // Songs of four bands played over the last days, some of them also months ago, and one left
        // half way: a Home long enough that its list only estimates the length of the shelves it
        // has not made.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QList<Track> played;
        for (int n = 0; n < 13; ++n)
            played.append(Track{TestLibrary::idOf(n), QStringLiteral("Tune %1").arg(n),
                                QStringLiteral("Band %1").arg(n % 4), 200, std::nullopt, std::nullopt});
        state.library().registerTracks(played);
        for (int n = 0; n < 12; ++n) {
            for (const int days : n < 8 ? QList{n, n + 1, n + 2} : QList{90 + n, 100 + n})
                state.library().record(PlayEvent{played[n].id, now.addDays(-days), 200, 200, true, false});
        }
        state.library().record(PlayEvent{played[12].id, now, 30, 200, false, false});
        QTRY_VERIFY_WITH_TIMEOUT(state.engine().sections().size() > 6, 10000);
        state.setShowQueue(true);
        int pressed = 0;
        QStringList faults;
        const auto fault = [&faults](const QString &text) {
            if (!faults.contains(text))
                faults.append(text);
        };
        for (const KeyFace &face : keyFaces()) {
            QQuickWindow *window = app.window;
            const QQuickItem *content = nullptr;
            // How the page was brought up, for the faults found on the way.
            QString from = QStringLiteral(" from the top");
            // The Tab chain from the window's first stop (the search field) round to it, of what is
            // still there once it is walked (a list may rebuild its rows meanwhile), and of that what
            // `keep` takes. Each stop reached lies whole in sight.
            const auto chain = [&](const auto &keep) {
                face.show(app);
                window = face.window ? face.window(app) : app.window;
                QList<QPointer<QQuickItem>> stops;
                if (!window || !QTest::qWaitForWindowActive(window) ||
                    !QTest::qWaitFor([&] { return shown(window, face.shows); }))
                    return std::optional<QList<QQuickItem *>>();
                content = face.window ? window->contentItem() : shown(window, "contentArea");
                QQuickItem *first =
                    face.window ? window->contentItem()->nextItemInFocusChain(true) : shown(window, "searchInput");
                first->forceActiveFocus(Qt::TabFocusReason);
                stops.append(first);
                for (QTest::keyClick(window, Qt::Key_Tab);
                     stops.size() < 200 && !stops.contains(window->activeFocusItem());
                     QTest::keyClick(window, Qt::Key_Tab)) {
                    stops.append(window->activeFocusItem());
                    if (QString sight; !QTest::qWaitFor([&] { return (sight = sightFault(window)).isEmpty(); }, 500))
                        fault(QString::fromLatin1(face.name) + from + QStringLiteral(", Tab: ") + sight);
                }
                QList<QQuickItem *> kept;
                for (QQuickItem *stop : std::as_const(stops)) {
                    if (stop && keep(stop))
                        kept.append(stop);
                }
                return std::optional(kept);
            };
            // The shell's own controls (top bar, sidebar, queue panel, player bar) once, on the first page.
            const auto inWalk = [&](const QQuickItem *item) {
                return face.name == std::string_view("home") || content->isAncestorOf(item);
            };
            const auto inPage = [&](const QQuickItem *item) { return content->isAncestorOf(item); };
            for (int index = 0;; ++index) {
                const auto walked = chain(inWalk);
                QVERIFY2(walked, face.name);
                const QList<QQuickItem *> &stops = *walked;
                if (index >= stops.size())
                    break;
                const QPointer<QQuickItem> control = stops[index];
                const QString name = QString::fromLatin1(face.name) + u' ' + control->objectName();
                // Left alone: what opens the file manager, what quits, and Download, whose queued
                // songs' pictures come from nowhere here (a picture that fails to load prints a warning).
                if (QStringList{QStringLiteral("revealTools"), QStringLiteral("appLog"), QStringLiteral("download"),
                                QStringLiteral("downloadAction"), QStringLiteral("downloadButton"),
                                QStringLiteral("quitButton")}
                        .contains(control->objectName()))
                    continue;
                for (int tab = 0; tab < 200 && window->activeFocusItem() != control; ++tab)
                    QTest::keyClick(window, Qt::Key_Tab);
                // A control Tab no longer reaches (its list rebuilt meanwhile) is not pressed: the key
                // would go to whatever holds the keyboard instead.
                if (!control || window->activeFocusItem() != control)
                    continue;
                const auto [key, changed, property] = keyFor(control);
                const QVariant before = changed ? changed->property(property) : QVariant();
                const QQuickItem *area = areaOf(control);
                // The music window that "Open Morvane" brings forward is shown already.
                if (control->objectName() == u"openMainButton" &&
                    QGuiApplication::platformName() == QLatin1String("offscreen"))
                    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
                const QPointer<QQuickItem> list = control->parentItem() ? control->parentItem()->parentItem() : nullptr;
                QTest::keyClick(window, key);
                ++pressed;
                // Delete goes on with the row that takes the keyboard, down to the list's last.
                for (int row = 0; key == Qt::Key_Delete && row < 12; ++row) {
                    QTest::qWait(1);
                    const QQuickItem *now = window->activeFocusItem();
                    if (!now || !now->parentItem() || now->parentItem()->parentItem() != list)
                        break;
                    QTest::keyClick(window, key);
                }
                if (changed && changed->property(property) == before)
                    fault(name + QStringLiteral(": its key changes nothing"));
                // What the press opened (a menu, a sheet, a dialog, a window) holds the keyboard on a
                // control too; a sheet or dialog is confirmed, anything else closed by Escape.
                for (int closing = 0; closing < 3; ++closing) {
                    auto *front = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow());
                    QTest::qWait(1);
                    if (front && front != window) {
                        if (!QTest::qWaitFor([&] { return restingFault(front).isEmpty(); }, 1000))
                            fault(name + QStringLiteral(", in its window: ") + restingFault(front));
                        // The music window that the Mini Player brought forward stays open.
                        if (front != app.window)
                            front->close();
                        window->requestActivate();
                        QVERIFY(QTest::qWaitForWindowActive(window));
                        continue;
                    }
                    if (!window->activeFocusItem() || !KeyboardAccess::inPopup(window->activeFocusItem()))
                        break;
                    if (!QTest::qWaitFor([&] { return restingFault(window).isEmpty(); }, 1000))
                        fault(name + QStringLiteral(", in what it opened: ") + restingFault(window));
                    if (QQuickItem *confirm = confirming(window); confirm && closing == 0) {
                        // A name to confirm, where the field starts empty.
                        if (window->activeFocusItem()->inherits("QQuickTextInput") &&
                            window->activeFocusItem()->property("text").toString().isEmpty())
                            for (const char key : {'M', 'i', 'x'})
                                QTest::keyClick(window, key);
                        if (tabTo(window, confirm->objectName()).isEmpty()) {
                            QTest::keyClick(window, Qt::Key_Return);
                            ++pressed;
                            continue;
                        }
                        fault(name + QStringLiteral(": Tab reaches no ") + confirm->objectName());
                    }
                    QTest::keyClick(window, Qt::Key_Escape);
                }
                QString after;
                if (!QTest::qWaitFor([&] { return (after = afterAction(window, player, area)).isEmpty(); }, 1000))
                    fault(name + QStringLiteral(": ") + after);
                for (const auto &[pressedName, holder] : keyboardAfter) {
                    if (name == QLatin1String(pressedName) && focused(window) != QLatin1String(holder))
                        fault(name + QStringLiteral(": the keyboard is on ") + focused(window));
                }
            }
            // From the page scrolled to its end by End (on its first row, else its last control) and
            // by the wheel, the Tab chain round the window (checked for sight as it goes).
            for (const bool wheel : {false, true}) {
                from = wheel ? QStringLiteral(" after the wheel") : QStringLiteral(" after End");
                const QList<QQuickItem *> stops = chain(inPage).value_or(QList<QQuickItem *>());
                if (stops.isEmpty())
                    break;
                if (wheel) {
                    // Notch after notch until the page no longer moves (each burst flicks it for a while).
                    const QPointF at = content->mapToScene(QPointF(content->width() / 2, content->height() / 2));
                    const auto place = [&] {
                        qreal sum = 0;
                        for (const QQuickItem *item : content->findChildren<QQuickItem *>())
                            sum += item->property("contentY").toReal();
                        return sum;
                    };
                    for (qreal was = -1; was != place();) {
                        was = place();
                        for (int notch = 0; notch < 5; ++notch) {
                            QWheelEvent event(at, window->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {},
                                              Qt::NoScrollPhase, false);
                            QCoreApplication::sendEvent(window, &event);
                        }
                        QVERIFY(QTest::qWaitFor([&] {
                            const QList<QQuickItem *> items = content->findChildren<QQuickItem *>();
                            return std::none_of(items.begin(), items.end(), [](const QQuickItem *item) {
                                return item->property("moving").toBool();
                            });
                        }));
                    }
                } else {
                    const auto row = std::find_if(stops.begin(), stops.end(), [](const QQuickItem *stop) {
                        const QQuickItem *list = stop->parentItem() ? stop->parentItem()->parentItem() : nullptr;
                        return list && list->property("keyNavigationEnabled").toBool() &&
                               list->property("orientation").toInt() == Qt::Vertical;
                    });
                    (row != stops.end() ? *row : stops.last())->forceActiveFocus(Qt::TabFocusReason);
                    QTest::keyClick(window, Qt::Key_End);
                }
                chain(inWalk);
            }
            // A click on each segment and tab, the keyboard on the page's last control.
            from = QStringLiteral(" from the top");
            for (const char *kind : {"segment", "tab:"}) {
                for (int index = 0;; ++index) {
                    const QList<QQuickItem *> stops = chain(inPage).value_or(QList<QQuickItem *>());
                    QList<QQuickItem *> targets;
                    for (QQuickItem *item : window->contentItem()->findChildren<QQuickItem *>()) {
                        if (item->isVisible() && item->objectName().startsWith(QLatin1String(kind)))
                            targets.append(item);
                    }
                    if (index >= targets.size() || stops.isEmpty())
                        break;
                    stops.last()->forceActiveFocus(Qt::TabFocusReason);
                    const QQuickItem *target = targets[index];
                    const QString name =
                        QString::fromLatin1(face.name) + QStringLiteral(" click ") + target->objectName();
                    QTest::mouseClick(window, Qt::LeftButton, {},
                                      target->mapToScene(target->boundingRect().center()).toPoint());
                    ++pressed;
                    QString after;
                    if (!QTest::qWaitFor([&] { return (after = afterAction(window, player)).isEmpty(); }, 1000))
                        fault(name + QStringLiteral(": ") + after);
                }
            }
        }
        qInfo("%d controls pressed", pressed);
        for (const QString &line : std::as_const(faults))
            qInfo("%s", qPrintable(line));
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + QStringLiteral(" faults")));
    }

    // Each pointer handler of the interface has its row in pointerKeys: a handler added without a
    // key, or a row left after its handler went, fails.
    void everyPointerActionHasItsKey()
    {
        QStringList rows;
        for (const PointerKey &row : pointerKeys)
            rows.append(QLatin1String(row.handler));
        QStringList handlers = pointerHandlers(QStringLiteral(MORVANE_UI_SOURCE_DIR));
        handlers.sort();
        rows.sort();
        QCOMPARE(handlers, rows);
    }

    // Each text that reports a state, a result or an error is read: none without a role, each with
    // its row in reportingTextRoles, and no row left after its text went.
    void everyReportingTextIsRead()
    {
        QStringList rows;
        for (const ReportingText &row : reportingTextRoles)
            rows.append(QLatin1String(row.text) + u' ' + QLatin1String(row.role));
        QStringList texts = reportingTexts(QStringLiteral(MORVANE_UI_SOURCE_DIR));
        const QStringList unread = texts.filter(QRegularExpression(QStringLiteral(" none$")));
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u'\n')));
        texts.sort();
        rows.sort();
        QCOMPARE(texts, rows);
    }

    // Tab from the sidebar through the page to the player bar, twice: the same stops both times, in
    // the order they are drawn (a list's buttons before its rows, a page's footer after its
    // shelves), and under Now Playing none of the page's.
    void tabOrder_data()
    {
        QTest::addColumn<QString>("stops");
        QTest::newRow("home") << "playNonStop card: genre: searchForMusic";
        QTest::newRow("search") << "play shuffle startRadio trackRow0";
        QTest::newRow("playlists") << "newPlaylist importPlaylist card:";
        QTest::newRow("playlists, none") << "newPlaylist importPlaylist";
        QTest::newRow("playlist") << "play shuffle download rename delete trackRow0";
        QTest::newRow("nowPlaying") << "closeButton shuffleButton repeatButton nonStopAction";
    }
    void tabOrder()
    {
        const QString screen = QString::fromLatin1(QTest::currentDataTag());
        QFETCH(QString, stops);
        KeyboardApp app;
        QVERIFY(app.ready);
        AppState &state = app.test.app.state();
        QQuickWindow *window = app.window;
        QTRY_VERIFY(shown(window, "searchForMusic"));
        if (screen == QLatin1String("search")) {
            state.setRoute({Route::Kind::Search, {}});
            state.search().submit(QStringLiteral("lofi"), &state.player());
            QTRY_VERIFY(shown(window, "trackRow2"));
        } else if (screen.startsWith(QLatin1String("playlists"))) {
            if (screen.endsWith(QLatin1String("none")))
                state.library().deletePlaylist(app.playlist.id);
            state.setRoute({Route::Kind::Playlists, {}});
            QTRY_VERIFY(shown(window, "playlistGrid"));
        } else if (screen != QLatin1String("home")) {
            state.setRoute(Route::playlist(app.playlist.id));
            QTRY_VERIFY(shown(window, "trackRow1"));
            state.setShowNowPlaying(screen == QLatin1String("nowPlaying"));
            QTRY_COMPARE(!shown(window, "trackRow1"), state.showNowPlaying());
        }
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(tabTo(window, QStringLiteral("sidebar:")), QStringList());
            QStringList passed;
            for (QTest::keyClick(window, Qt::Key_Tab);
                 focused(window) != QLatin1String("nowPlayingGroup") && passed.size() < 20;
                 QTest::keyClick(window, Qt::Key_Tab))
                passed.append(focused(window));
            QCOMPARE(passed.join(u' ').replace(QRegularExpression(QStringLiteral(":\\S+")), QStringLiteral(":")),
                     stops);
        }
    }

    // No shown button, slider, field or row without a name, and no menu with its mnemonic mark, on
    // Home, search results, a playlist, Now Playing, and the downloader with its menus. Texts that
    // report a state, a result or an error are read with their role: on the setup screen, after a
    // search with no results or a failed fetch, for the fetched media and in the Mini Player.
    void accessibilityTree()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the AT-SPI bridge is the X11 platform's");
        // The test's bus starts no installed service: the accessibility bus is started here, and the
        // application, watching for it, joins it.
        QProcess bus;
        bus.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
        QVERIFY(bus.waitForStarted());
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")));
        const auto stopBus = qScopeGuard([&bus] {
            bus.terminate();
            bus.waitForFinished();
        });
        // With a window's title, each shown control of that window must also be among `reach`. What
        // a reader reads beyond names (alerts, rows, pickers, fields, disabled controls, lines) goes
        // to `read`.
        QStringList read;
        const auto check = [&](const char *screen, int least, const char *window = nullptr,
                               const QStringList &reach = {}) {
            QProcess walk;
            walk.start(QStringLiteral(MORVANE_TEST_DATA_DIR "/../shell/atspi-unnamed"),
                       QStringList{QString::number(QCoreApplication::applicationPid())} +
                           (window ? QStringList{QString::fromUtf8(window)} : QStringList()));
            // The walk asks this process over the bus: its events must go on being served.
            QVERIFY2(QTest::qWaitFor([&] { return walk.state() == QProcess::NotRunning; }, 120000), screen);
            const QStringList lines = QString::fromUtf8(walk.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            QVERIFY2(walk.exitCode() == 0 && !lines.isEmpty(),
                     qPrintable(lines.join(u'\n') + QString::fromUtf8(walk.readAllStandardError())));
            QVERIFY2(lines.first().section(u' ', 1).toInt() >= least,
                     qPrintable(QString::fromLatin1(screen) + lines.first()));
            static const QRegularExpression readLine(QStringLiteral(
                "^(alert|notification|menu|row|status|heading|picker|field|disabled|line|hidden|focused) "));
            read = lines.mid(1).filter(readLine);
            QStringList faults = lines.mid(1);
            faults.removeIf([&](const QString &line) {
                return readLine.match(line).hasMatch() ||
                       (line.startsWith(QLatin1String("control ")) && reach.contains(line.mid(8)));
            });
            QVERIFY2(faults.isEmpty(), qPrintable(QString::fromUtf8(screen) + u'\n' + faults.join(u'\n')));
        };
        // The lines a reader must read, QVERIFY-ing each.
        const auto reads = [&read](const QStringList &lines) {
            for (const QString &line : lines)
                QVERIFY2(read.contains(line), qPrintable(line + u'\n' + read.join(u'\n')));
        };
        // The setup screen while yt-dlp downloads slowly, and after the failed install (the local
        // mirror serves no other tool): its title, step, tool rows and failure.
        {
            TestApp setup;
            setup.mirror.sendSlowly(8, 250);
            setup.mirror.serveYtdlp(setup.mirror.fakeYtdlp(QStringLiteral("2026.08.19")));
            QVERIFY(setup.app.start());
            setup.window()->show();
            const auto *steps = setup.model<SetupViewModel>("setup");
            QTRY_VERIFY_WITH_TIMEOUT(steps->rows().first().progress > 0, 60000);
            check("the setup screen installing", 0);
            QTRY_VERIFY_WITH_TIMEOUT(steps->failed(), 120000);
            check("the setup screen", 1);
            QStringList lines{QStringLiteral("heading Setting up Morvane"),
                              QStringLiteral("status ") + steps->current(),
                              QStringLiteral("alert Some components couldn’t be installed. Check your internet "
                                             "connection and try again.")};
            for (const ComponentRowPresentation &row : steps->rows())
                lines.append(QStringLiteral("status ") + row.name + QStringLiteral(": ") + row.detail);
            reads(lines);
        }
        KeyboardApp app;
        QVERIFY(app.ready);
        AppState &state = app.test.app.state();
        // Of the rows in the tree, shown or not, those named in `names`, in the order read.
        const auto rows = [&read](const QStringList &names) {
            QStringList found;
            for (const QString &line : read) {
                const QString name = line.section(u' ', 1);
                if ((line.startsWith(QLatin1String("row ")) || line.startsWith(QLatin1String("hidden "))) &&
                    names.contains(name))
                    found.append(name);
            }
            return found;
        };
        // Home while discovery runs from a song played, the catalogue holding its answers back.
        const Track seed = PlayerRig::track(4);
        state.library().record(PlayEvent{seed.id, QDateTime::currentDateTimeUtc(), 60, std::nullopt, true, false});
        FakeCatalog &catalog = app.catalog();
        catalog.holding = true;
        state.engine().discover();
        QTRY_VERIFY(state.engine().isDiscovering());
        QTRY_VERIFY(shown(app.window, "discovering"));
        // Each window opens with the keyboard on a control.
        const QRegularExpression focusedLine(QStringLiteral("^focused \\S"));
        check("Home", 25);
        QVERIFY(!read.filter(focusedLine).isEmpty());
        for (const char *line : {"disabled Previous", "disabled Next", "status Finding new music for you…"})
            QVERIFY2(read.contains(QString::fromUtf8(line)), line);
        catalog.holding = false;
        catalog.release();
        const QList<Track> songs = PlayerRig::tracks(10).mid(6);
        state.player().play(songs, 0, false);
        QTRY_VERIFY(state.player().current());

        state.setRoute({Route::Kind::Search, {}});
        state.search().submit(QStringLiteral("lofi"), &state.player());
        QTRY_VERIFY(shown(app.window, "trackRow2"));
        check("Search results", 30);
        state.search().submit(QStringLiteral("nothing"), &state.player());
        QTRY_VERIFY(shown(app.window, "failedFace"));
        check("no results", 20);
        reads({QStringLiteral("alert No results for \u201Cnothing\u201D.")});

        state.setRoute(Route::playlist(app.playlist.id));
        QTRY_VERIFY(shown(app.window, "trackRow1"));
        check("a playlist", 28);

        state.setShowNowPlaying(true);
        QTRY_VERIFY(shown(app.window, "closeButton"));
        check("Now Playing", 30);

        state.setShowNowPlaying(false);
        fillDownloads(app);
        state.setRoute({Route::Kind::Downloads, {}});
        for (const auto &[segment, row, menu, least] :
             {std::tuple{SidebarItem::Queue, "taskRow1", "taskMenu", 44},
              std::tuple{SidebarItem::History, "historyRow0", "historyMenu", 39}}) {
            state.setSelection(segment);
            QTRY_VERIFY(shown(app.window, row));
            check(row, least);
            QVERIFY(QMetaObject::invokeMethod(shown(app.window, row), "openMenu"));
            QTRY_VERIFY(menuOpen(app.window, menu));
            check(menu, least + 4);
            const QString named = QStringLiteral("menu ") + shown(app.window, row)->property("title").toString();
            QVERIFY2(read.contains(named), qPrintable(named));
            QTest::keyClick(app.window, Qt::Key_Escape);
        }
        QObject *fileMenu = app.window->findChild<QObject *>(QStringLiteral("fileMenu"));
        QVERIFY(QMetaObject::invokeMethod(fileMenu, "open"));
        QTRY_VERIFY(fileMenu->property("opened").toBool());
        check("the File menu", 40);
        QTest::keyClick(app.window, Qt::Key_Escape);

        // Rows read in the order drawn after a move, and no row taken out left in the tree: of the
        // queue, the queue panel beside it, the history and the sidebar's playlists; the log sheet's lines.
        DownloadManager &downloads = state.downloads();
        DownloadOptions third = TestRequests::defaultRequest(QStringLiteral("http://127.0.0.1:9/Third"),
                                                             app.test.env.root() + QStringLiteral("/Downloads"));
        third.title = QStringLiteral("Third");
        downloads.pause(downloads.enqueue(third));
        state.setSelection(SidebarItem::Queue);
        state.setShowQueue(true);
        QTRY_VERIFY(shown(app.window, "taskRow2"));
        QTRY_VERIFY(shown(app.window, "queueRow:Song 9"));
        downloads.moveUp(downloads.tasks().at(1));
        downloads.remove(downloads.tasks().at(2));
        state.player().moveQueue({3}, 1);
        state.player().removeFromQueue(state.player().queue().at(2));
        state.library().deletePlaylist(app.playlist.id);
        check("rows moved and removed", 44);
        QCOMPARE(read.filter(app.playlist.name), QStringList());
        const QStringList tasks{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")};
        QCOMPARE(rows(tasks), (QStringList{QStringLiteral("Second"), QStringLiteral("First")}));
        const QStringList upcoming{QStringLiteral("Song 7"), QStringLiteral("Song 8"), QStringLiteral("Song 9")};
        QCOMPARE(rows(upcoming), (QStringList{upcoming[2], upcoming[1]}));

        auto *history = app.test.model<HistoryViewModel>("history");
        const QList<HistoryItem> entries = state.history().items();
        state.setSelection(SidebarItem::History);
        QTRY_VERIFY(shown(app.window, "historyRow1"));
        history->click(Json::uuidText(entries[0].id));
        history->removeSelected();
        state.player().clearUpcoming();
        LogManager::appendToTasks({{entries[1].id, QStringLiteral("Fetching the page")},
                                   {entries[1].id, QStringLiteral("Writing the file")}});
        history->trigger(Json::uuidText(entries[1].id), QStringLiteral("showLog"));
        QTRY_VERIFY(app.test.model<LogSheetModel>("logSheet")->text().contains(QLatin1String("Writing the file")));
        check("history after Remove Selected, the panel after Clear, the log", 20);
        QCOMPARE(rows({entries[0].title, entries[1].title}), QStringList{entries[1].title});
        QCOMPARE(rows(upcoming), QStringList());
        QVERIFY(read.contains(QLatin1String("disabled Remove Selected")));
        QCOMPARE(
            read.filter(QRegularExpression(QStringLiteral("^line .*(Fetching the page|Writing the file)$"))).size(), 2);
        QTest::keyClick(app.window, Qt::Key_Escape);

        // A fetch failed; the banner and the toast while shown; the fetched media's title, the form's
        // pickers and fields by their labels.
        const FakeYtDlp fetcher(app.test.env);
        fetcher.answer({}, "ERROR: Unable to download webpage: <urlopen error timed out>\n", 1);
        state.setSelection(SidebarItem::Download);
        state.setUrlText(QStringLiteral("https://media.example/gone"));
        QTRY_VERIFY_WITH_TIMEOUT(shown(app.window, "failureText"), 30000);
        check("a failed fetch", 20);
        const QString failure = shown(app.window, "failureText")->property("text").toString();
        QVERIFY2(failure.startsWith(QLatin1String("Network problem.")), qPrintable(failure));
        reads({QStringLiteral("alert ") + failure});
        SettingsStore::set(QStringLiteral("writeSubs"), true);
        QFile video(QStringLiteral(MORVANE_TEST_DATA_DIR "/downloadform/video.json"));
        QVERIFY(video.open(QIODevice::ReadOnly));
        fetcher.answer(video.readAll());
        const Track broken = PlayerRig::track(10);
        catalog.answers.insert(broken.id, MusicError{QStringLiteral("The stream ended early.")});
        state.player().play(broken);
        state.setToast(QStringLiteral("Added to the queue"));
        app.test.model<RootViewModel>("root")->findChild<QTimer *>(QStringLiteral("toastTimer"))->stop();
        state.setSelection(SidebarItem::Download);
        state.setUrlText(QStringLiteral("https://media.example/watch"));
        QTRY_VERIFY_WITH_TIMEOUT(shown(app.window, "subLangs"), 30000);
        QTRY_VERIFY(!state.player().errorMessage().isEmpty());
        check("From Link", 34);
        reads({QStringLiteral("alert ") + state.player().errorMessage(),
               QStringLiteral("notification Added to the queue"),
               QStringLiteral("status ") + shown(app.window, "mediaTitle")->property("text").toString(),
               QStringLiteral("picker Container"), QStringLiteral("field Languages (e.g. en.*,de)")});
        state.setToast(std::nullopt);
        state.setPreset(Preset::Custom);
        NamePrompt prompt;
        prompt.title = QStringLiteral("New Playlist");
        prompt.action = QStringLiteral("Create");
        state.setNamePrompt(prompt);
        QTRY_COMPARE(focused(app.window), QStringLiteral("nameField"));
        check("Advanced Formats and the name sheet", 34);
        for (const char *line : {"picker Video", "picker Audio", "field Name"})
            QVERIFY2(read.contains(QLatin1String(line)), line);
        state.setNamePrompt(std::nullopt);
        state.setPreset(Preset::Audio);
        QTRY_VERIFY(shown(app.window, "audioFormatRow"));
        check("Audio Only", 30);
        QVERIFY(read.contains(QLatin1String("picker Audio format")));
        state.player().play(songs, 0, false);

        // The settings window's five tabs, chosen by arrows; subtitles on, so their options show too.
        QTest::keySequence(app.window, QKeySequence(Qt::CTRL | Qt::Key_Comma));
        QQuickWindow *settings = nullptr;
        QTRY_VERIFY((settings = app.window->property("settingsWindow").value<QQuickWindow *>()));
        QVERIFY(QTest::qWaitForWindowActive(settings));
        QObject *tabs = settings->findChild<QObject *>(QStringLiteral("settingsTabs"));
        QTRY_COMPARE(focused(settings), QStringLiteral("tab:Music"));
        const QStringList tabNames = reached(settings, Qt::Key_Right);
        QCOMPARE(tabNames.size(), 5);
        for (int tab = 4; tab >= 0; --tab) {
            QCOMPARE(tabs->property("currentIndex").toInt(), tab);
            const QStringList reach = reached(settings);
            // A picker reads its label, not the value it shows.
            QVERIFY(tab != 0 || reach.contains(QStringLiteral("Format")));
            check(qPrintable(QStringLiteral("Settings, ") + tabNames[tab]), 5, "Settings", tabNames + reach);
            QVERIFY(read.contains(QStringLiteral("focused ") + tabNames[tab]));
            // Left goes on from the tab with the keyboard.
            QCOMPARE(tabTo(settings, QStringLiteral("tab:") + tabNames[tab]), QStringList());
            QTest::keyClick(settings, Qt::Key_Left);
        }
        tabs->setProperty("currentIndex", 1);
        const QQuickItem *choose = QmlHarness::findItem(settings->contentItem(), QStringLiteral("chooseFolder"));
        QTest::mouseClick(settings, Qt::LeftButton, {}, choose->mapToScene(choose->boundingRect().center()).toPoint());
        QTRY_VERIFY(shown(settings, "chooseButton"));
        check("the folder chooser", 20);
        QTest::keySequence(settings, QKeySequence(Qt::CTRL | Qt::Key_W));
        app.test.model<CommandController>("commands")->openMiniPlayer();
        QWindow *mini = app.test.app.tray().miniPlayer();
        QVERIFY(mini && QTest::qWaitForWindowActive(mini));
        // With its queue open, so its rows are read and reached too.
        QVERIFY(QMetaObject::invokeMethod(mini->findChild<QObject *>(QStringLiteral("queueDisclosure")), "activate"));
        check("Mini Player", 14, "Mini Player", reached(mini));
        QVERIFY(!read.filter(focusedLine).isEmpty());
        // Its song and its artist or state; after a song failed, the error.
        const auto text = [mini](const char *label) {
            return mini->findChild<QObject *>(QLatin1String(label))->property("text").toString();
        };
        reads({QStringLiteral("status ") + text("titleLabel"), QStringLiteral("status ") + text("statusLabel")});
        state.player().play(broken);
        QTRY_VERIFY(!state.player().errorMessage().isEmpty());
        check("Mini Player after a failed song", 10, "Mini Player", reached(mini));
        reads({QStringLiteral("status ") + text("titleLabel"), QStringLiteral("alert ") + text("errorLabel")});
    }

    // Escape and Ctrl+W close the settings window; Ctrl+, and Ctrl+Q do in it what they do in the
    // main window; Right goes on from the tab with the keyboard, not from the one shown. Last: Ctrl+Q
    // ends the application's event loop.
    void settingsWindowKeys()
    {
        KeyboardApp app;
        QVERIFY(app.ready);
        const auto settings = [&] { return app.window->property("settingsWindow").value<QWindow *>(); };
        for (const QKeySequence &close : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            QTest::keySequence(app.window, QKeySequence(Qt::CTRL | Qt::Key_Comma));
            QTRY_VERIFY(settings());
            QVERIFY(QTest::qWaitForWindowActive(settings()));
            QTest::keySequence(settings(), close);
            QTRY_VERIFY(!settings());
            app.window->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(app.window));
        }

        QTest::keySequence(app.window, QKeySequence(Qt::CTRL | Qt::Key_Comma));
        QTRY_VERIFY(settings());
        QWindow *open = settings();
        QVERIFY(QTest::qWaitForWindowActive(open));
        QTest::keySequence(open, QKeySequence(Qt::CTRL | Qt::Key_Comma));
        QCOMPARE(settings(), open);
        QVERIFY(open->isVisible());
        auto *settingsWindow = qobject_cast<QQuickWindow *>(open);
        QObject *tabs = open->findChild<QObject *>(QStringLiteral("settingsTabs"));
        tabs->setProperty("currentIndex", 3);
        QCOMPARE(tabTo(settingsWindow, QStringLiteral("tab:Music")), QStringList());
        QTest::keyClick(open, Qt::Key_Right);
        QCOMPARE(focused(settingsWindow), QStringLiteral("tab:General"));
        QCOMPARE(tabs->property("currentIndex").toInt(), 1);
        QSignalSpy quits(app.test.model<CommandController>("commands"), &CommandController::quitRequested);
        QTest::keySequence(open, QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(quits.size(), 1);

        // New Download, from the Mini Player, the settings window or the search field: the next text
        // typed is the link, in the main window brought forward.
        app.test.model<CommandController>("commands")->openMiniPlayer();
        QWindow *mini = app.test.app.tray().miniPlayer();
        AppState &state = app.test.app.state();
        for (QWindow *from : {mini, open, static_cast<QWindow *>(app.window)}) {
            from->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(from));
            if (from != app.window && QGuiApplication::platformName() == QLatin1String("offscreen"))
                QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
            if (from == app.window) {
                shown(app.window, "searchInput")->forceActiveFocus();
                QTest::keyClick(app.window, 'x');
                QCOMPARE(state.search().query(), QStringLiteral("x"));
            }
            QTest::keySequence(from, QKeySequence(Qt::CTRL | Qt::Key_N));
            QVERIFY(QTest::qWaitForWindowActive(app.window));
            QTest::keyClick(app.window, 'h');
            QCOMPARE(focused(app.window), QStringLiteral("linkField"));
            QCOMPARE(state.urlText(), QStringLiteral("h"));
        }
    }
};

int main(int argc, char *argv[])
{
    // Read as the application starts: the bridge to AT-SPI runs without a screen reader asking.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // Covers come from nowhere: no request leaves the machine.
    qputenv("MORVANE_IMAGE_HOST", "http://127.0.0.1:9");
    QApplication application(argc, argv);
    TestKeyboard test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keyboard.moc"
