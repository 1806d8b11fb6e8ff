/*
 * Builds and keeps the sidebar's rows: the fixed top destinations and Library entries, then, once
 * the stored library is loaded, the playlists section and Manage's Downloads and Settings. Route
 * changes, playlist edits and download counts each re-announce only the rows whose shown roles
 * differ. Rows are inserted or removed only when the playlist ids change. The view reads roles
 * from data, activates rows to set the route, and steps between destinations for keyboard
 * movement, skipping headers.
 */
#include "SidebarModel.h"

#include "MusicRoutes.h"
#include "coordinator/AppState.h"
#include "core/Json.h"

#include <cstdlib>

namespace {
using Kind = Route::Kind;

// The rows above the playlists: the playlists' section follows them.
constexpr int playlistsAt = 8;

Route to(Kind kind)
{
    return Route{kind, {}};
}
} // namespace

SidebarModel::Row SidebarModel::entry(Kind kind)
{
    return Row{false, MusicRoutes::title(kind), to(kind)};
}

SidebarModel::Row SidebarModel::header(const char *title)
{
    return Row{true, QString::fromLatin1(title), {}};
}

SidebarModel::SidebarModel(AppState *state, QObject *parent)
    : QAbstractListModel(parent)
    , m_state(state)
    , m_route(state->route())
    , m_pending(state->downloads().restoredPendingCount())
{
    // These are eight rows, so the playlists' section begins at index playlistsAt; a row added or
    // removed here must change that constant too.
    m_rows = {entry(Kind::Home),  entry(Kind::Search), entry(Kind::Explore),   header("Library"),
              entry(Kind::Liked), entry(Kind::Recent), entry(Kind::Playlists), entry(Kind::LibraryDownloads)};
    // Until the library loads, the rows end with Library's; the single-shot connection adds the
    // rest exactly once.
    if (state->library().isLoaded())
        showLibraryRows();
    else
        connect(&state->library(), &LibraryStore::loaded, this, &SidebarModel::showLibraryRows,
                Qt::SingleShotConnection);
    // The previous route is swapped out before updateSelection runs, so both the old and the new
    // entries can be re-announced.
    connect(state, &AppState::routeChanged, this,
            [this] { updateSelection(std::exchange(m_route, m_state->route())); });
    connect(&state->downloads(), &DownloadManager::countsChanged, this, &SidebarModel::updateBadge);
}

int SidebarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case HeaderRole: return row.header;
    case SymbolRole: return row.header ? QString() : MusicRoutes::symbol(row.route.kind);
    case TitleRole: return row.header ? row.title.toUpper() : row.title;
    case NameRole:
        // Walks up to the nearest header so that an entry's spoken name carries its section, e.g.
        // "Downloads, Manage". Headers, and entries with no header above them, read their title
        // alone.
        for (int above = index.row() - 1; above >= 0 && !row.header; --above) {
            if (m_rows[above].header)
                return tr("%1, %2").arg(row.title, m_rows[above].title);
        }
        return row.title;
    case BadgeRole: {
        const int count = badgeCount(row);
        return count > 0 ? QString::number(count) : QString();
    }
    case SelectedRole: return !row.header && row.route == m_route;
    case KeyRole:
        if (row.header)
            return QStringLiteral("header");
        if (row.route.kind == Kind::Playlist)
            return MusicRoutes::key(Kind::Playlist) + QLatin1Char(':') + Json::uuidText(row.route.playlistID);
        return MusicRoutes::key(row.route.kind);
    }
    return {};
}

QHash<int, QByteArray> SidebarModel::roleNames() const
{
    return {{HeaderRole, "isHeader"},   {SymbolRole, "symbol"}, {TitleRole, "title"},    {BadgeRole, "badge"},
            {SelectedRole, "selected"}, {KeyRole, "key"},       {NameRole, "spokenName"}};
}

void SidebarModel::activate(int row)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].header)
        return;
    m_state->setRoute(m_rows[row].route);
    // The queue panel stays as it is.
    m_state->setShowNowPlaying(false);
}

int SidebarModel::step(int row, int by) const
{
    const int direction = by < 0 ? -1 : 1;
    int found = row;
    // Walks in the direction of `by`, counting only destinations, and stops at either end with the
    // last destination found. With rows Home, Search, Explore, the Library header, Liked: step(2,
    // 1) passes the header at 3 and returns 4, and step(-1, 1) returns 0.
    for (int next = row + direction, left = std::abs(by); left > 0 && next >= 0 && next < m_rows.size();
         next += direction) {
        if (!m_rows[next].header) {
            found = next;
            --left;
        }
    }
    return found;
}

