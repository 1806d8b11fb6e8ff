/*
 * Backs the menu-bar player. It builds transport, seek, volume and upcoming child models over the
 * same player it inherits from the current-track state. It counts the songs after the current one
 * for the queue title. It passes on the player's error and the requests to open the main window or
 * quit as its own signals.
 */
#include "MenuBarPlayerModel.h"

#include "coordinator/AppState.h"

MenuBarPlayerModel::MenuBarPlayerModel(AppState &state, QObject *parent)
    : CurrentTrackModel(state, parent)
    , m_transport(new TransportModel(m_player, this))
    , m_seek(new SeekModel(m_player, this))
    , m_volume(new VolumeModel(m_player, this))
    , m_upcoming(new UpcomingModel(m_player, rowLimit, UpcomingModel::Order::Fixed, this))
{
    // Every change of the queue or the index reaches currentChanged; the rows alone would miss
    // songs added beyond the eighth.
    connect(this, &CurrentTrackModel::currentChanged, this, &MenuBarPlayerModel::upcomingChanged);
    connect(&m_player, &PlayerManager::errorMessageChanged, this, &MenuBarPlayerModel::errorMessageChanged);
}

int MenuBarPlayerModel::upcomingCount() const
{
    const std::optional<int> index = m_player.index();
    // These are the songs after the current index, and the count is 0 when there is no index. A
    // queue of 5 at index 1 gives 5 - 1 - 1 = 3; the max keeps the count from going below 0.
    return index ? std::max(0, int(m_player.queue().size()) - *index - 1) : 0;
}

QString MenuBarPlayerModel::queueTitle() const
{
    return QStringLiteral("Queue (%1)").arg(upcomingCount());
}

bool MenuBarPlayerModel::hasUpcoming() const
{
    return upcomingCount() > 0;
}

QString MenuBarPlayerModel::emptyQueueText() const
{
    return nonStop() ? QStringLiteral("Finding more songs…") : QStringLiteral("Queue is empty");
}

QString MenuBarPlayerModel::errorMessage() const
{
    return m_player.errorMessage();
}

void MenuBarPlayerModel::openMain()
{
    Q_EMIT openMainRequested();
}

void MenuBarPlayerModel::quit()
{
    Q_EMIT quitRequested();
}
