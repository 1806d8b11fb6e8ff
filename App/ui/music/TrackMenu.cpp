/*
 * Builds the two entry lists of one song's menu when the menu is made, and runs the entry whose
 * key the view hands back to choose(). The constructor reads the likes and the library's playlists
 * once. Playlist keys carry an index into m_playlistIDs and m_playlistNames, which are filled in
 * the same loop, so choose() turns a key back into a playlist without reading the library again.
 * The actions go to the library, the player or the application state. The new-playlist prompt
 * keeps only the state pointer and a copy of the song.
 */
#include "TrackMenu.h"

#include "coordinator/AppState.h"

namespace {
// Every entry built here carries all four keys, so the view can read any of them without checking.
// A divider passes only its key, which leaves its text and symbol empty and its entry enabled.
QVariantMap entry(const QString &key, const QString &text = {}, const QString &symbol = {}, bool enabled = true)
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("text"), text},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("enabled"), enabled}};
}

QVariantMap divider()
{
    return entry(QStringLiteral("divider"));
}

const QString playlistPrefix = QStringLiteral("playlist:");
} // namespace

TrackMenu::TrackMenu(AppState *state, Track track, std::optional<QList<Track>> context, std::optional<QUuid> playlistID,
                     int row, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_track(std::move(track))
    , m_context(std::move(context))
    , m_playlistID(playlistID)
    , m_row(row)
{
    // The wording follows the likes as they stood when the menu opened, while choose() toggles
    // whatever the like is at the click.
    const bool liked = state->library().likes().contains(m_track.id);
    m_entries = {
        entry(QStringLiteral("play"), QStringLiteral("Play"), QStringLiteral("play.fill")),
        entry(QStringLiteral("radio"), QStringLiteral("Start Radio"), QStringLiteral("dot.radiowaves.left.and.right")),
        entry(QStringLiteral("next"), QStringLiteral("Play Next"), QStringLiteral("text.insert")),
        entry(QStringLiteral("queue"), QStringLiteral("Add to Queue"), QStringLiteral("text.append")),
        entry(QStringLiteral("playlists"), QStringLiteral("Add to Playlist"), QStringLiteral("music.note.list")),
        liked ? entry(QStringLiteral("like"), QStringLiteral("Remove from Liked Songs"), QStringLiteral("heart.slash"))
              : entry(QStringLiteral("like"), QStringLiteral("Add to Liked Songs"), QStringLiteral("heart")),
        entry(QStringLiteral("download"), QStringLiteral("Download"), QStringLiteral("arrow.down.circle")),
    };
    // Moving and removing are offered only inside a playlist. With 3 songs, row 0 can only move
    // down (0 < 2) and row 2 only up (2 > 0 and 2 < 3). A row of -1, or no context (count 0),
    // disables both moves.
    if (m_playlistID) {
        const qsizetype count = m_context ? m_context->size() : 0;
        m_entries.append(divider());
        m_entries.append(entry(QStringLiteral("up"), QStringLiteral("Move Up"), QStringLiteral("arrow.up"),
                               m_row > 0 && m_row < count));
        m_entries.append(entry(QStringLiteral("down"), QStringLiteral("Move Down"), QStringLiteral("arrow.down"),
                               m_row >= 0 && m_row < count - 1));
        m_entries.append(
            entry(QStringLiteral("remove"), QStringLiteral("Remove from Playlist"), QStringLiteral("minus.circle")));
    }

    const QList<Playlist> playlists = state->library().playlists();
    for (const Playlist &playlist : playlists) {
        // The number is the playlist's index before it is appended, so the first playlist is
        // "playlist:0" and the second "playlist:1".
        m_playlistEntries.append(entry(playlistPrefix + QString::number(m_playlistIDs.size()), playlist.name));
        m_playlistIDs.append(playlist.id);
        m_playlistNames.append(playlist.name);
    }
    // The divider only separates existing playlists from "New Playlist…"; with none, that entry
    // stands alone.
    if (!playlists.isEmpty())
        m_playlistEntries.append(divider());
    m_playlistEntries.append(entry(QStringLiteral("newPlaylist"), QStringLiteral("New Playlist…")));
}

// Keys are tested in order, and an unknown key does nothing. "remove" outside a playlist also
// fails every later test and does nothing.
void TrackMenu::choose(const QString &key)
{
    LibraryStore &library = m_state->library();
    PlayerManager &player = m_state->player();
    if (key == QLatin1String("play")) {
        player.play(m_track, m_context);
    } else if (key == QLatin1String("radio")) {
        player.startRadio(m_track);
    } else if (key == QLatin1String("next")) {
        player.playNext(m_track);
        m_state->setToast(QStringLiteral("Will play next"));
    } else if (key == QLatin1String("queue")) {
        player.enqueue({m_track});
        m_state->setToast(QStringLiteral("Added to queue"));
    } else if (key == QLatin1String("like")) {
        library.toggleLike(m_track);
    } else if (key == QLatin1String("download")) {
        m_state->download(m_track);
    } else if (key == QLatin1String("remove") && m_playlistID) {
        library.remove(m_track.id, *m_playlistID);
    } else if (key == QLatin1String("up") || key == QLatin1String("down")) {
        move(key == QLatin1String("up") ? -1 : 1);
    } else if (key == QLatin1String("newPlaylist")) {
        promptNewPlaylist();
    } else if (key.startsWith(playlistPrefix)) {
        bool ok = false;
        // A key such as "playlist:x", or "playlist:7" on a menu of three playlists, fails the
        // parse or the range check and is ignored.
        const int number = key.mid(playlistPrefix.size()).toInt(&ok);
        if (ok && number >= 0 && number < m_playlistIDs.size())
            addToPlaylist(m_playlistIDs.at(number), m_playlistNames.at(number));
    }
}

void TrackMenu::addToPlaylist(const QUuid &id, const QString &name)
{
    m_state->library().add({m_track}, id);
    m_state->setToast(QStringLiteral("Added to ") + name);
}

void TrackMenu::move(int step)
{
    if (!m_playlistID)
        return;
    const std::optional<Playlist> playlist = m_state->library().playlist(*m_playlistID);
    // For a row of 2, up gives 1 and down gives 3. With the destination counted before removal,
    // down passes 4, the place before the song now at 4.
    const int to = m_row + step;
    // Nothing moves unless the playlist still exists, both places fall within its current songs,
    // and the song at m_row is still this one. A list that changed since the menu opened is
    // therefore left alone.
    if (!playlist || m_row < 0 || to < 0 || to >= playlist->tracks.size() ||
        playlist->tracks.at(m_row).id != m_track.id)
        return;
    // The destination counts places before the song is taken out.
    m_state->library().move(*m_playlistID, {m_row}, step < 0 ? to : to + 1);
}

void TrackMenu::promptNewPlaylist()
{
    NamePrompt prompt;
    prompt.title = QStringLiteral("New Playlist");
    prompt.action = QStringLiteral("Create");
    // The prompt outlives this menu: it holds the song by value and the application state only.
    AppState *state = m_state;
    // Runs later, when the user confirms a name. The toast names the playlist as createPlaylist
    // returned it.
    prompt.done = [state, track = m_track](const QString &name) {
        const Playlist created = state->library().createPlaylist(name, {track});
        state->setToast(QStringLiteral("Added to ") + created.name);
    };
    m_state->setNamePrompt(std::move(prompt));
}
