/*
 * Runs the player controls' view models against a live player manager inside an AppStateRig and
 * checks what each model exposes after the player is driven. Each test builds a fresh rig,
 * attaches the models under test, moves the player by playing, advancing, enqueuing, removing or
 * seeking, then compares symbols, texts, slider values, rows and the audio back end's recorded
 * seeks and volume. The helpers put the player into a named playback state and read row and queue
 * uids as text, so model rows can be matched to queue items. QTRY macros spin the event loop
 * wherever loading or position updates arrive later.
 */
#include "AppStateRig.h"
#include "PlayerRig.h"
#include "core/SettingsStore.h"
#include "core/TextHelpers.h"
#include "ui/music/NowPlayingModel.h"
#include "ui/music/PlayerBarModel.h"
#include "ui/music/QueuePanelModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// Where the player is, as the controls see it.
enum class Playback { Nothing, Loading, LoadingPaused, Buffering, Playing, Paused };

// Puts a fresh rig into the requested state by playing three tracks from the first. Each state
// stops at its own step: Loading and LoadingPaused return before the back end is ready; Buffering,
// Playing and Paused go on to readiness. Playing needs no step beyond readiness.
void driveTo(AppStateRig &rig, Playback playback)
{
    if (playback == Playback::Nothing)
        return;
    rig.player().play(PlayerRig::tracks(3), 0, false);
    // Waits until the back end holds the loaded item, so the pause toggle and readiness act on it.
    QTRY_VERIFY(rig.audio->hasItem());
    // Pausing before readiness gives a player that is still loading but no longer wants to play.
    if (playback == Playback::LoadingPaused)
        rig.player().togglePlay();
    if (playback == Playback::Loading || playback == Playback::LoadingPaused)
        return;
    // 200 seconds of length, which other tests see as 3:20.
    rig.audio->becomeReady(200);
    if (playback == Playback::Buffering)
        rig.audio->setWaiting(true);
    if (playback == Playback::Paused)
        rig.player().togglePlay();
}

// Reads every row's uid from top to bottom, for comparing a model's rows with queue positions.
QStringList uids(const UpcomingModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.append(model.uidAt(row));
    return result;
}

// Renders the uid of the queue item at a position in the text form UpcomingModel uses; the
// position must exist in the queue.
QString uidOf(PlayerManager &player, int position)
{
    return UpcomingModel::uidText(player.queue().at(position).uid());
}

} // namespace

