/*
 * Mirrors the player's upcoming queue items as list rows and turns row gestures back into queue
 * calls. Every queue signal and every index change calls sync(). sync() reads upcoming() afresh,
 * cuts it to the limit and patches m_items with removals, moves, insertions and dataChanged. Row
 * actions never trust a row number: they name an item by uid, and positionOf() finds its current
 * queue position. base() marks where the upcoming part of the queue begins, so moves stay after
 * the current item.
 */
#include "UpcomingModel.h"

#include "core/TextHelpers.h"
#include "player/PlayerManager.h"

#include <QUrl>

UpcomingModel::UpcomingModel(PlayerManager &player, int limit, Order order, QObject *parent)
    : QAbstractListModel(parent)
    , m_player(player)
    , m_limit(limit)
    , m_order(order)
{
    // Each of these signals runs the whole comparison, so a signal that changes nothing visible
    // emits nothing.
    QueueModel *queue = m_player.queueModel();
    connect(queue, &QAbstractItemModel::rowsInserted, this, &UpcomingModel::sync);
    connect(queue, &QAbstractItemModel::rowsRemoved, this, &UpcomingModel::sync);
    connect(queue, &QAbstractItemModel::rowsMoved, this, &UpcomingModel::sync);
    connect(queue, &QAbstractItemModel::dataChanged, this, &UpcomingModel::sync);
    connect(queue, &QAbstractItemModel::modelReset, this, &UpcomingModel::sync);
    connect(&m_player, &PlayerManager::indexChanged, this, &UpcomingModel::sync);
    sync();
}

int UpcomingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant UpcomingModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QueueItem &item = m_items.at(index.row());
    switch (role) {
    case UidRole: return uidText(item.uid());
    case Qt::DisplayRole:
    case TitleRole: return item.track.title;
    case ArtistRole: return item.track.artist;
    // A song with no known duration gives an empty string.
    case DurationTextRole: return item.track.duration ? formatClock(*item.track.duration) : QString();
    case ArtworkRole: return QVariant::fromValue(item.track.artwork(false));
    default: return {};
    }
}

QHash<int, QByteArray> UpcomingModel::roleNames() const
{
    return {{UidRole, "uid"},
            {TitleRole, "title"},
            {ArtistRole, "artist"},
            {DurationTextRole, "durationText"},
            {ArtworkRole, "artwork"}};
}

QString UpcomingModel::uidAt(int row) const
{
    // An empty result, passed back to positionOf(), gives -1.
    return row >= 0 && row < m_items.size() ? uidText(m_items.at(row).uid()) : QString();
}

int UpcomingModel::positionOf(const QString &uid) const
{
    const QUuid wanted = QUuid::fromString(uid);
    // An empty or malformed uid text parses to the null uuid and gives -1 without asking the
    // queue. Any other result is a position in the whole queue, current and earlier items
    // included, not a row of this model.
    return wanted.isNull() ? -1 : m_player.queueModel()->rowOf(wanted);
}

void UpcomingModel::play(const QString &uid)
{
    const int position = positionOf(uid);
    if (position >= 0)
        m_player.playIndex(position, true);
}

void UpcomingModel::remove(const QString &uid)
{
    const int position = positionOf(uid);
    if (position >= 0)
        m_player.removeFromQueue(m_player.queue().at(position));
}

// An unknown uid gives -1, which is below any base, so nothing moves. Example: a queue of 5 with
// index 1 has base 2. Moving the item at 4 before the one at 2 calls moveQueue({4}, 2). A
// beforeUid at 0 or 1, or an unknown one, sends the item to 5, the end.
void UpcomingModel::moveBefore(const QString &uid, const QString &beforeUid)
{
    const int from = positionOf(uid);
    if (from < base())
        return;
    int to = positionOf(beforeUid);
    if (to < base())
        to = int(m_player.queue().size());
    m_player.moveQueue({from}, to);
}

int UpcomingModel::base() const
{
    // With no current index, the base is the queue's size, so every upcoming check on a position
    // fails. An index of 3 gives 4.
    return m_player.index() ? *m_player.index() + 1 : int(m_player.queue().size());
}

