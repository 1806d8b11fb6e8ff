/*
 * Tests PlayerManager through PlayerRig. The rig records what the player asks of its audio back
 * end (loads, seeks, lastVolume) and of its catalogue (resolved), lets tests script the catalogue
 * (answers, delay), and records what reaches the library (plays, saved). playing(count, current)
 * sets up a queue of numbered songs with one current. ready, listen, end and fail then feed the
 * back end's events. Data-driven tests pass whole edits as Operation values, so one test body
 * checks many queue changes, saves and now-playing signals. A QAbstractItemModelTester checks the
 * queue model's signals throughout every test.
 */
#include "PlayerRig.h"
#include "TestLog.h"
#include "core/SettingsStore.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using Operation = std::function<void(PlayerRig &)>;
// Lets a std::function be stored in a QTest data column and read with QFETCH.
Q_DECLARE_METATYPE(Operation)

namespace {

// Turns song numbers into the rig's track ids, which is the form queueIds returns.
QStringList ids(std::initializer_list<int> numbers)
{
    QStringList list;
    for (int n : numbers)
        list.append(PlayerRig::track(n).id);
    return list;
}

} // namespace

class TestPlayerManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<PlayerRig> m_rig;

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<PlayerRig>();
        // Parented to the player, so the tester is deleted with it. Every test's queue changes are
        // checked for model consistency, with failures reported through QtTest.
        new QAbstractItemModelTester(m_rig->player->queueModel(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, m_rig->player.get());
    }
    void cleanup() { m_rig.reset(); }

    // Queue edits: the queue and current item they leave. Every case starts from songs 0…4
    // with song 2 current.
    void queueEdits_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<int>("index");
        const auto list = [](std::initializer_list<int> numbers) {
            QList<Track> tracks;
            for (int n : numbers)
                tracks.append(PlayerRig::track(n));
            return tracks;
        };

        // The played song is found in the given list, so the list becomes the queue with song 8
        // current at row 1.
        QTest::newRow("play within list") << Operation([&](PlayerRig &r) {
            r.player->play(PlayerRig::track(8), list({7, 8, 9}));
        }) << ids({7, 8, 9}) << 1;
        // The song is not in the list, so the queue becomes that song alone.
        QTest::newRow("play outside list") << Operation([&](PlayerRig &r) {
            r.player->play(PlayerRig::track(8), list({7, 9}));
        }) << ids({8}) << 0;
        // Without shuffle, a start of 2 in a two-song list, a negative start or an empty list
        // leaves the queue and current item untouched. With shuffle, a start is held to the list
        // instead.
        QTest::newRow("unshuffled start past the end is ignored") << Operation([&](PlayerRig &r) {
            r.player->play(list({7, 8}), 2, false);
        }) << ids({0, 1, 2, 3, 4}) << 2;
        QTest::newRow("unshuffled negative start is ignored") << Operation([&](PlayerRig &r) {
            r.player->play(list({7, 8}), -1, false);
        }) << ids({0, 1, 2, 3, 4}) << 2;
        QTest::newRow("empty list changes nothing")
            << Operation([](PlayerRig &r) { r.player->play(QList<Track>(), 0, false); }) << ids({0, 1, 2, 3, 4}) << 2;
        // Inserted right after the current row, at 3, pushing songs 3 and 4 down.
        QTest::newRow("play next") << Operation([](PlayerRig &r) { r.player->playNext(PlayerRig::track(9)); })
                                   << ids({0, 1, 2, 9, 3, 4}) << 2;
        QTest::newRow("enqueue") << Operation([&](PlayerRig &r) {
            r.player->enqueue(list({8, 9}));
        }) << ids({0, 1, 2, 3, 4, 8, 9})
                                 << 2;
        QTest::newRow("clear upcoming") << Operation([](PlayerRig &r) { r.player->clearUpcoming(); }) << ids({0, 1, 2})
                                        << 2;
        // Songs 3 and 4 go to the top, so the current song 2 shifts from row 2 to row 4.
        QTest::newRow("move above current") << Operation([](PlayerRig &r) {
            r.player->moveQueue({3, 4}, 0);
        }) << ids({3, 4, 0, 1, 2}) << 4;
        // Destination 5 is one past the last row and means the end, so song 2 ends at row 4 and
        // stays current.
        QTest::newRow("move current down")
            << Operation([](PlayerRig &r) { r.player->moveQueue({2}, 5); }) << ids({0, 1, 3, 4, 2}) << 4;
        // Offsets −1 and 9 are dropped and 99 is held to the end, so only song 0 moves: 1, 2, 3,
        // 4, 0, with the current song 2 now at row 1.
        QTest::newRow("move drops outside offsets, clamps destination") << Operation([](PlayerRig &r) {
            r.player->moveQueue({-1, 0, 9}, 99);
        }) << ids({1, 2, 3, 4, 0}) << 1;
        // A negative destination is held to 0, so song 4 goes first and song 2 shifts to row 3.
        QTest::newRow("move with a negative destination")
            << Operation([](PlayerRig &r) { r.player->moveQueue({4}, -3); }) << ids({4, 0, 1, 2, 3}) << 3;
        // Removing a row above the current one pulls the current index up from 2 to 1.
        QTest::newRow("remove before current")
            << Operation([](PlayerRig &r) { r.player->removeFromQueue(r.player->queue().at(0)); }) << ids({1, 2, 3, 4})
            << 1;
        QTest::newRow("remove after current")
            << Operation([](PlayerRig &r) { r.player->removeFromQueue(r.player->queue().at(4)); }) << ids({0, 1, 2, 3})
            << 2;
        // The current item cannot be removed.
        QTest::newRow("remove current does nothing")
            << Operation([](PlayerRig &r) { r.player->removeFromQueue(r.player->queue().at(2)); })
            << ids({0, 1, 2, 3, 4}) << 2;
        // Removal matches the whole item, not only its uid, so a copy whose title differs removes
        // nothing.
        QTest::newRow("remove an item whose details changed") << Operation([](PlayerRig &r) {
            QueueItem stale = r.player->queue().at(0);
            stale.track.title = QStringLiteral("Other");
            r.player->removeFromQueue(stale);
        }) << ids({0, 1, 2, 3, 4}) << 2;
    }

    void queueEdits()
    {
        QFETCH(Operation, operation);
        QFETCH(QStringList, queue);
        QFETCH(int, index);
        m_rig->playing(5, 2);
        const QUuid currentUid = m_rig->player->queue().at(2).uid();
        // Counts loads, so the check below can tell whether the edit started a new song.
        const int loads = int(m_rig->audio.loads.size());
        operation(*m_rig);
        QCOMPARE(m_rig->queueIds(), queue);
        QCOMPARE(m_rig->player->index(), std::optional<int>(index));
        // Only a new queue interrupts the song playing.
        if (m_rig->audio.loads.size() == loads)
            QCOMPARE(m_rig->player->queue().at(index).uid(), currentUid);
    }

    void editsWithNothingCurrent()
    {
        auto &player = *m_rig->player;
        // With nothing current, enqueuing starts the first added song: index 0 and one load.
        player.enqueue({PlayerRig::track(1), PlayerRig::track(2)});
        QCOMPARE(player.index(), std::optional<int>(0));
        QCOMPARE(m_rig->audio.loads.size(), 1);

        // The restarted player has nothing current, so playNext starts song 3 at once. Loads are
        // counted across the restart because the rig keeps one back end.
        m_rig->restart();
        m_rig->player->playNext(PlayerRig::track(3));
        QCOMPARE(m_rig->player->index(), std::optional<int>(0));
        QCOMPARE(m_rig->audio.loads.size(), 2);
        // The rig's load URLs end in "/" and the track id, which identifies the loaded song.
        QCOMPARE(m_rig->audio.loads.last().url.path(), QLatin1Char('/') + PlayerRig::track(3).id);
    }

    void shuffle()
    {
        auto &player = *m_rig->player;
        const QList<Track> eight = PlayerRig::tracks(8);
        // A shuffled start puts the chosen song first at index 0 and shuffles the rest.
        player.play(eight, 2, true);
        QVERIFY(player.shuffle());
        QCOMPARE(player.index(), std::optional<int>(0));
        QStringList queue = m_rig->queueIds();
        QCOMPARE(queue.first(), eight.at(2).id);
        QStringList sorted = queue;
        sorted.sort();
        QCOMPARE(sorted, ids({0, 1, 2, 3, 4, 5, 6, 7}));
        // The rest must really be reordered, not left in list order behind song 2.
        QVERIFY(queue != ids({2, 0, 1, 3, 4, 5, 6, 7}));

        // A start past the end (or before the start) takes the nearest song.
        player.play(eight, 99, true);
        // With shuffle, a start of 99 takes the last song and −4 takes the first.
        QCOMPARE(m_rig->queueIds().first(), eight.last().id);
        player.play(eight, -4, true);
        QCOMPARE(m_rig->queueIds().first(), eight.first().id);

        // On: only the songs after the current one move. Off: nothing moves.
        player.setShuffle(false);
        player.play(eight, 3, false);
        player.setShuffle(true);
        queue = m_rig->queueIds();
        // Turning shuffle on with row 3 current keeps rows 0 to 3 and shuffles only rows 4 to 7.
        QCOMPARE(queue.mid(0, 4), ids({0, 1, 2, 3}));
        sorted = queue.mid(4);
        sorted.sort();
        QCOMPARE(sorted, ids({4, 5, 6, 7}));
        player.setShuffle(false);
        // Turning it off keeps the shuffled order; nothing is put back.
        QCOMPARE(m_rig->queueIds(), queue);
    }

    void previousAndSeek()
    {
        auto &player = *m_rig->player;
        m_rig->playing(5, 3);
        // Listening 3.5 s and then 0.5 s more at a reported 3.5 s leaves the position at 3.5, past
        // the point where previous only rewinds.
        m_rig->listen(3.5);
        m_rig->audio.currentPosition = 3.5;
        m_rig->listen(0.5);
        QCOMPARE(player.position(), 3.5);
        // At 3.5 s, previous rewinds the current song to 0 and stays on row 3.
        player.previous();
        QCOMPARE(player.index(), std::optional<int>(3));
        QCOMPARE(m_rig->audio.seeks.last(), 0.0);

        m_rig->audio.currentPosition = 2;
        m_rig->listen(0.5);
        // At 2 s, previous goes back to row 2 and records song 3's play as skipped. The earlier
        // rewind recorded no play.
        player.previous();
        QCOMPARE(player.index(), std::optional<int>(2));
        QCOMPARE(m_rig->library.plays().size(), 1);
        QVERIFY(m_rig->library.plays().first().skipped);
        QCOMPARE(m_rig->library.plays().first().trackID, PlayerRig::track(3).id);

        player.play(PlayerRig::tracks(2), 0, false);
        m_rig->ready();
        // At the first row, previous stays on row 0 and loads nothing new. The three loads are the
        // first start, the step back to row 2 and the new list.
        player.previous();
        QCOMPARE(player.index(), std::optional<int>(0));
        QCOMPARE(m_rig->audio.loads.size(), 3);

        // Held inside the song.
        const QList<std::pair<double, double>> seeks{{500, 200}, {-5, 0}, {qQNaN(), 0}, {42, 42}};
        for (const auto &[asked, reached] : seeks) {
            player.seek(asked);
            QCOMPARE(player.position(), reached);
            QCOMPARE(m_rig->audio.seeks.last(), reached);
        }

        // A failure retries at once, from where the sound broke off.
        m_rig->audio.fail(QStringLiteral("Loading failed."));
        // The failure came at 42 s, past the 3 s mark the retries test shows, so the retry load
        // starts at 42.
        QCOMPARE(m_rig->audio.loads.last().start, 42.0);
        m_rig->ready();

        // With nothing loaded a seek waits for the next load, which starts there.
        m_rig->audio.stop();
        // With the back end stopped, the position is still set to 95 at once, and the next load
        // both starts there and plays.
        player.seek(95);
        QCOMPARE(player.position(), 95.0);
        player.resume();
        QCOMPARE(m_rig->audio.loads.last().start, 95.0);
        QVERIFY(m_rig->audio.loads.last().play);
    }

    void volume()
    {
        auto &player = *m_rig->player;
        // The default volume is 0.8. It is passed to the back end but not written to settings
        // until changed.
        QCOMPARE(player.volume(), 0.8);
        QVERIFY(!SettingsStore::isStored(QStringLiteral("musicVolume")));
        QCOMPARE(m_rig->audio.lastVolume, 0.8);

        // changeVolume adds the step and holds the result to 0 to 1: 0.95 + 0.1 gives 1.0, 0.05 −
        // 0.1 gives 0.0, and 0.5 + 0.25 gives 0.75.
        const QList<std::tuple<double, double, double>> steps{{0.95, 0.1, 1.0}, {0.05, -0.1, 0.0}, {0.5, 0.25, 0.75}};
        for (const auto &[from, step, to] : steps) {
            player.setVolume(from);
            player.changeVolume(step);
            QCOMPARE(player.volume(), to);
            QCOMPARE(m_rig->audio.lastVolume, to);
            QCOMPARE(SettingsStore::number(QStringLiteral("musicVolume")), to);
        }
        m_rig->restart();
        // The last stored volume, 0.75, comes back with a new player.
        QCOMPARE(m_rig->player->volume(), 0.75);
    }

    // At the natural end of the last song.
    void endOfQueue_data()
    {
        QTest::addColumn<bool>("nonStop");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("playing");
        // Columns: non-stop on, repeat mode as text, then the expected index and whether it is
        // still playing.
        QTest::newRow("stops") << false << "off" << 2 << false;
        QTest::newRow("repeat all wraps") << false << "all" << 0 << true;
        QTest::newRow("non-stop with nothing found stops") << true << "off" << 2 << false;
        // Non-stop is tried first, and when its refill finds nothing the player stops rather than
        // wrapping to row 0.
        QTest::newRow("non-stop is asked before repeat all") << true << "all" << 2 << false;
    }

    void endOfQueue()
    {
        QFETCH(bool, nonStop);
        QFETCH(QString, repeat);
        QFETCH(int, index);
        QFETCH(bool, playing);
        auto &player = *m_rig->player;
        player.setNonStop(nonStop);
        player.setRepeatModeText(repeat);
        // Three songs with the last one current, heard at its 200 s end before the natural end
        // arrives.
        m_rig->playing(3, 2);
        m_rig->audio.currentPosition = 200;
        m_rig->listen(1);
        QSignalSpy nowPlaying(&player, &PlayerManager::nowPlayingChanged);
        m_rig->audio.end();
        QCOMPARE(player.index(), std::optional<int>(index));
        QCOMPARE(player.isPlaying(), playing);
        // Wrapping loads row 0, a second load. Stopping keeps the last song loaded and rewinds it
        // to 0 with the back end halted.
        QCOMPARE(m_rig->audio.loads.size(), playing ? 2 : 1);
        QVERIFY(!nowPlaying.isEmpty());
        if (!playing) {
            QCOMPARE(player.position(), 0.0);
            QVERIFY(!player.isLoading());
            QCOMPARE(m_rig->audio.seeks.last(), 0.0);
            QVERIFY(!m_rig->audio.isRunning());
        }
        QCOMPARE(m_rig->library.plays().size(), 1);
        // Either way the finished song counts as one completed play.
        QVERIFY(m_rig->library.plays().first().completed);
    }

    void repeatOne()
    {
        auto &player = *m_rig->player;
        player.setRepeatMode(RepeatMode::One);
        m_rig->playing(3, 1);
        m_rig->listen(10);
        // Clears any pending save, so the check below shows the end itself scheduled none.
        player.persistNow();
        m_rig->audio.end();
        // The same item again: no reload, no save, and a new play to count.
        QCOMPARE(player.index(), std::optional<int>(1));
        QCOMPARE(m_rig->audio.loads.size(), 1);
        // Repeat-one replays by seeking to 0 in the loaded song, not by loading it again.
        QCOMPARE(m_rig->audio.seeks.last(), 0.0);
        QVERIFY(m_rig->audio.isRunning());
        QVERIFY(!player.persistPending());
        m_rig->listen(3);
        m_rig->audio.end();
        QCOMPARE(m_rig->library.plays().size(), 2);
        // The second end adds a second play, holding the 3 s heard since the replay.
        QCOMPARE(m_rig->library.plays().last().listened, 3.0);

        // A requested next ignores repeat-one and moves to row 2.
        player.advance(true);
        QCOMPARE(player.index(), std::optional<int>(2));
    }

    // What schedules a save and what refreshes the media controls. Every case starts from
    // songs 0…4 with song 2 current and ready, nothing pending.
    void savesAndNowPlaying_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<bool>("nowPlaying");
        // Wraps a PlayerManager-only lambda as an Operation taking the whole rig.
        const auto op = [](std::function<void(PlayerManager &)> f) {
            return Operation([f](PlayerRig &r) { f(*r.player); });
        };
        QTest::newRow("play list") << op([](PlayerManager &p) { p.play(PlayerRig::tracks(2), 1, false); }) << true
                                   << true;
        QTest::newRow("play next") << op([](PlayerManager &p) { p.playNext(PlayerRig::track(7)); }) << true << false;
        QTest::newRow("enqueue") << op([](PlayerManager &p) { p.enqueue({PlayerRig::track(7)}); }) << true << false;
        QTest::newRow("clear upcoming") << op([](PlayerManager &p) { p.clearUpcoming(); }) << true << false;
        QTest::newRow("move") << op([](PlayerManager &p) { p.moveQueue({0}, 3); }) << true << false;
        // Offset 7 is outside the five-song queue, so nothing moves and nothing is saved.
        QTest::newRow("move nothing") << op([](PlayerManager &p) { p.moveQueue({7}, 0); }) << false << false;
        QTest::newRow("remove") << op([](PlayerManager &p) { p.removeFromQueue(p.queue().at(4)); }) << true << false;
        QTest::newRow("shuffle on") << op([](PlayerManager &p) { p.setShuffle(true); }) << true << false;
        // Writing shuffle is expected to schedule a save even when, as here, it is set off.
        QTest::newRow("shuffle set again") << op([](PlayerManager &p) { p.setShuffle(false); }) << true << false;
        QTest::newRow("repeat") << op([](PlayerManager &p) { p.setRepeatMode(RepeatMode::All); }) << true << false;
        QTest::newRow("next") << op([](PlayerManager &p) { p.advance(true); }) << true << true;
        QTest::newRow("pause") << op([](PlayerManager &p) { p.togglePlay(); }) << true << true;
        // Clears the save caused by the pause, so only the resume is judged: it saves nothing but
        // still refreshes now-playing.
        QTest::newRow("resume") << op([](PlayerManager &p) {
            p.togglePlay();
            p.persistNow();
            p.togglePlay();
        }) << false << true;
        // Seeking and volume changes schedule no queue save; volume goes straight to settings.
        QTest::newRow("seek") << op([](PlayerManager &p) { p.seek(10); }) << false << true;
        QTest::newRow("previous early") << op([](PlayerManager &p) { p.previous(); }) << true << true;
        QTest::newRow("volume") << op([](PlayerManager &p) { p.changeVolume(0.1); }) << false << false;
    }

    void savesAndNowPlaying()
    {
        QFETCH(Operation, operation);
        QFETCH(bool, saves);
        QFETCH(bool, nowPlaying);
        m_rig->playing(5, 2);
        // Flushes the save caused by setting up playback, so persistPending reflects only the
        // operation.
        m_rig->player->persistNow();
        QSignalSpy spy(m_rig->player.get(), &PlayerManager::nowPlayingChanged);
        operation(*m_rig);
        QCOMPARE(m_rig->player->persistPending(), saves);
        QCOMPARE(!spy.isEmpty(), nowPlaying);
    }

    void delayedSaveWritesTheLibrary()
    {
        auto &player = *m_rig->player;
        // A 20 ms delay, so the library's saved signal is expected well within the 2 s wait.
        player.setPersistDelay(20);
        player.enqueue(PlayerRig::tracks(3));
        QVERIFY(player.persistPending());
        QSignalSpy saved(&m_rig->library, &LibraryStore::saved);
        QVERIFY(saved.wait(2000));
        QVERIFY(!player.persistPending());
    }

    // An emptied queue with nothing current is saved too, or it would come back at the next start.
    void clearingWithNothingCurrentSaves()
    {
        m_rig->player->clearUpcoming();
        QVERIFY(m_rig->player->persistPending());
    }

    // Where the sound comes from, and what the resolution teaches the queue.
    void sources()
    {
        auto &player = *m_rig->player;
        const QString folder = m_rig->environment.root();
        // Empty files are enough; only their names and extensions matter for choosing a source.
        for (const QString &name : {QStringLiteral("one.MP3"), QStringLiteral("two.opus")}) {
            QFile file(folder + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Song 1 is downloaded as .MP3 and played from disk, so the extension test ignores case.
        // Song 2's .opus download is streamed instead.
        m_rig->library.recordDownload(PlayerRig::track(1).id, folder + QStringLiteral("/one.MP3"));
        m_rig->library.recordDownload(PlayerRig::track(2).id, folder + QStringLiteral("/two.opus"));
        // The catalogue's answer for song 2 brings a 215 s length, an album and a User-Agent
        // header. It carries the current time, which makes it fresh.
        Track richer = PlayerRig::track(2, 215.0);
        richer.album = QStringLiteral("Album");
        m_rig->catalog.answers.insert(richer.id, StreamInfo{QUrl(QStringLiteral("http://127.0.0.1:9/two")),
                                                            {{QStringLiteral("User-Agent"), QStringLiteral("UA")}},
                                                            richer,
                                                            QDateTime::currentDateTimeUtc()});
        // The queued copies have no length but a genre, which the merge below must keep.
        Track queued = PlayerRig::track(2, std::nullopt);
        queued.genre = QStringLiteral("rock");
        player.play({PlayerRig::track(1), queued, queued}, 0, false);

        // A downloaded mp3 plays from disk, without headers or resolution.
        QCOMPARE(m_rig->audio.loads.last().url, QUrl::fromLocalFile(folder + QStringLiteral("/one.MP3")));
        QVERIFY(m_rig->audio.loads.last().headers.isEmpty());
        QVERIFY(m_rig->catalog.resolved.isEmpty());

        // Another download kind is streamed; both copies of the song learn its details.
        player.advance(true);
        // A resolution is logged as id, "#", and the attempt number. A first attempt is #0.
        QCOMPARE(m_rig->catalog.resolved, QStringList{richer.id + QStringLiteral("#0")});
        QCOMPARE(m_rig->audio.loads.last().url, QUrl(QStringLiteral("http://127.0.0.1:9/two")));
        QCOMPARE(m_rig->audio.loads.last().headers.value(QStringLiteral("User-Agent")), QStringLiteral("UA"));
        Track merged = richer;
        merged.genre = QStringLiteral("rock");
        // Both queue copies of song 2 take the resolved details while keeping their genre, and the
        // library's record gains the album.
        QCOMPARE(player.queue().at(1).track, merged);
        QCOMPARE(player.queue().at(2).track, merged);
        QCOMPARE(player.duration(), 215.0);
        QCOMPARE(m_rig->library.tracks({richer.id}).value(0).album, richer.album);

        // A fresh stream is reused.
        player.advance(true);
        // Advancing to the second copy reuses the fresh stream: still one resolution, and a third
        // load.
        QCOMPARE(m_rig->catalog.resolved.size(), 1);
        QCOMPARE(m_rig->audio.loads.size(), 3);
    }

    // What the queue panel lists, and that edits announce rows rather than resetting the list.
    void queueModelRows()
    {
        QueueModel *model = m_rig->player->queueModel();
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
        Track unknownLength = PlayerRig::track(9, std::nullopt);
        m_rig->player->play({PlayerRig::track(0), unknownLength}, 1, false);
        QCOMPARE(model->rowCount(), 2);
        const auto data = [model](int row, int role) { return model->data(model->index(row), role).toString(); };
        QCOMPARE(data(0, QueueModel::TitleRole), QStringLiteral("Song 0"));
        QCOMPARE(data(0, QueueModel::ArtistRole), QStringLiteral("Band"));
        // The rig's 200 s song shows as 3:20, while a song with no known length shows a dash.
        QCOMPARE(data(0, QueueModel::DurationTextRole), QStringLiteral("3:20"));
        QCOMPARE(data(1, QueueModel::DurationTextRole), QStringLiteral("—"));
        QCOMPARE(data(1, QueueModel::TrackIdRole), unknownLength.id);
        // The uid role gives the item's uid in upper case without braces.
        QCOMPARE(data(1, QueueModel::UidRole),
                 m_rig->player->queue().at(1).uid().toString(QUuid::WithoutBraces).toUpper());
        // The resolved details of the current song reach its row.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().value<QModelIndex>().row(), 1);

        m_rig->player->moveQueue({1}, 0);
        m_rig->player->enqueue({PlayerRig::track(3)});
        m_rig->player->play(PlayerRig::tracks(2), 0, false);
        // The edits must announce rows, never reset the model. The three insertions come from the
        // first list, the enqueue and the replacing list.
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserted.size(), 3);
        QCOMPARE(moved.size(), 1); // a move, which a view follows with the row it shows
    }

    void loadingAndReady()
    {
        auto &player = *m_rig->player;
        // Playing a list starts a load flagged to play, and the player counts as loading until the
        // back end is ready.
        player.play(PlayerRig::tracks(2), 0, false);
        QVERIFY(player.isPlaying());
        QVERIFY(player.isLoading());
        QVERIFY(m_rig->audio.loads.last().play);
        m_rig->ready(201.5);
        QVERIFY(!player.isLoading());
        QVERIFY(!player.isBuffering());
        // The back end's reported length, 201.5 s, becomes the duration.
        QCOMPARE(player.duration(), 201.5);

        // Paused, the next song loads paused.
        player.togglePlay();
        QVERIFY(!player.isPlaying());
        // The test expects advance(true) after a pause to leave isPlaying true.
        player.advance(true);
        QVERIFY(player.isPlaying());
    }

    void lateResultIsDropped()
    {
        auto &player = *m_rig->player;
        // Each catalogue answer arrives 30 ms late, so song 0's answer lands after the player has
        // moved on to song 1.
        m_rig->catalog.delay = std::chrono::milliseconds(30);
        player.play(PlayerRig::tracks(3), 0, false);
        player.advance(true);
        QVERIFY(QTest::qWaitFor([this] { return !m_rig->audio.loads.isEmpty(); }));
        // Leaves time for the late answer to arrive. Only song 1's load may have happened, so the
        // late answer was dropped.
        QTest::qWait(100);
        QCOMPARE(m_rig->audio.loads.size(), 1);
        QCOMPARE(m_rig->audio.loads.first().url.path(), QLatin1Char('/') + PlayerRig::track(1).id);
    }

    // Songs from `start` on fail every attempt (the first `failing` of them), in a queue of
    // `count`: where the player ends up.
    void giveUp_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<bool>("nonStop");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("playing");

        // Columns: queue length, starting row, how many songs from there fail every attempt,
        // repeat text, non-stop, then the expected final row and whether it is still playing.
        QTest::newRow("middle skips on") << 5 << 1 << 1 << "off" << false << 2 << true;
        QTest::newRow("last stops") << 3 << 2 << 1 << "off" << false << 2 << false;
        QTest::newRow("last with repeat all stops") << 3 << 2 << 1 << "all" << false << 2 << false;
        // Repeat-one would restart the broken song: a skip moves on as without repeat.
        QTest::newRow("repeat one skips on") << 3 << 1 << 1 << "one" << false << 2 << true;
        QTest::newRow("repeat one at the end stops") << 3 << 2 << 1 << "one" << false << 2 << false;
        // Non-stop asks for more songs; none come here, so it stops at the end after the refill.
        QTest::newRow("non-stop at the end") << 3 << 2 << 1 << "off" << true << 2 << false;
        // Four failed songs in a row skip on to row 4. With a fifth failure the player stops at
        // row 4 instead of trying row 5.
        QTest::newRow("four in a row skip on") << 7 << 0 << 4 << "off" << false << 4 << true;
        QTest::newRow("the fifth stops") << 7 << 0 << 5 << "off" << false << 4 << false;
    }

    void giveUp()
    {
        QFETCH(int, count);
        QFETCH(int, start);
        QFETCH(int, failing);
        QFETCH(QString, repeat);
        QFETCH(bool, nonStop);
        QFETCH(int, index);
        QFETCH(bool, playing);
        auto &player = *m_rig->player;
        player.setRepeatModeText(repeat);
        player.setNonStop(nonStop);
        // A MusicError answer makes every resolution of that song fail.
        for (int n = start; n < start + failing; ++n)
            m_rig->catalog.answers.insert(PlayerRig::track(n).id, MusicError{QStringLiteral("Video unavailable.")});
        player.play(PlayerRig::tracks(count), start, false);

        QCOMPARE(player.index(), std::optional<int>(index));
        QCOMPARE(player.isPlaying(), playing);
        // Loading matches playing: skipping on means the next song is still being loaded.
        QCOMPARE(player.isLoading(), playing);
        // The error names the last song that failed.
        const Track last = PlayerRig::track(start + failing - 1);
        // The message stays while the next song loads.
        QCOMPARE(player.errorMessage(), QStringLiteral("Couldn\u2019t play \u201c") + last.title +
                                            QStringLiteral("\u201d: Video unavailable."));
        // Three attempts per song, each with the next format, each logged.
        const QString first = PlayerRig::track(start).id;
        // The first failing song was resolved with formats #0, #1 and #2 in turn before it was
        // given up.
        QCOMPARE(
            m_rig->catalog.resolved.mid(0, 3),
            QStringList({first + QStringLiteral("#0"), first + QStringLiteral("#1"), first + QStringLiteral("#2")}));
        const QStringList lines = TestLog::appLogLines().filter(QStringLiteral("playback failure ") + first);
        QCOMPARE(lines.size(), 3);
        for (int attempt = 0; attempt < 3; ++attempt)
            QCOMPARE(lines.at(attempt),
                     QStringLiteral("playback failure %1 attempt %2: Video unavailable.").arg(first).arg(attempt));
    }

    // Retries resume where the sound broke off past 3 s, else from the start; the song given up
    // after them was not heard to its end, so its play is not completed.
    void retries()
    {
        auto &player = *m_rig->player;
        m_rig->playing(3, 0);
        const QString id = PlayerRig::track(0).id;

        // An end well short of the known length is a cut stream.
        m_rig->audio.currentPosition = 60;
        m_rig->listen(1);
        m_rig->audio.end(60);
        QCOMPARE(TestLog::appLogLines().last(),
                 QStringLiteral("playback failure %1 attempt 0: Playback was interrupted.").arg(id));
        QCOMPARE(player.index(), std::optional<int>(0));
        QCOMPARE(m_rig->audio.loads.last().start, 60.0);
        QVERIFY(player.errorMessage().isEmpty());
        QVERIFY(player.isLoading());

        m_rig->ready(200);
        // A failure at 2.5 s, under the 3 s mark, retries from 0 instead of from where the sound
        // broke off.
        m_rig->audio.currentPosition = 2.5;
        m_rig->listen(1);
        m_rig->audio.fail(QStringLiteral("Loading failed."));
        QCOMPARE(m_rig->audio.loads.last().start, 0.0);

        m_rig->ready(200);
        m_rig->listen(10);
        // The third failure gives up and moves to row 1. The play recorded for song 0 is neither
        // completed nor skipped.
        m_rig->audio.fail(QStringLiteral("Loading failed."));
        QCOMPARE(player.index(), std::optional<int>(1));
        QCOMPARE(m_rig->library.plays().size(), 1);
        QVERIFY(!m_rig->library.plays().first().completed);
        QVERIFY(!m_rig->library.plays().first().skipped);
    }

    // An end short of the length is a cut stream, tried again from there, only when the back end
    // itself knows that length: the catalogue's is an estimate.
    void songEnd_data()
    {
        QTest::addColumn<double>("catalogue"); // 0: none
        QTest::addColumn<double>("reported");  // NaN: the back end knows none
        QTest::addColumn<double>("endedAt");
        QTest::addColumn<bool>("interrupted");
        // No back-end length means any end is natural. Against a 200 s back-end length, an end at
        // 150 is cut but 195.5 (4.5 s short) is not. With a back-end length of 150, 149 is
        // natural, and the catalogue's 200 is ignored.
        QTest::newRow("no length from the back end") << 200.0 << double(NAN) << 150.0 << false;
        QTest::newRow("short of the back end's length") << 200.0 << 200.0 << 150.0 << true;
        QTest::newRow("within 5 s of it") << 200.0 << 200.0 << 195.5 << false;
        QTest::newRow("the back end's length is shorter") << 200.0 << 150.0 << 149.0 << false;
        QTest::newRow("only the back end knows a length") << 0.0 << 200.0 << 100.0 << true;
    }

    void songEnd()
    {
        QFETCH(double, catalogue);
        QFETCH(double, reported);
        QFETCH(double, endedAt);
        QFETCH(bool, interrupted);
        auto &player = *m_rig->player;
        // A catalogue value of 0 means the song has no length at all.
        const std::optional<double> length = catalogue > 0 ? std::optional<double>(catalogue) : std::nullopt;
        player.play({PlayerRig::track(0, length), PlayerRig::track(1)}, 0, false);
        m_rig->ready(reported);
        m_rig->audio.end(endedAt);
        QCOMPARE(player.index(), std::optional<int>(interrupted ? 0 : 1));
        QCOMPARE(TestLog::appLogLines().filter(QStringLiteral("Playback was interrupted.")).size(),
                 interrupted ? 1 : 0);
        // A cut stream reloads the same song from where it ended; a natural end loads row 1 from
        // 0.
        QCOMPARE(m_rig->audio.loads.last().start, interrupted ? endedAt : 0.0);
    }

    // When non-stop playback refills at the end of the queue, what the user started meanwhile
    // stands; the refill adds nothing here.
    void endOfQueueAfterRefill()
    {
        auto &player = *m_rig->player;
        player.setNonStop(true);
        m_rig->playing(2, 1);
        // Row 1 is the last song, so hasNext is true only because non-stop may refill.
        QVERIFY(player.hasNext());
        player.advance(true);
        QCOMPARE(player.index(), std::optional<int>(1));
        // The refill adds nothing, so the player stays on row 1, stopped and not loading.
        QVERIFY(!player.isPlaying());
        QVERIFY(!player.isLoading());
    }
};

QTEST_MAIN(TestPlayerManager)
#include "tst_playermanager.moc"
