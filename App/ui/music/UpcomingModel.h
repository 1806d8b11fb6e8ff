#pragma once

#include "music/QueueItem.h"

#include <QAbstractListModel>
#include <QVariantList>

class PlayerManager;

// The songs after the current one, as rows of a list: the player's queue from the current index
// plus one, at most `limit` of them (none: all). Each change of the queue or of the index is
// passed on as the rows it inserts, removes or moves, matched by queue uid, never as a reset:
// hover, a drag under way and the scroll position survive an advance or a refill. Where the rows
// can be reordered, a row's menu moves it up and down as a drag does.
class UpcomingModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        UidRole = Qt::UserRole + 1, // text, upper case without braces
        TitleRole,
        ArtistRole,
        DurationTextRole, // "m:ss", or empty when unknown
        ArtworkRole,      // candidate links of the small picture
    };

    enum class Order { Fixed, Reorderable };

    explicit UpcomingModel(PlayerManager &player, int limit = -1, Order order = Order::Fixed,
                           QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The uid of `row`, empty outside the list.
    Q_INVOKABLE QString uidAt(int row) const;

    // Row actions name their queue item by uid and find it in the queue as it is when they run:
    // the rows may have moved since the gesture began.
    // Starts the item from its beginning, as a skip of the song it interrupts (the current item
    // included).
    Q_INVOKABLE void play(const QString &uid);
    // The current item is never removed.
    Q_INVOKABLE void remove(const QString &uid);
    // Moves the upcoming item `uid` before the upcoming item `beforeUid` (empty, or no longer
    // upcoming: to the end). An item that is no longer upcoming stays where it is.
    Q_INVOKABLE void moveBefore(const QString &uid, const QString &beforeUid);
    // The entries of the row's menu, each {"key", "text", "symbol", "enabled"}: "Remove", and where
    // the rows can be reordered "Move Up" (not on the first upcoming item) and "Move Down" (not on
    // the last). None for an item that is not upcoming, such as the current one.
    Q_INVOKABLE QVariantList menu(const QString &uid) const;
    // Runs the menu entry of that key on the item `uid` as the queue stands now.
    Q_INVOKABLE void choose(const QString &uid, const QString &key);

    [[nodiscard]] static QString uidText(const QUuid &uid);

private:
    void sync();
    // The queue position of the item with `uid`, or -1.
    [[nodiscard]] int positionOf(const QString &uid) const;
    // The queue position of the first upcoming item (the queue's size when nothing is current).
    [[nodiscard]] int base() const;
    // Whether the upcoming item at queue `position` can move one place up (`step` -1) or down (1)
    // among the upcoming items.
    [[nodiscard]] bool canMove(int position, int step) const;

    PlayerManager &m_player;
    int m_limit;
    Order m_order;
    QList<QueueItem> m_items;
};