int SidebarModel::selectedRow() const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (!m_rows[row].header && m_rows[row].route == m_route)
            return row;
    }
    return step(-1, 1);
}

QList<SidebarModel::Row> SidebarModel::playlistRows() const
{
    if (m_playlists.isEmpty())
        return {};
    // The header comes before the entries, so entry i lands at playlistsAt + 1 + i;
    // updatePlaylists relies on this when it renames.
    QList<Row> rows{{true, QStringLiteral("Your Playlists"), {}}};
    for (const PlaylistName &playlist : m_playlists)
        rows.append({false, playlist.name, Route::playlist(playlist.id)});
    return rows;
}

void SidebarModel::showLibraryRows()
{
    for (const Playlist &playlist : m_state->library().playlists())
        m_playlists.append({playlist.id, playlist.name});
    const QList<Row> rows =
        playlistRows() + QList<Row>{header("Manage"), entry(Kind::Downloads), entry(Kind::Settings)};
    // At this point m_rows ends at playlistsAt, so the playlists, then Manage, Downloads and
    // Settings, go in as one insertion.
    beginInsertRows({}, playlistsAt, playlistsAt + int(rows.size()) - 1);
    m_rows += rows;
    endInsertRows();
    // This is connected only now, so updatePlaylists never runs before the section exists.
    connect(&m_state->library(), &LibraryStore::libraryChanged, this, &SidebarModel::updatePlaylists);
}

void SidebarModel::updatePlaylists()
{
    QList<PlaylistName> now;
    for (const Playlist &playlist : m_state->library().playlists())
        now.append({playlist.id, playlist.name});
    // Every library change, likes and plays included, lands here; an unchanged list of ids and
    // names touches no row.
    if (now == m_playlists)
        return;

    // The same ids in the same order mean only names changed, which needs no row to move.
    const bool sameIds = std::equal(now.cbegin(), now.cend(), m_playlists.cbegin(), m_playlists.cend(),
                                    [](const PlaylistName &a, const PlaylistName &b) { return a.id == b.id; });
    if (sameIds) {
        // Renamed in place: only those rows change.
        for (qsizetype i = 0; i < now.size(); ++i) {
            if (now[i].name == m_playlists[i].name)
                continue;
            const int row = playlistsAt + 1 + int(i);
            m_rows[row].title = now[i].name;
            announce(row, {TitleRole, NameRole});
        }
        m_playlists = now;
        return;
    }

    // This is computed from the old m_playlists before it is replaced, giving the header plus the
    // entries to remove; it is 0 when there were none.
    const qsizetype oldCount = playlistRows().size();
    if (oldCount > 0) {
        beginRemoveRows({}, playlistsAt, playlistsAt + int(oldCount) - 1);
        m_rows.remove(playlistsAt, oldCount);
        endRemoveRows();
    }
    m_playlists = now;
    const QList<Row> rows = playlistRows();
    if (!rows.isEmpty()) {
        beginInsertRows({}, playlistsAt, playlistsAt + int(rows.size()) - 1);
        for (qsizetype i = 0; i < rows.size(); ++i)
            m_rows.insert(playlistsAt + i, rows[i]);
        endInsertRows();
    }
}

void SidebarModel::updateSelection(const Route &previous)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        // Only the entries of the old and the new route change their selected role; all other rows
        // stay silent.
        if (m_rows[row].header || (m_rows[row].route != previous && m_rows[row].route != m_route))
            continue;
        announce(row, {SelectedRole});
        if (m_rows[row].route == m_route)
            Q_EMIT selectionMoved(row);
    }
}

void SidebarModel::updateBadge()
{
    const std::optional<int> pending = m_state->downloads().restoredPendingCount();
    if (std::exchange(m_pending, pending) == pending)
        return;
    for (int row = 0; row < m_rows.size(); ++row) {
        // Only the Manage entry has kind Downloads (the Library one is LibraryDownloads), so it
        // alone shows the badge.
        if (!m_rows[row].header && m_rows[row].route.kind == Kind::Downloads)
            announce(row, {BadgeRole});
    }
}

int SidebarModel::badgeCount(const Row &row) const
{
    // An unknown count shows as 0, which data turns into an empty badge.
    return !row.header && row.route.kind == Kind::Downloads ? m_pending.value_or(0) : 0;
}

void SidebarModel::announce(int row, const QList<int> &roles)
{
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, roles);
}