bool UpcomingModel::canMove(int position, int step) const
{
    // With base 2 and a queue of 5, position 2 cannot move up (1 < 2) and position 4 cannot move
    // down (5 is not < 5). A Fixed model allows no move at all.
    return m_order == Order::Reorderable && position >= base() && position + step >= base() &&
           position + step < m_player.queue().size();
}

QVariantList UpcomingModel::menu(const QString &uid) const
{
    const int position = positionOf(uid);
    // An item before the base, the current one or one no longer in the queue gets no menu.
    if (position < base())
        return {};
    const auto entry = [](const QString &key, const QString &text, const QString &symbol, bool enabled) {
        return QVariantMap{{QStringLiteral("key"), key},
                           {QStringLiteral("text"), text},
                           {QStringLiteral("symbol"), symbol},
                           {QStringLiteral("enabled"), enabled}};
    };
    QVariantList entries{entry(QStringLiteral("remove"), QStringLiteral("Remove"), QStringLiteral("xmark"), true)};
    if (m_order == Order::Reorderable) {
        entries.append(
            entry(QStringLiteral("up"), QStringLiteral("Move Up"), QStringLiteral("arrow.up"), canMove(position, -1)));
        entries.append(entry(QStringLiteral("down"), QStringLiteral("Move Down"), QStringLiteral("arrow.down"),
                             canMove(position, 1)));
    }
    return entries;
}

void UpcomingModel::choose(const QString &uid, const QString &key)
{
    const int position = positionOf(uid);
    // "remove" skips the position check here because remove() looks the uid up itself.
    if (key == QLatin1String("remove"))
        remove(uid);
    else if (key == QLatin1String("up") && canMove(position, -1))
        m_player.moveQueue({position}, position - 1);
    else if (key == QLatin1String("down") && canMove(position, 1))
        m_player.moveQueue({position}, position + 2);
}

QString UpcomingModel::uidText(const QUuid &uid)
{
    // Every uid handed to the view has this one form, so texts compare equal for equal uids.
    return uid.toString(QUuid::WithoutBraces).toUpper();
}

// Turns the rows shown into the rows wanted, one signal per step: rows gone are removed, then
// each wanted row is either in place, moved up from further down, or inserted.
void UpcomingModel::sync()
{
    QList<QueueItem> wanted = m_player.upcoming();
    // A negative limit keeps every item. With a limit of 3 and 5 upcoming, only the first 3 are
    // wanted, so a 4th item leaving that window is removed here.
    if (m_limit >= 0 && wanted.size() > m_limit)
        wanted.remove(m_limit, wanted.size() - m_limit);

    const auto rowIn = [](const QList<QueueItem> &items, const QUuid &uid, qsizetype from = 0) {
        for (qsizetype row = from; row < items.size(); ++row) {
            if (items.at(row).uid() == uid)
                return int(row);
        }
        return -1;
    };
    // Rows are removed from the last back, so a removal never shifts a row still to be checked.
    for (int row = int(m_items.size()) - 1; row >= 0; --row) {
        if (rowIn(wanted, m_items.at(row).uid()) < 0) {
            beginRemoveRows(QModelIndex(), row, row);
            m_items.removeAt(row);
            endRemoveRows();
        }
    }
    for (int row = 0; row < wanted.size(); ++row) {
        const QueueItem &item = wanted.at(row);
        // The search starts at `row` because the rows before it already match `wanted`; a kept
        // item can only sit further down.
        const int found = rowIn(m_items, item.uid(), row);
        if (found < 0) {
            beginInsertRows(QModelIndex(), row, row);
            m_items.insert(row, item);
            endInsertRows();
            continue;
        }
        if (found != row) {
            // `found` is greater than `row` here, so `row` is a valid destination for a move up.
            beginMoveRows(QModelIndex(), found, found, QModelIndex(), row);
            m_items.move(found, row);
            endMoveRows();
        }
        // An item kept with the same uid but changed in another field is replaced in place and
        // announced by dataChanged, not removed and inserted.
        if (!(m_items.at(row) == item)) {
            m_items[row] = item;
            Q_EMIT dataChanged(index(row), index(row));
        }
    }
}
