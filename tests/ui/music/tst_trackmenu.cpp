/*
 * Tests the track context menu by building a MusicShellRig, shaping its library (playlists kept or
 * renamed, a like toggled) and constructing a TrackMenu on a song. The tests check the menu's
 * entry texts, symbols and playlist submenu, then call choose with entry keys and watch the player
 * queue, the library and the toast text. File-scope helpers flatten entry maps into texts or
 * symbols and the queue into track ids. The last test goes through TrackListModel::menu to show
 * that a menu keeps the song it was opened on.
 */
#include "MusicShellRig.h"
#include "music/LibraryStore.h"
#include "player/PlayerManager.h"
#include "ui/music/TrackListModel.h"
#include "ui/music/TrackMenu.h"

#include <QTest>

namespace {
// Builds a track whose title comes from its id, e.g. "aaaaaaaaaaa" gives "Song aaaaaaaaaaa"; the
// artist is fixed.
Track song(const char *id)
{
    Track track;
    track.id = QString::fromLatin1(id);
    track.title = QStringLiteral("Song ") + track.id;
    track.artist = QStringLiteral("Artist");
    return track;
}

// Two fixed songs shared by every test; being const, no test can change them.
const Track a = song("aaaaaaaaaaa");
const Track b = song("bbbbbbbbbbb");

// The entries as their texts, "—" for a divider.
QStringList texts(const QVariantList &entries)
{
    QStringList result;
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        // An entry whose "key" is "divider" becomes "—", the same mark the expected lists use; any
        // other entry gives its "text".
        result.append(map.value(QStringLiteral("key")) == QStringLiteral("divider")
                          ? QStringLiteral("—")
                          : map.value(QStringLiteral("text")).toString());
    }
    return result;
}

// Gives each entry's "symbol" as text, so the test can pick the like entry's icon by position.
QStringList symbols(const QVariantList &entries)
{
    QStringList result;
    for (const QVariant &entry : entries)
        result.append(entry.toMap().value(QStringLiteral("symbol")).toString());
    return result;
}

// Leaves the fixture's first `count` playlists, named "R&B" and "Evening".
void keepPlaylists(LibraryStore &library, int count)
{
    // Playlist 1 is renamed first, then numbers 3 down to count + 1 are deleted: count 2 deletes
    // only 3, and count 0 deletes 3, 2 and 1, the renamed one included.
    library.renamePlaylist(MusicShellRig::playlistID(1), QStringLiteral("R&B"));
    for (int number = 3; number > count; --number)
        library.deletePlaylist(MusicShellRig::playlistID(number));
}

// The queue as bare ids, so comparisons ignore everything but order and identity.
QList<QString> queueIDs(const PlayerManager &player)
{
    QList<QString> ids;
    for (const QueueItem &item : player.queue())
        ids.append(item.track.id);
    return ids;
}

// The five entries every menu starts with, which puts the like entry at index 5.
const QStringList head{QStringLiteral("Play"), QStringLiteral("Start Radio"), QStringLiteral("Play Next"),
                       QStringLiteral("Add to Queue"), QStringLiteral("Add to Playlist")};
} // namespace

class TestTrackMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row sets whether a is liked, how many playlists remain, and whether the menu is opened
    // inside playlist 1, then gives the entries expected after the head and in the submenu.
    void entries_data()
    {
        QTest::addColumn<bool>("liked");
        QTest::addColumn<int>("playlists");
        QTest::addColumn<bool>("inPlaylist");
        QTest::addColumn<QStringList>("tail");
        QTest::addColumn<QStringList>("submenu");
        const QStringList unliked{QStringLiteral("Add to Liked Songs"), QStringLiteral("Download")};
        const QStringList liked{QStringLiteral("Remove from Liked Songs"), QStringLiteral("Download")};
        // The reordering and removal entries follow a divider and appear only for a menu opened
        // inside a playlist.
        const QStringList removal{QStringLiteral("—"), QStringLiteral("Move Up"), QStringLiteral("Move Down"),
                                  QStringLiteral("Remove from Playlist")};
        // With no playlists the submenu offers only "New Playlist…"; with two it lists their
        // names, then a divider, then that entry.
        const QStringList none{QStringLiteral("New Playlist…")};
        const QStringList two{QStringLiteral("R&B"), QStringLiteral("Evening"), QStringLiteral("—"),
                              QStringLiteral("New Playlist…")};
        QTest::newRow("plain") << false << 0 << false << unliked << none;
        QTest::newRow("liked") << true << 0 << false << liked << none;
        QTest::newRow("two playlists") << false << 2 << false << unliked << two;
        QTest::newRow("inside a playlist") << false << 2 << true << unliked + removal << two;
        // Playlist 1 has been deleted here, yet passing its id still brings the removal entries.
        QTest::newRow("liked inside a playlist") << true << 0 << true << liked + removal << none;
    }
    void entries()
    {
        QFETCH(bool, liked);
        QFETCH(int, playlists);
        QFETCH(bool, inPlaylist);
        QFETCH(QStringList, tail);
        QFETCH(QStringList, submenu);
        MusicShellRig rig;
        LibraryStore &library = rig.state->library();
        keepPlaylists(library, playlists);
        if (liked)
            library.toggleLike(a);
        const std::optional<QUuid> playlist =
            inPlaylist ? std::optional<QUuid>(MusicShellRig::playlistID(1)) : std::nullopt;
        // No surrounding list is given, only the song and the optional playlist.
        TrackMenu menu(rig.state.get(), a, std::nullopt, playlist);
        QCOMPARE(texts(menu.entries()), head + tail);
        // Index 5 is the like entry, whose symbol follows the like state.
        QCOMPARE(symbols(menu.entries()).at(5), liked ? QStringLiteral("heart.slash") : QStringLiteral("heart"));
        QCOMPARE(texts(menu.playlistEntries()), submenu);
    }

    // Each entry's effect on the player, the library and the toast.
    void effects()
    {
        MusicShellRig rig;
        AppState &state = *rig.state;
        LibraryStore &library = state.library();
        PlayerManager &player = state.player();
        keepPlaylists(library, 2);
        const QUuid rnb = MusicShellRig::playlistID(1);
        // The menu is on b, shown in the list {a, b}, inside R&B.
        TrackMenu menu(&state, b, QList<Track>{a, b}, rnb);

        // Play queues the whole list and starts at b's place in it, index 1.
        menu.choose(QStringLiteral("play"));
        QCOMPARE(queueIDs(player), (QList<QString>{a.id, b.id}));
        QCOMPARE(player.index(), std::optional<int>(1));

        menu.choose(QStringLiteral("queue"));
        menu.choose(QStringLiteral("queue")); // already queued: a second item all the same
        QCOMPARE(queueIDs(player), (QList<QString>{a.id, b.id, b.id, b.id}));
        QCOMPARE(state.toastText(), QStringLiteral("Added to queue"));

        // Next puts another b straight after the current item at index 1, so it lands at index 2
        // and the queue grows from 4 to 5.
        menu.choose(QStringLiteral("next"));
        QCOMPARE(queueIDs(player).at(2), b.id);
        QCOMPARE(queueIDs(player).size(), 5);
        QCOMPARE(state.toastText(), QStringLiteral("Will play next"));

        menu.choose(QStringLiteral("like"));
        QVERIFY(library.likes().contains(b.id));
        // A fresh menu on b reads the new like state.
        QCOMPARE(TrackMenu(&state, b).entries().at(5).toMap().value(QStringLiteral("text")),
                 QStringLiteral("Remove from Liked Songs"));

        // "playlist:0" is the first submenu entry, R&B after keepPlaylists.
        menu.choose(QStringLiteral("playlist:0"));
        QCOMPARE(state.toastText(), QStringLiteral("Added to R&B"));
        QCOMPARE(library.playlist(rnb)->tracks.count(b), 1);
        menu.choose(QStringLiteral("playlist:0")); // held already: unchanged, still toasted
        QCOMPARE(library.playlist(rnb)->tracks.count(b), 1);

        // Remove takes b out of R&B, the playlist the menu was opened in.
        menu.choose(QStringLiteral("remove"));
        QCOMPARE(library.playlist(rnb)->tracks.count(b), 0);
    }

    // Move Up and Move Down move the song in its playlist, and do nothing once it stands elsewhere.
    void moves()
    {
        MusicShellRig rig;
        LibraryStore &library = rig.state->library();
        const QUuid id = library.createPlaylist(QStringLiteral("Mix"), {a, b}).id;
        // The trailing 0 is a's row; moving it down gives [b, a].
        TrackMenu(rig.state.get(), a, QList<Track>{a, b}, id, 0).choose(QStringLiteral("down"));
        // This menu still names row 0, but a now stands at row 1, so "up" leaves the order as it
        // is.
        TrackMenu(rig.state.get(), a, QList<Track>{a, b}, id, 0).choose(QStringLiteral("up"));
        QCOMPARE(library.playlist(id)->tracks, (QList<Track>{b, a}));
    }

    // An empty name makes "New Playlist"; the prompt still works after the menu is gone.
    void newPlaylist()
    {
        MusicShellRig rig;
        AppState &state = *rig.state;
        {
            TrackMenu menu(&state, a);
            menu.choose(QStringLiteral("newPlaylist"));
        }
        QVERIFY(state.namePrompt());
        QCOMPARE(state.namePrompt()->title, QStringLiteral("New Playlist"));
        QCOMPARE(state.namePrompt()->action, QStringLiteral("Create"));
        QCOMPARE(state.namePrompt()->initial, QString());
        // An empty answer falls back to the name "New Playlist", and the menu's song is added to
        // the new playlist.
        state.namePrompt()->done(QString());
        // The new playlist is expected to be appended last.
        const Playlist created = state.library().playlists().constLast();
        QCOMPARE(created.name, QStringLiteral("New Playlist"));
        QCOMPARE(created.tracks, QList<Track>{a});
        QCOMPARE(state.toastText(), QStringLiteral("Added to New Playlist"));
    }

    // A menu opened on a row acts on that row's song even after the list is reordered.
    void menuKeepsItsSong()
    {
        MusicShellRig rig;
        TrackListModel model(rig.state.get());
        model.setTracks({a, b});
        // The test takes ownership of the menu made for row 0, which holds a.
        std::unique_ptr<TrackMenu> menu(model.menu(0, nullptr));
        // After the reorder row 0 holds b, so a menu that looked its song up by row would start
        // radio on the wrong one.
        model.setTracks({b, a});
        menu->choose(QStringLiteral("radio"));
        const std::optional<Track> current = rig.state->player().current();
        QVERIFY(current);
        QCOMPARE(current->id, a.id);
    }
};

QTEST_GUILESS_MAIN(TestTrackMenu)
#include "tst_trackmenu.moc"
