#pragma once

#include "music/Track.h"

#include <QList>
#include <QObject>
#include <QUuid>
#include <QVariantList>

#include <optional>

class AppState;

// The actions on one song, made with the song's value when its menu opens: a row index read at
// the click could name another song if the list changed while the menu was open. The entries,
// the like wording and the playlists are read once, at that moment.
//
// Each entry is a map: "key" (what choose() takes; "divider" for a divider), "text", "symbol" and
// "enabled". The texts of the playlist entries are the user's names, shown verbatim. In a playlist
// the menu also moves the song one place up or down, as a drag does.
class TrackMenu final : public QObject
{
    Q_OBJECT
    // The song's title, which a screen reader reads as the menu's name.
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)
    Q_PROPERTY(QVariantList playlistEntries READ playlistEntries CONSTANT)

public:
    // `row` is the song's position in `context`, the playlist's songs when `playlistID` is set.
    TrackMenu(AppState *state, Track track, std::optional<QList<Track>> context = std::nullopt,
              std::optional<QUuid> playlistID = std::nullopt, int row = -1, QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_track.title; }
    [[nodiscard]] QVariantList entries() const { return m_entries; }
    [[nodiscard]] QVariantList playlistEntries() const { return m_playlistEntries; }

    // Runs the entry of that key, of either list; a playlist entry's key is "playlist:<n>", n
    // counting the playlists as they stood when the menu was made.
    Q_INVOKABLE void choose(const QString &key);

private:
    void addToPlaylist(const QUuid &id, const QString &name);
    // Moves the song one place up (`step` -1) or down (1) in its playlist, when it still stands
    // where the menu was made for.
    void move(int step);
    void promptNewPlaylist();

    AppState *m_state;
    Track m_track;
    std::optional<QList<Track>> m_context;
    std::optional<QUuid> m_playlistID;
    int m_row;
    QList<QUuid> m_playlistIDs;
    QStringList m_playlistNames;
    QVariantList m_entries;
    QVariantList m_playlistEntries;
};
