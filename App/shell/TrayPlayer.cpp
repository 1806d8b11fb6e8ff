/*
 * Offers the player from the system tray. The tray icon opens an unframed panel anchored next to
 * it, and the File menu opens a framed mini player. Both are built from the same QML window and
 * model. Each window is created on first use and kept afterwards. The panel hides as soon as it
 * loses focus. Requests to open the main window or to quit, whether they come from the model or
 * the icon, go to the shell and to the quit controller. start must run first: it creates the icon
 * that iconClicked reads.
 */
#include "TrayPlayer.h"

#include "PanelPlacement.h"
#include "QuitController.h"
#include "Shell.h"
#include "coordinator/AppState.h"
#include "core/LogManager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QScreen>

// The model's requests hide the panel before they go on; the icon's requests are wired in start,
// only when a tray exists.
TrayPlayer::TrayPlayer(AppState &state, Shell &shell, QuitController &quit, QObject *parent)
    : QObject(parent)
    , m_player(state.player())
    , m_shell(shell)
    , m_quit(quit)
    , m_model(state)
{
    connect(&m_model, &MenuBarPlayerModel::openMainRequested, this, &TrayPlayer::openMain);
    connect(&m_model, &MenuBarPlayerModel::quitRequested, this, &TrayPlayer::quit);
}

// The windows go before the model they show.
TrayPlayer::~TrayPlayer() = default;

bool TrayPlayer::start()
{
    // Without a tray there is no icon and no panel; the false result tells the caller to offer the
    // mini player in a menu instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        LogManager::appLog(QStringLiteral("Interface: the desktop has no tray; the Mini Player is in the File menu."));
        return false;
    }
    m_icon = std::make_unique<MenuBarIcon>(m_player);
    connect(m_icon.get(), &MenuBarIcon::clicked, this, &TrayPlayer::iconClicked);
    connect(m_icon.get(), &MenuBarIcon::openRequested, this, &TrayPlayer::openMain);
    connect(m_icon.get(), &MenuBarIcon::quitRequested, this, &TrayPlayer::quit);
    m_icon->show();
    return true;
}

// Returns null, and logs the component's error, when the QML fails or yields something other than
// a window. The caller then opens nothing.
std::unique_ptr<QQuickWindow> TrayPlayer::create(bool framed)
{
    QQmlComponent component(&m_shell.engine(), QUrl(QStringLiteral("qrc:/Morvane/music/MenuBarPlayerWindow.qml")));
    QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue(&m_model)},
                           {QStringLiteral("framed"), framed}};
    // The menu commands act whichever window is in front: their keys work in the small player too.
    QVariant commands;
    // The commands are passed only when the main window exists and answers menuCommands; otherwise
    // the window is built without them.
    if (m_shell.mainWindow() &&
        QMetaObject::invokeMethod(m_shell.mainWindow(), "menuCommands", Q_RETURN_ARG(QVariant, commands)))
        properties.insert(QStringLiteral("commands"), commands);
    // A created object that is not a window is deleted by the unique_ptr. Ownership is released
    // only after the cast succeeds, and is handed to the returned pointer.
    std::unique_ptr<QObject> created(component.createWithInitialProperties(properties));
    auto *window = qobject_cast<QQuickWindow *>(created.get());
    if (!window) {
        LogManager::appLog(QStringLiteral("Interface: the small player could not be created: ") +
                           component.errorString());
        return nullptr;
    }
    created.release();
    return std::unique_ptr<QQuickWindow>(window);
}

void TrayPlayer::iconClicked()
{
    // StatusNotifier hosts keep the icon's place to themselves: the pointer is where the click was.
    const QRect geometry = m_icon->geometry();
    // An invalid icon geometry falls back to a 1×1 rectangle at the cursor.
    openPanel(geometry.isValid() ? geometry : QRect(QCursor::pos(), QSize(1, 1)));
}

void TrayPlayer::openPanel(const QRect &anchor)
{
    // The panel and its connections are made once. If creation fails, nothing opens and the next
    // click tries again.
    if (!m_panel) {
        m_panel = create(false);
        if (!m_panel)
            return;
        connect(m_panel.get(), &QWindow::activeChanged, this, &TrayPlayer::panelActiveChanged);
        // The queue opening makes it taller: it must stay on the screen.
        connect(m_panel.get(), &QWindow::heightChanged, this, &TrayPlayer::placePanel);
    }
    // The anchor is kept so that placePanel can run again, without arguments, when the height
    // changes.
    m_anchor = anchor;
    placePanel();
    Shell::bringForward(m_panel.get());
}

void TrayPlayer::placePanel()
{
    // The screen is the one under the anchor's centre, or the primary screen when none is. The
    // panel is fitted to its available geometry, which leaves out the desktop's own panels.
    const QScreen *screen = QGuiApplication::screenAt(m_anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_panel->setPosition(PanelPlacement::topLeft(m_anchor, m_panel->size(), screen->availableGeometry()));
}

void TrayPlayer::panelActiveChanged()
{
    // A click elsewhere hides the panel rather than deleting it, so the next open reuses it.
    if (!m_panel->isActive())
        m_panel->hide();
}

void TrayPlayer::openMiniPlayer()
{
    // A failed creation leaves m_miniPlayer empty, and the next request tries again.
    if (!m_miniPlayer)
        m_miniPlayer = create(true);
    if (m_miniPlayer)
        Shell::bringForward(m_miniPlayer.get());
}

void TrayPlayer::openMain()
{
    // The panel is hidden first so that it does not stay above the main window.
    if (m_panel)
        m_panel->hide();
    m_shell.showMainWindow();
}

void TrayPlayer::quit()
{
    if (m_panel)
        m_panel->hide();
    m_quit.requestQuit();
}