// The view models of the player controls over the real player (fake catalogue and audio).
class TestPlayerControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The play symbol follows whether playback is wanted, not whether audio runs: a paused load
    // shows play.fill while still busy. The status shows the loading or buffering text while busy
    // and the artist, "Band", otherwise.
    void transportAndStatusFollowThePlayer_data()
    {
        QTest::addColumn<Playback>("playback");
        QTest::addColumn<bool>("hasCurrent");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("status");
        QTest::newRow("nothing current") << Playback::Nothing << false << false << "play.fill"
                                         << "";
        QTest::newRow("loading") << Playback::Loading << true << true << "pause.fill"
                                 << "Loading…";
        QTest::newRow("loading, paused") << Playback::LoadingPaused << true << true << "play.fill"
                                         << "Loading…";
        QTest::newRow("buffering") << Playback::Buffering << true << true << "pause.fill"
                                   << "Buffering…";
        QTest::newRow("playing") << Playback::Playing << true << false << "pause.fill"
                                 << "Band";
        QTest::newRow("paused") << Playback::Paused << true << false << "play.fill"
                                << "Band";
    }

    void transportAndStatusFollowThePlayer()
    {
        QFETCH(Playback, playback);
        QFETCH(bool, hasCurrent);
        QFETCH(bool, busy);
        QFETCH(QString, symbol);
        QFETCH(QString, status);
        AppStateRig rig;
        PlayerBarModel bar(*rig.state);
        driveTo(rig, playback);
        QCOMPARE(bar.transport()->hasCurrent(), hasCurrent);
        QCOMPARE(bar.transport()->busy(), busy);
        QCOMPARE(bar.transport()->playSymbol(), symbol);
        QCOMPARE(bar.hasCurrent(), hasCurrent);
        // The status is compared only when a song is current, because the empty status of the
        // first row carries no meaning.
        if (hasCurrent)
            QCOMPARE(bar.statusText(), status);
    }

    // With nothing current the song controls do nothing; shuffle and repeat still change.
    void nothingCurrentDisablesOnlyTheSongControls()
    {
        AppStateRig rig;
        PlayerBarModel bar(*rig.state);
        TransportModel &transport = *bar.transport();
        // With nothing current these calls must change nothing, which the checks below confirm.
        transport.togglePlay();
        transport.next();
        transport.previous();
        bar.open();
        QVERIFY(!rig.player().isPlaying());
        QVERIFY(!rig.state->showNowPlaying());
        QVERIFY(!bar.seek()->enabled());
        // A disabled seek bar still shows a length of 0:00 rather than an empty text.
        QCOMPARE(bar.seek()->durationText(), QStringLiteral("0:00"));

        // Shuffle, non-stop and the queue panel are not tied to a current song, so they toggle
        // even now.
        transport.toggleShuffle();
        QVERIFY(transport.shuffle());
        bar.toggleNonStop();
        QVERIFY(bar.nonStop());
        QCOMPARE(bar.nonStopHelp(), QStringLiteral("Non-Stop Playback is on"));
        bar.toggleQueue();
        QVERIFY(bar.showQueue());
    }

    // Starting from off, four clicks step through all, one, off and back to all. Only the "one"
    // mode takes the repeat.1 symbol, and the accent marks any mode but off.
    void repeatCyclesOffAllOneOff()
    {
        AppStateRig rig;
        TransportModel transport(rig.player());
        QStringList seen;
        for (int click = 0; click < 4; ++click) {
            transport.stepRepeat();
            seen.append(rig.player().repeatModeText() + QLatin1Char(' ') + transport.repeatSymbol() +
                        (transport.repeatOn() ? QStringLiteral(" accent") : QStringLiteral(" dim")));
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("all repeat accent"), QStringLiteral("one repeat.1 accent"),
                                    QStringLiteral("off repeat dim"), QStringLiteral("all repeat accent")}));
        // Changing repeat leaves a persist pending on the player.
        QVERIFY(rig.player().persistPending());
    }

    void openTogglesNowPlayingAndLikeFollowsTheLibrary()
    {
        AppStateRig rig;
        PlayerBarModel bar(*rig.state);
        rig.playing(3);
        // Open toggles the now-playing view, so a second call closes it again.
        bar.open();
        QVERIFY(rig.state->showNowPlaying());
        bar.open();
        QVERIFY(!rig.state->showNowPlaying());

        QSignalSpy liked(&bar, &CurrentTrackModel::likedChanged);
        QCOMPARE(bar.likeSymbol(), QStringLiteral("heart"));
        bar.toggleLike();
        QVERIFY(!liked.isEmpty());
        QCOMPARE(bar.likeSymbol(), QStringLiteral("heart.fill"));
        // Liking goes through to the library, whose likes then hold the current song's id.
        QVERIFY(rig.state->library().likes().contains(QStringLiteral("song0000000")));
    }

    // The download button hands the current song to the coordinator, which answers in the toast.
    void downloadActsOnTheCurrentSongOnly()
    {
        AppStateRig rig;
        PlayerBarModel bar(*rig.state);
        bar.download();
        // With no current song the download does nothing, so no toast appears.
        QCOMPARE(rig.state->toast(), std::nullopt);
        rig.playing(2);
        bar.download();
        QCOMPARE(rig.state->toast(), std::optional<QString>(QStringLiteral("Tools are still being installed.")));
    }

    void volumeIconAndMute_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("symbol");
        // Icon thresholds: exactly 0 is muted, anything below 0.4 shows one wave, and 0.4 and
        // above shows two.
        QTest::newRow("0") << 0.0 << "speaker.slash.fill";
        QTest::newRow("0.01") << 0.01 << "speaker.wave.1.fill";
        QTest::newRow("0.39") << 0.39 << "speaker.wave.1.fill";
        QTest::newRow("0.4") << 0.4 << "speaker.wave.2.fill";
        QTest::newRow("1") << 1.0 << "speaker.wave.2.fill";
    }

    void volumeIconAndMute()
    {
        QFETCH(double, volume);
        QFETCH(QString, symbol);
        AppStateRig rig;
        VolumeModel model(rig.player());
        model.setVolume(volume);
        QCOMPARE(model.symbol(), symbol);
        // Setting the volume passes the same value straight to the audio back end.
        QCOMPARE(rig.audio->lastVolume, volume);
        model.toggleMute();
        // Mute drops any nonzero volume to 0; from 0 it restores 0.8.
        const double expected = volume == 0 ? 0.8 : 0.0;
        QCOMPARE(model.volume(), expected);
        // The muted or restored volume is also persisted under musicVolume.
        QCOMPARE(SettingsStore::number(QStringLiteral("musicVolume")), expected);
    }

    // Lengths that are no number, or not yet known, give a disabled 0…1 slider and never a seek.
    void seekRange_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("durationText");
        // Rows worked through: 200 s gives a maximum of 200 and 3:20; 0.5 s lifts the maximum to
        // 1.0 but shows 0:00; a position of 130 in 100 s clamps the value to 100; 3723 s is 1 h 2
        // min 3 s, shown as 1:02:03; bad lengths give maximum 1, and the position 5 clamps to 1.
        QTest::newRow("200 s") << 200.0 << 30.0 << 200.0 << 30.0 << true << "3:20";
        QTest::newRow("half a second") << 0.5 << 0.25 << 1.0 << 0.25 << true << "0:00";
        QTest::newRow("position past the end") << 100.0 << 130.0 << 100.0 << 100.0 << true << "1:40";
        QTest::newRow("one hour") << 3723.0 << 0.0 << 3723.0 << 0.0 << true << "1:02:03";
        QTest::newRow("NaN") << double(NAN) << 5.0 << 1.0 << 1.0 << false << "0:00";
        QTest::newRow("infinite") << double(INFINITY) << 5.0 << 1.0 << 1.0 << false << "0:00";
        QTest::newRow("negative") << -3.0 << 5.0 << 1.0 << 1.0 << false << "0:00";
    }

    void seekRange()
    {
        QFETCH(double, duration);
        QFETCH(double, position);
        QFETCH(double, maximum);
        QFETCH(double, value);
        QFETCH(bool, enabled);
        QFETCH(QString, durationText);
        AppStateRig rig;
        // A tick interval of 1 lets the player pick up the back end's position quickly for the
        // QTRY waits.
        rig.player().setTickInterval(1);
        SeekModel seek(rig.player());
        // The song's listed length and the back end's both carry the number.
        rig.player().play(QList<Track>{PlayerRig::track(0, duration)}, 0, false);
        QTRY_VERIFY(rig.audio->hasItem());
        // The position is set before readiness so the first reading after the length arrives
        // already carries it.
        rig.audio->currentPosition = position;
        rig.audio->becomeReady(duration);
        QTRY_COMPARE(rig.player().position(), position);
        QCOMPARE(seek.maximum(), maximum);
        QCOMPARE(seek.value(), value);
        QCOMPARE(seek.enabled(), enabled);
        QCOMPARE(seek.durationText(), durationText);
        // Elapsed text formats the raw position, so even 130 s past a 100 s end is shown as is.
        QCOMPARE(seek.elapsedText(), formatClock(position));

        rig.audio->seeks.clear();
        seek.begin();
        seek.moveTo(0.5);
        seek.end();
        // A drag and release seeks only when the slider is enabled.
        QCOMPARE(rig.audio->seeks.isEmpty(), !enabled);
    }

    // Playback redraws the bar when the clock shows a new second, not at every tick.
    void seekBarStepsWithTheClock()
    {
        AppStateRig rig;
        rig.player().setTickInterval(1);
        SeekModel seek(rig.player());
        rig.playing(2);
        QSignalSpy changed(&seek, &SeekModel::changed);
        // Redraws happen only when the shown second changes: 10.0 and 11.0 enter new seconds, 10.5
        // and 10.9 stay in second 10, and jumping back to 3.2 changes the second while 3.7 does
        // not.
        const std::pair<double, bool> steps[] = {{10.0, true}, {10.5, false}, {10.9, false},
                                                 {11.0, true}, {3.2, true},   {3.7, false}};
        for (const auto &[position, redraws] : steps) {
            changed.clear();
            rig.audio->currentPosition = position;
            QTRY_COMPARE(rig.player().position(), position);
            QCOMPARE(changed.isEmpty(), !redraws);
            QCOMPARE(seek.elapsedText(), formatClock(position));
        }
        // The value keeps the exact sub-second position even though 3.7 emitted nothing.
        QCOMPARE(seek.value(), 3.7);

        // Held, the thumb alone moves the bar.
        seek.begin();
        changed.clear();
        rig.audio->currentPosition = 30;
        QTRY_COMPARE(rig.player().position(), 30.0);
        QVERIFY(changed.isEmpty());
        seek.end();
    }

    // The thumb held at 1:30 ignores playback and sends one seek at release.
    void dragSendsOneSeekAtRelease()
    {
        AppStateRig rig;
        SeekModel seek(rig.player());
        rig.playing(2);
        // The position at 10 is what begin() takes up as the thumb's starting value.
        rig.player().seek(10);
        rig.audio->seeks.clear();
        seek.begin();
        QCOMPARE(seek.value(), 10.0);
        seek.moveTo(90);
        rig.audio->currentPosition = 20;
        rig.player().seek(20); // playback moves on under the thumb
        // The player's own seek to 20 reached the back end, so clearing it leaves only the seek
        // sent on release.
        rig.audio->seeks.clear();
        QCOMPARE(seek.elapsedText(), QStringLiteral("1:30"));
        QCOMPARE(seek.value(), 90.0);
        seek.end();
        // Exactly one seek, to the thumb's 90 s, despite playback having moved to 20 meanwhile.
        QCOMPARE(rig.audio->seeks, QList<double>{90});
        QCOMPARE(seek.value(), 90.0);
        QVERIFY(!seek.dragging());
    }

    // An arrow key moves the slider with no thumb held: each move seeks at once, within the song.
    void keyMoveSeeksAtOnce()
    {
        AppStateRig rig;
        SeekModel seek(rig.player());
        seek.moveTo(5); // nothing current
        rig.playing(2);
        rig.audio->seeks.clear();
        // Each move seeks at once and clamps into the song: 15 stays, -5 becomes 0, 250 becomes
        // the 200 s length, and NaN sends nothing.
        for (const double seconds : {15.0, -5.0, 250.0, qQNaN()})
            seek.moveTo(seconds);
        QCOMPARE(rig.audio->seeks, (QList<double>{15, 0, 200}));
        QVERIFY(!seek.dragging());
    }

    // The song changes while the thumb is held: the new song plays on from its start.
    void songChangeDuringDragSeeksNothing()
    {
        AppStateRig rig;
        SeekModel seek(rig.player());
        rig.playing(3);
        seek.begin();
        seek.moveTo(90);
        // Advancing changes the song while the thumb is still held at 90.
        rig.player().advance(true);
        QTRY_VERIFY(rig.audio->hasItem());
        rig.audio->becomeReady(200);
        rig.audio->seeks.clear();
        // Releasing after a song change sends no seek, so the new song keeps its start.
        seek.end();
        QVERIFY(rig.audio->seeks.isEmpty());
        QCOMPARE(rig.player().position(), 0.0);
        QCOMPARE(seek.elapsedText(), QStringLiteral("0:00"));
    }

    // Rows follow the queue by uid through advances, refills, removals and moves, without resets.
    void upcomingFollowsTheQueue()
    {
        AppStateRig rig;
        // At most four rows are shown.
        UpcomingModel upcoming(rig.player(), 4);
        // The tester checks the model's consistency after every change signal.
        QAbstractItemModelTester tester(&upcoming, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&upcoming, &QAbstractItemModel::modelReset);
        QCOMPARE(upcoming.rowCount(), 0);
        // Eight songs with the current one at 3, so the rows are queue positions 4 to 7.
        rig.playing(8, 3);
        QCOMPARE(uids(upcoming), (QStringList{uidOf(rig.player(), 4), uidOf(rig.player(), 5), uidOf(rig.player(), 6),
                                              uidOf(rig.player(), 7)}));
        QCOMPARE(upcoming.data(upcoming.index(0), UpcomingModel::TitleRole).toString(), QStringLiteral("Song 4"));
        QCOMPARE(upcoming.data(upcoming.index(0), UpcomingModel::DurationTextRole).toString(), QStringLiteral("3:20"));

        QSignalSpy removed(&upcoming, &QAbstractItemModel::rowsRemoved);
        // Advancing makes position 4 current; its row leaves through a single removal, not a
        // reset.
        rig.player().advance(true);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(upcoming.rowCount(), 3);
        // Three more songs refill the rows up to the cap of four.
        rig.player().enqueue(PlayerRig::tracks(3));
        QCOMPARE(upcoming.rowCount(), 4);
        rig.player().moveQueue({7}, 5);
        rig.player().removeFromQueue(rig.player().queue().at(6));
        QStringList expected;
        for (int position = 5; position < 9; ++position)
            expected.append(uidOf(rig.player(), position));
        QCOMPARE(uids(upcoming), expected);
        // None of the changes above reset the model; rows moved by uid.
        QVERIFY(resets.isEmpty());
    }

    // The first Next-Up row dropped below the second, with the current item at 3.
    void dragBelowTheSecondRowMovesOnce()
    {
        AppStateRig rig;
        QueuePanelModel panel(*rig.state);
        rig.playing(8, 3);
        const QStringList before = rig.queueIds();
        // Row 0 is position 4 and row 2 is position 6, so song 4 is placed before song 6, landing
        // at 5.
        panel.upcoming()->moveBefore(panel.upcoming()->uidAt(0), panel.upcoming()->uidAt(2));
        QStringList expected = before;
        expected.move(4, 5); // moveQueue({4}, 6): song 4 now stands before song 6
        QCOMPARE(rig.queueIds(), expected);
        // The current item stays at 3 throughout the move.
        QCOMPARE(rig.player().index(), std::optional<int>(3));
    }

    // Song 5 is dragged to land before song 7, and the queue changes before the drop.
    void dropResolvesUidsAgainstTheQueueOfThatMoment_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<int>>("expected");
        // Worked cases: normally song 5 lands before 7. An advance leaves the same order. With the
        // target gone, song 5 goes last. With song 4 gone, the rest shift up. Once song 5 is
        // current, nothing moves.
        QTest::newRow("nothing") << "" << QList<int>{0, 1, 2, 3, 4, 6, 5, 7};
        QTest::newRow("an advance") << "advance" << QList<int>{0, 1, 2, 3, 4, 6, 5, 7};
        QTest::newRow("the target removed") << "remove target" << QList<int>{0, 1, 2, 3, 4, 6, 5};
        QTest::newRow("a row above removed") << "remove above" << QList<int>{0, 1, 2, 3, 6, 5, 7};
        QTest::newRow("the dragged song became current") << "advance twice" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
    }

    void dropResolvesUidsAgainstTheQueueOfThatMoment()
    {
        QFETCH(QString, change);
        QFETCH(QList<int>, expected);
        AppStateRig rig;
        rig.playing(8, 3);
        QueuePanelModel panel(*rig.state);
        UpcomingModel &upcoming = *panel.upcoming();
        // The uids are taken before the change, so the drop has to resolve them against the queue
        // as it stands afterwards.
        const QString dragged = uidOf(rig.player(), 5);
        const QString target = uidOf(rig.player(), 7);
        if (change.startsWith(QLatin1String("advance")))
            rig.player().advance(true);
        if (change == QLatin1String("advance twice"))
            rig.player().advance(true);
        if (change == QLatin1String("remove target"))
            upcoming.remove(target);
        if (change == QLatin1String("remove above"))
            upcoming.remove(uidOf(rig.player(), 4));
        upcoming.moveBefore(dragged, target);
        QStringList ids;
        // The expected lists hold track numbers, turned into ids to compare with the queue.
        for (int n : expected)
            ids.append(PlayerRig::track(n).id);
        QCOMPARE(rig.queueIds(), ids);
    }

    // A row's menu, the current song at 3 of 7: in the queue panel Remove, Move Up and Move Down,
    // off ("-") without a neighbour that way among the songs after the current one; Up Next only
    // removes; the current row has none.
    void rowMenu()
    {
        AppStateRig rig;
        rig.playing(7, 3);
        QueuePanelModel panel(*rig.state);
        NowPlayingModel upNext(*rig.state);
        // Joins each menu entry's text, with "-" appended when it is disabled, into one
        // comma-separated line.
        const auto texts = [&rig](const UpcomingModel &rows, int position) {
            QStringList shown;
            for (const QVariant &entry : rows.menu(uidOf(rig.player(), position)))
                shown.append(
                    entry.toMap().value(QStringLiteral("text")).toString() +
                    (entry.toMap().value(QStringLiteral("enabled")).toBool() ? QString() : QStringLiteral("-")));
            return shown.join(u',');
        };
        // Position 4 is the first after the current song, so it cannot move up; 6 is the last of
        // seven, so it cannot move down.
        QCOMPARE(texts(*panel.upcoming(), 4), QStringLiteral("Remove,Move Up-,Move Down"));
        QCOMPARE(texts(*panel.upcoming(), 6), QStringLiteral("Remove,Move Up,Move Down-"));
        QCOMPARE(texts(*upNext.upcoming(), 5), QStringLiteral("Remove"));
        QCOMPARE(texts(*panel.upcoming(), 3), QString());
    }

    void clearAndNonStopHeader()
    {
        AppStateRig rig;
        QueuePanelModel panel(*rig.state);
        // An empty queue has nothing to clear.
        QVERIFY(panel.queueEmpty());
        QVERIFY(!panel.canClear());
        rig.playing(3, 2);
        QVERIFY(!panel.queueEmpty());
        QVERIFY(!panel.canClear()); // the last one is current
        // Playing the first song leaves songs after the current one, so clearing becomes possible.
        rig.player().playIndex(0, true);
        QVERIFY(panel.canClear());
        QCOMPARE(panel.currentDurationText(), QStringLiteral("3:20"));
        panel.clear();
        // Clearing removes the songs after the current one and keeps the current one.
        QCOMPARE(rig.player().queue().size(), 1);
        QVERIFY(!panel.canClear());
        QCOMPARE(panel.nonStopLabel(), QStringLiteral("Non-Stop"));
        panel.close();
        QVERIFY(!rig.state->showQueue());
    }

    // Two copies of one song: a double click plays the copy clicked; the current row cannot go.
    void rowsActOnTheirOwnCopy()
    {
        AppStateRig rig;
        // Songs 1 and 1 are the same track as two queue entries, told apart only by uid.
        rig.player().play({PlayerRig::track(1), PlayerRig::track(2), PlayerRig::track(1)}, 0, false);
        QTRY_VERIFY(rig.audio->hasItem());
        rig.audio->becomeReady(200);
        QueuePanelModel panel(*rig.state);
        UpcomingModel &upcoming = *panel.upcoming();
        // Row 1 follows the current song at 0, so it is the second copy at position 2, not the
        // first.
        upcoming.play(upcoming.uidAt(1));
        QCOMPARE(rig.player().index(), std::optional<int>(2));
        // The current row is not removed, so all three entries remain.
        upcoming.remove(panel.currentUid());
        QCOMPARE(rig.player().queue().size(), 3);
        upcoming.play(panel.currentUid()); // the current song starts again, as a skip
        QCOMPARE(rig.player().index(), std::optional<int>(2));
        QCOMPARE(rig.player().position(), 0.0);
    }

    void nowPlayingListsFortyAndSaysWhyNoneFollow()
    {
        AppStateRig rig;
        NowPlayingModel model(*rig.state);
        // With nothing queued, the empty text depends on whether non-stop is on.
        QVERIFY(!model.hasUpcoming());
        QCOMPARE(model.emptyText(),
                 QStringLiteral("Nothing queued. Turn on Non-Stop Playback to keep the music going."));
        QSignalSpy texts(&model, &CurrentTrackModel::nonStopChanged);
        model.toggleNonStop();
        QCOMPARE(texts.size(), 1);
        QCOMPARE(model.emptyText(), QStringLiteral("Finding more songs for you…"));

        // 101 songs leave 100 after the current one, but at most 40 are listed.
        rig.playing(101);
        QVERIFY(model.hasUpcoming());
        QCOMPARE(model.upcoming()->rowCount(), 40);
        QCOMPARE(model.subtitle(), QStringLiteral("Band"));
        QCOMPARE(model.likeText(), QStringLiteral("Like"));
        Track withAlbum = PlayerRig::track(500);
        withAlbum.album = QStringLiteral("Record");
        rig.player().play(withAlbum);
        // The subtitle joins artist and album with " · " when an album is set.
        QCOMPARE(model.subtitle(), QStringLiteral("Band · Record"));
        // Playing a single track leaves nothing after it.
        QVERIFY(!model.hasUpcoming());
        model.close();
        QVERIFY(!rig.state->showNowPlaying());
    }

    // Radio starts the current song's station, with Non-Stop on; with nothing current, nothing.
    void nowPlayingRadioQueuesTheStationOfTheSong()
    {
        AppStateRig rig;
        NowPlayingModel model(*rig.state);
        // With nothing current, radio neither queues nor turns on non-stop.
        model.startRadio();
        QVERIFY(rig.player().queue().isEmpty());
        QVERIFY(!rig.player().nonStop());

        rig.playing(5, 2);
        QStringList expected{PlayerRig::track(2).id};
        QList<Track> station;
        for (int n = 100; n < 106; ++n)
            expected.append(station.emplace_back(PlayerRig::track(n)).id);
        // The station's listing is keyed by "radio " plus the current song's id and holds tracks
        // 100 to 105.
        rig.catalog->listings.insert(QStringLiteral("radio ") + expected.first(), {station});
        model.startRadio();
        QVERIFY(rig.player().nonStop());
        // The queue becomes the current song followed by the station once the listing has loaded,
        // so this waits for it.
        QTRY_COMPARE(rig.queueIds(), expected);
        QCOMPARE(rig.player().index(), std::optional<int>(0));
        // The six station songs are listed after the current one.
        QCOMPARE(model.upcoming()->rowCount(), 6);
    }
};

QTEST_MAIN(TestPlayerControls)
#include "tst_playercontrols.moc"
