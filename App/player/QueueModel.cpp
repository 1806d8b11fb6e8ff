/*
 * A flat Qt list model over the play queue's items, one row per item with no children, whose roles
 * expose each item's id, track fields and formatted duration to views. Each edit wraps its change
 * of m_items in the matching begin/end insert, remove or move calls, or in dataChanged, so views
 * update rows in place. Items are found by their uid through rowOf. move relies on this, because
 * row numbers shift after every single move.
 */
#include "QueueModel.h"

#include "core/TextHelpers.h"

#include <algorithm>

int QueueModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows; any valid parent has none, which keeps the model a flat
    // list.
    return parent.isValid() ? 0 : count();
}

QVariant QueueModel::data(const QModelIndex &index, int role) const
{
    // Accepts only a valid index whose parent is the root, so m_items.at never sees an
    // out-of-range row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QueueItem &item = m_items.at(index.row());
    switch (role) {
    // The id is returned in upper case with no braces.
    case UidRole: return item.uid().toString(QUuid::WithoutBraces).toUpper();
    case TrackIdRole: return item.track.id;
    case Qt::DisplayRole:
    case TitleRole: return item.track.title;
    case ArtistRole: return item.track.artist;
    case DurationTextRole: return formatDuration(item.track.duration);
    default: return {};
    }
}

QHash<int, QByteArray> QueueModel::roleNames() const
{
    return {{UidRole, "uid"},
            {TrackIdRole, "trackId"},
            {TitleRole, "title"},
            {ArtistRole, "artist"},
            {DurationTextRole, "durationText"}};
}

int QueueModel::rowOf(const QUuid &uid) const
{
    const auto found =
        std::find_if(m_items.begin(), m_items.end(), [&uid](const QueueItem &item) { return item.uid() == uid; });
    // Returns -1 when no item has that uid.
    return found == m_items.end() ? -1 : int(found - m_items.begin());
}

void QueueModel::replace(const QList<QueueItem> &items)
{
    // Everything is removed first, so views get one removal of all rows and then one insertion; an
    // empty list leaves the model empty.
    truncate(0);
    append(items);
}

void QueueModel::insert(int row, const QueueItem &item)
{
    beginInsertRows(QModelIndex(), row, row);
    m_items.insert(row, item);
    endInsertRows();
}

void QueueModel::append(const QList<QueueItem> &items)
{
    if (items.isEmpty())
        return;
    // New rows run from the old count to old count + n - 1; for example, 3 items appended to 5
    // become rows 5 to 7.
    beginInsertRows(QModelIndex(), count(), count() + int(items.size()) - 1);
    m_items.append(items);
    endInsertRows();
}

void QueueModel::removeAt(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_items.removeAt(row);
    endRemoveRows();
}

void QueueModel::truncate(int keep)
{
    // Asking to keep at least as many rows as exist is a no-op; a range of removed rows is never
    // empty.
    if (keep >= count())
        return;
    beginRemoveRows(QModelIndex(), keep, count() - 1);
    m_items.remove(keep, count() - keep);
    endRemoveRows();
}

void QueueModel::move(QList<int> rows, int destination)
{
    // Rows are sorted so the moved items keep their relative order. Their uids are taken before
    // any move, because rows shift as items move.
    std::sort(rows.begin(), rows.end());
    QList<QUuid> moving;
    for (int row : std::as_const(rows))
        moving.append(m_items.at(row).uid());
    // The target is the destination less the moved rows above it. For rows {5,1} and destination
    // 3, one row lies above, so the target is 2: A (row 1) goes to 2, then B (now still at 5) goes
    // to 3.
    const int target = destination - int(std::count_if(rows.begin(), rows.end(),
                                                       [destination](int row) { return row < destination; }));
    // Row by row, each to its place, as moves rather than removals: a view keeps the row it shows
    // (with the keyboard on it) instead of making it anew.
    for (int i = 0; i < moving.size(); ++i) {
        const int from = rowOf(moving.at(i));
        const int to = target + i;
        if (from == to)
            continue;
        // Qt wants the destination given before the move, so a move downwards names the row past
        // the target: row 1 to row 2 passes 3.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
        m_items.move(from, to);
        endMoveRows();
    }
}

void QueueModel::setTrack(int row, const Track &track)
{
    m_items[row].track = track;
    const QModelIndex changed = index(row);
    // The uid stays the same, so UidRole is not listed among the changed roles.
    Q_EMIT dataChanged(changed, changed, {TrackIdRole, TitleRole, ArtistRole, DurationTextRole, Qt::DisplayRole});
}
