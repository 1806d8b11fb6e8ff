/*
 * Drives the player's D-Bus media-control service end to end. Each test builds a PlayerRig,
 * exports an MprisService over the rig's PlayerManager, and then acts like a desktop controller
 * through an MprisClient: get, set, command and call. The rig meanwhile moves the audio back end
 * with ready, listen and end. Tests then check both the player's own state and the
 * PropertiesChanged and Seeked signals the client recorded. forget clears those recordings before
 * the step under test, and settle is called before counting signals that a direct player call
 * caused. A service holds a pointer to its player, so it must be gone before that player is
 * destroyed or rebuilt.
 */
#include "MprisClient.h"
#include "PlayerRig.h"
#include "TestHttpServer.h"
#include "TestLog.h"
#include "TestMedia.h"
#include "core/SettingsStore.h"
#include "platform/MprisService.h"
#include "platform/MpvAudio.h"
#include "player/YTMusicCatalog.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

// Registering Track and RepeatMode with the meta-type system lets them serve as QTest data columns
// and be read back with QFETCH.
Q_DECLARE_METATYPE(Track)
Q_DECLARE_METATYPE(RepeatMode)

namespace {

// References to the client's own interface names, so that every test checks against the same
// strings the client uses for its calls.
const QString &rootInterface = MprisClient::rootInterface;
const QString &playerInterface = MprisClient::playerInterface;
using Change = MprisClient::Change;

} // namespace

class TestMprisService : public QObject
{
    Q_OBJECT

    std::unique_ptr<PlayerRig> m_rig;
    // Holds a pointer to m_rig's player, so it is always reset before m_rig, both in cleanup and
    // before restart.
    std::unique_ptr<MprisService> m_service;
    // Records the signals the service sends on the bus; forget empties changes and seeks between
    // steps.
    std::unique_ptr<MprisClient> m_client;

    PlayerManager &player() { return *m_rig->player; }
    MprisClient &client() { return *m_client; }
    // Gives the object path that the service announces for a queue row. The fixed prefix is
    // followed by that item's uid as 32 hex digits (Id128 has no braces or dashes). The path
    // follows the queue entry rather than the song, so the same song queued twice gets two paths.
    // The row must exist in the queue.
    QString trackId(int row) const
    {
        return QStringLiteral("/org/morvane/Morvane/track/") +
               QString::fromLatin1(m_rig->player->queue().at(row).uid().toByteArray(QUuid::Id128));
    }
    QVariantMap readMetadata() { return client().get(QStringLiteral("Metadata")).toMap(); }

private Q_SLOTS:
    // Order matters: the rig and its player first, then the service built on that player, then the
    // client that calls the service.
    void init()
    {
        m_rig = std::make_unique<PlayerRig>();
        // A short save delay, so the QTRY waits in pauseSaves see pending saves flush well within
        // their timeout.
        m_rig->player->setPersistDelay(50);
        m_service = std::make_unique<MprisService>(m_rig->player.get());
        // If the bus name could not be taken, every later client call would reach nothing, so the
        // test stops here.
        QVERIFY(m_service->isExported());
        m_client = std::make_unique<MprisClient>();
    }
    // Reverse of init, so the service never outlives the player it points at.
    void cleanup()
    {
        m_client.reset();
        m_service.reset();
        m_rig.reset();
    }

    // Checks raw XML fragments instead of parsing the document. The D-Bus type codes pin the wire
    // types: x is a 64-bit signed integer, d a double, o an object path and a{sv} a map of
    // variants.
    void introspectionListsBothInterfaces()
    {
        const QString xml =
            client()
                .call(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"))
                .arguments()
                .value(0)
                .toString();
        for (const char *expected :
             {R"(<interface name="org.mpris.MediaPlayer2">)", R"(<interface name="org.mpris.MediaPlayer2.Player">)",
              R"(<property name="Metadata" type="a{sv}" access="read")", R"(<property name="Position" type="x")",
              R"(<property name="LoopStatus" type="s" access="readwrite")",
              R"(<property name="Volume" type="d" access="readwrite")", R"(<arg name="TrackId" type="o")",
              R"(<signal name="Seeked">)"})
            QVERIFY2(xml.contains(QLatin1String(expected)), expected);
    }

    void rootProperties()
    {
        // An exact map comparison, so an extra or missing root property fails just as a wrong
        // value does.
        const QVariantMap expected{
            {QStringLiteral("CanQuit"), true},
            {QStringLiteral("CanRaise"), true},
            {QStringLiteral("Fullscreen"), false},
            {QStringLiteral("CanSetFullscreen"), false},
            {QStringLiteral("HasTrackList"), false},
            {QStringLiteral("Identity"), QStringLiteral("Morvane")},
            {QStringLiteral("DesktopEntry"), QStringLiteral("org.morvane.Morvane")},
            {QStringLiteral("SupportedUriSchemes"),
             QStringList{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("morvane")}},
            {QStringLiteral("SupportedMimeTypes"), QStringList()},
        };
        QCOMPARE(client().getAll(rootInterface), expected);
    }

    void nothingCurrent()
    {
        // With no queue at all: playback reads Stopped, Metadata is an empty map and every Can*
        // flag is false except CanControl.
        const QVariantMap properties = client().getAll(playerInterface);
        QCOMPARE(properties.value(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Stopped")));
        QCOMPARE(properties.value(QStringLiteral("Metadata")), QVariant(QVariantMap()));
        for (const char *name : {"CanPlay", "CanPause", "CanSeek", "CanGoPrevious", "CanGoNext"})
            QCOMPARE(properties.value(QString::fromLatin1(name)), QVariant(false));
        QCOMPARE(properties.value(QStringLiteral("CanControl")), QVariant(true));
        QCOMPARE(properties.value(QStringLiteral("Rate")), QVariant(1.0));
        // Position is compared as qlonglong, because its D-Bus type is x.
        QCOMPARE(properties.value(QStringLiteral("Position")), QVariant(qlonglong(0)));
    }

    // The values and their D-Bus types: an object path, strings, a list of strings, a 64-bit length.
    void metadata_data()
    {
        QTest::addColumn<Track>("track");
        QTest::addColumn<QVariantMap>("expected"); // without the track id
        // The fields are id, title, artist, duration in seconds, album and a last optional left
        // empty. The 215.0 s duration becomes mpris:length 215000000 µs.
        const Track full{QStringLiteral("abcdefghijk"), QStringLiteral("Song"),
                         QStringLiteral("Artist"),      215.0,
                         QStringLiteral("Album"),       std::nullopt};
        QTest::newRow("album and length")
            << full
            << QVariantMap{{QStringLiteral("xesam:title"), QStringLiteral("Song")},
                           {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Artist")}},
                           {QStringLiteral("xesam:album"), QStringLiteral("Album")},
                           {QStringLiteral("mpris:length"), qlonglong(215000000)}};
        // Without album and duration, the test expects those keys to be left out, not sent empty.
        Track bare = full;
        bare.album.reset();
        bare.duration.reset();
        QTest::newRow("neither") << bare
                                 << QVariantMap{
                                        {QStringLiteral("xesam:title"), QStringLiteral("Song")},
                                        {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Artist")}}};
    }
    void metadata()
    {
        QFETCH(Track, track);
        QFETCH(QVariantMap, expected);
        // The played song is the only queue row, so its id is trackId(0).
        player().play(track);
        // NaN when the song has no duration, so the back end reports no length either and CanSeek
        // must stay false.
        m_rig->audio.becomeReady(track.duration.value_or(NAN));
        QVariantMap got = readMetadata();
        // take removes the id from got, so that what remains can be compared with the row's
        // expectation, which has no id.
        QCOMPARE(got.take(QStringLiteral("mpris:trackid")), QVariant::fromValue(QDBusObjectPath(trackId(0))));
        QCOMPARE(got, expected);
        // QVariant equality treats numbers of different types as equal, so this loop pins the meta
        // types: qlonglong rather than int for the length, and QStringList rather than QString for
        // the artist.
        for (auto it = got.cbegin(); it != got.cend(); ++it)
            QCOMPARE(it.value().metaType(), expected.value(it.key()).metaType());
        QCOMPARE(client().get(QStringLiteral("CanSeek")), QVariant(track.duration.has_value()));
    }

    void sameSongTwiceHasTwoIds()
    {
        // Two copies of the same song. The ids must differ because trackId follows each queue
        // item's uid.
        player().play(QList<Track>{PlayerRig::track(1), PlayerRig::track(1)}, 0, false);
        const QVariant first = readMetadata().value(QStringLiteral("mpris:trackid"));
        player().advance(true);
        const QVariant second = readMetadata().value(QStringLiteral("mpris:trackid"));
        QCOMPARE(first, QVariant::fromValue(QDBusObjectPath(trackId(0))));
        QCOMPARE(second, QVariant::fromValue(QDBusObjectPath(trackId(1))));
        QVERIFY(first != second);
    }

    void propertiesChanged()
    {
        m_rig->playing(3);
        // Drops the signals from setting up playback, so that only the Pause below is counted.
        client().forget();

        client().command(QStringLiteral("Pause"));
        // Exactly one PropertiesChanged, carrying only PlaybackStatus and invalidating nothing.
        QCOMPARE(client().changes.size(), 1);
        QCOMPARE(client().changes.first().interface, playerInterface);
        QCOMPARE(client().changes.first().changed,
                 (QVariantMap{{QStringLiteral("PlaybackStatus"), QStringLiteral("Paused")}}));
        QCOMPARE(client().changes.first().invalidated, QStringList());

        client().forget();
        // Called on the player, not over D-Bus, so settle lets the signal arrive before it is
        // counted. RepeatMode::All reads as Playlist.
        player().setRepeatMode(RepeatMode::All);
        client().settle();
        QCOMPARE(client().changes.size(), 1);
        QCOMPARE(client().changes.first().changed,
                 (QVariantMap{{QStringLiteral("LoopStatus"), QStringLiteral("Playlist")}}));

        // A song change is announced once as its load begins.
        client().forget();
        client().command(QStringLiteral("Next"));
        m_rig->ready();
        client().settle();
        // The load start and the ready that follows produce a single signal, with both the new
        // status and the new metadata in it.
        QCOMPARE(client().changes.size(), 1);
        const QVariantMap changed = client().changes.first().changed;
        QCOMPARE(changed.value(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Playing")));
        QCOMPARE(changed.value(QStringLiteral("Metadata")).toMap().value(QStringLiteral("xesam:title")),
                 QVariant(PlayerRig::track(1).title));

        // Sound coming out moves the position without a word.
        client().forget();
        // Position is never pushed to clients: moving it three seconds of listening must send
        // neither PropertiesChanged nor Seeked.
        m_rig->audio.currentPosition = 5;
        m_rig->listen(3);
        client().settle();
        QVERIFY(player().position() > 0);
        QCOMPARE(client().changes.size(), 0);
        QCOMPARE(client().seeks.size(), 0);
    }

    // The saved place comes back with the next start; Play starts the song there and says so.
    void playAfterRestoreStartsAtTheSavedPlace()
    {
        m_rig->playing(3, 1);
        player().seek(95);
        player().pause();
        // Writes the saved state at once. restart rebuilds the player from that state, after the
        // old service is dropped since it points at the player being replaced.
        player().persistNow();
        m_service.reset();
        m_rig->restart();
        m_rig->audio.stop(); // as the back end of a new process holds nothing
        m_service = std::make_unique<MprisService>(m_rig->player.get());
        QVERIFY(m_service->isExported());
        // Counts earlier loads, so the check below sees exactly one new load caused by Play.
        const qsizetype loads = m_rig->audio.loads.size();
        client().forget();

        client().command(QStringLiteral("Play"));
        // Play loads the restored song at the saved 95 s, and Position already reads 95000000 µs
        // before the back end is ready.
        QCOMPARE(m_rig->audio.loads.size(), loads + 1);
        QCOMPARE(m_rig->audio.loads.last().start, 95.0);
        QCOMPARE(client().get(QStringLiteral("Position")), QVariant(qlonglong(95000000)));
        m_rig->ready();
        client().settle();
        // A single Seeked of 95 s once the song has loaded, telling clients that it did not start
        // at zero.
        QCOMPARE(client().seeks, QList<qlonglong>{95000000});
    }

    void playAndPlayPause()
    {
        m_rig->playing(2);
        // PlayPause on a playing song pauses both the player and the back end. Play then resumes
        // it, and PlayPause toggles from either state.
        client().command(QStringLiteral("PlayPause"));
        QVERIFY(!player().isPlaying());
        QVERIFY(!m_rig->audio.isRunning());
        QCOMPARE(client().get(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Paused")));
        client().command(QStringLiteral("Play"));
        QVERIFY(player().isPlaying());
        QVERIFY(m_rig->audio.isRunning());
        client().command(QStringLiteral("PlayPause"));
        QVERIFY(!player().isPlaying());
        client().command(QStringLiteral("PlayPause"));
        QVERIFY(m_rig->audio.isRunning());
    }

    void pauseSaves()
    {
        m_rig->playing(2);
        // First lets the save scheduled by starting playback flush, so that the pending save seen
        // next can only come from Pause.
        QTRY_VERIFY(!player().persistPending());
        client().command(QStringLiteral("Pause"));
        QVERIFY(player().persistPending());
        QTRY_VERIFY(!player().persistPending());
    }

    // A seek stays inside the song and is told with Seeked, in microseconds.
    void seek_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<qlonglong>("offset");
        QTest::addColumn<double>("to");
        // Offsets are in microseconds, and the rig's song lasts 200 s. 190 + 15 = 205 is held to
        // 200, 10 − 15 = −5 is held to 0, and 20 + 15 = 35 is reached as is.
        QTest::newRow("forward past the end") << 190.0 << qlonglong(15000000) << 200.0;
        QTest::newRow("back past the start") << 10.0 << qlonglong(-15000000) << 0.0;
        QTest::newRow("forward") << 20.0 << qlonglong(15000000) << 35.0;
    }
    void seek()
    {
        QFETCH(double, from);
        QFETCH(qlonglong, offset);
        QFETCH(double, to);
        m_rig->playing(2);
        player().seek(from);
        client().forget();
        // The offset is sent as a 64-bit integer, matching the x type of Seek's argument.
        client().command(QStringLiteral("Seek"), {QVariant::fromValue(offset)});
        QCOMPARE(player().position(), to);
        QCOMPARE(m_rig->audio.seeks.last(), to);
        // Seeked carries the reached place, not the requested one: 200 s gives 200000000 µs.
        QCOMPARE(client().seeks, QList<qlonglong>{qlonglong(to * 1e6)});
        QCOMPARE(client().get(QStringLiteral("Position")), QVariant(qlonglong(to * 1e6)));
        // Even a seek to the very end keeps the same song current, with no advance.
        QCOMPARE(player().index(), std::optional<int>(0));
    }

    void stopPausesAtTheTop()
    {
        m_rig->playing(2);
        player().seek(50);
        client().forget();
        // Stop reports Paused rather than Stopped. It rewinds to 0, announces that with Seeked(0)
        // and halts the back end, so the next Play starts from the top.
        client().command(QStringLiteral("Stop"));
        QCOMPARE(client().get(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Paused")));
        QCOMPARE(client().get(QStringLiteral("Position")), QVariant(qlonglong(0)));
        QCOMPARE(client().seeks, QList<qlonglong>{0});
        QVERIFY(!m_rig->audio.isRunning());
        client().command(QStringLiteral("Play"));
        QVERIFY(m_rig->audio.isRunning());
        QCOMPARE(m_rig->audio.currentPosition, 0.0);
    }

    void setPosition_data()
    {
        QTest::addColumn<bool>("currentId");
        QTest::addColumn<qlonglong>("microseconds");
        QTest::addColumn<double>("expected");
        // 120500000 µs is 120.5 s. Exactly the length, 200000000, is accepted. A stale id, one
        // microsecond past the end, or a negative value is ignored, leaving the 30 s set
        // beforehand.
        QTest::newRow("current song") << true << qlonglong(120500000) << 120.5;
        QTest::newRow("its very end") << true << qlonglong(200000000) << 200.0;
        QTest::newRow("stale track id") << false << qlonglong(120000000) << 30.0;
        QTest::newRow("past the end") << true << qlonglong(200000001) << 30.0;
        QTest::newRow("negative") << true << qlonglong(-1) << 30.0;
    }
    void setPosition()
    {
        QFETCH(bool, currentId);
        QFETCH(qlonglong, microseconds);
        QFETCH(double, expected);
        m_rig->playing(2);
        // Row 0's path before the same songs are queued again. The new items get new uids, so this
        // path no longer names the current item.
        const QString stale = trackId(0);
        player().play(PlayerRig::tracks(2), 0, false); // the same songs, queued afresh
        m_rig->ready();
        player().seek(30);
        client().forget();
        const QDBusObjectPath id(currentId ? trackId(0) : stale);
        client().command(QStringLiteral("SetPosition"), {QVariant::fromValue(id), QVariant::fromValue(microseconds)});
        QCOMPARE(player().position(), expected);
        // An ignored request sends no Seeked; an accepted one sends exactly one.
        QCOMPARE(client().seeks.size(), expected == 30.0 ? 0 : 1);
    }

    void nextAndPrevious()
    {
        // With three songs, two Nexts reach the last, where CanGoNext turns false.
        m_rig->playing(3);
        client().command(QStringLiteral("Next"));
        QCOMPARE(player().index(), std::optional<int>(1));
        client().command(QStringLiteral("Next"));
        QCOMPARE(player().index(), std::optional<int>(2));
        QCOMPARE(client().get(QStringLiteral("CanGoNext")), QVariant(false));
        // The position is near the start here, so Previous goes to the item before rather than
        // rewinding.
        client().command(QStringLiteral("Previous"));
        QCOMPARE(player().index(), std::optional<int>(1));
        QCOMPARE(client().get(QStringLiteral("CanGoNext")), QVariant(true));
    }

    void loopStatus_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<RepeatMode>("mode");
        QTest::addColumn<QString>("read");
        // Only the exact MPRIS words map to modes; any other value, even in the wrong case, is
        // ignored.
        QTest::newRow("Track") << QStringLiteral("Track") << RepeatMode::One << QStringLiteral("Track");
        QTest::newRow("Playlist") << QStringLiteral("Playlist") << RepeatMode::All << QStringLiteral("Playlist");
        QTest::newRow("None") << QStringLiteral("None") << RepeatMode::Off << QStringLiteral("None");
        QTest::newRow("bogus") << QStringLiteral("bogus") << RepeatMode::All << QStringLiteral("Playlist");
        QTest::newRow("wrong case") << QStringLiteral("track") << RepeatMode::All << QStringLiteral("Playlist");
    }
    void loopStatus()
    {
        QFETCH(QString, written);
        QFETCH(RepeatMode, mode);
        QFETCH(QString, read);
        // Starting from All means a rejected write leaves All in place, and so does the Playlist
        // row.
        player().setRepeatMode(RepeatMode::All);
        client().forget();
        client().set(QStringLiteral("LoopStatus"), written);
        QCOMPARE(player().repeatMode(), mode);
        QCOMPARE(client().get(QStringLiteral("LoopStatus")), QVariant(read));
        // A change signal comes only when the mode actually changes, so rewriting Playlist over
        // All sends nothing.
        QCOMPARE(client().changes.size(), mode == RepeatMode::All ? 0 : 1);
    }

    void shuffleReordersOnlyTheUpcoming()
    {
        // Eight songs with row 2 current: rows 0 to 2 must keep their order and only rows 3 to 7
        // may move.
        m_rig->playing(8, 2);
        const QStringList before = m_rig->queueIds();
        client().set(QStringLiteral("Shuffle"), true);
        QVERIFY(player().shuffle());
        QCOMPARE(client().get(QStringLiteral("Shuffle")), QVariant(true));
        const QStringList after = m_rig->queueIds();
        QCOMPARE(after.mid(0, 3), before.mid(0, 3));
        // The rest must be reordered and still hold the same songs. Comparing the sorted result
        // with before.mid(3) relies on the rig's ids sorting in queue order.
        QVERIFY(after.mid(3) != before.mid(3));
        QStringList sorted = after.mid(3);
        sorted.sort();
        QCOMPARE(sorted, before.mid(3));
        QCOMPARE(player().index(), std::optional<int>(2));
    }

    void volume_data()
    {
        QTest::addColumn<double>("written");
        QTest::addColumn<double>("stored");
        QTest::newRow("half") << 0.5 << 0.5;
        // Written values are held to the range 0 to 1: −1 is stored as 0 and 2 as 1.
        QTest::newRow("below silence") << -1.0 << 0.0;
        QTest::newRow("above full") << 2.0 << 1.0;
    }
    void volume()
    {
        QFETCH(double, written);
        QFETCH(double, stored);
        client().forget();
        client().set(QStringLiteral("Volume"), written);
        QCOMPARE(player().volume(), stored);
        // The held value is also what is written to the settings store under musicVolume.
        QCOMPARE(SettingsStore::number(QStringLiteral("musicVolume")), stored);
        QCOMPARE(client().get(QStringLiteral("Volume")), QVariant(stored));
        QCOMPARE(client().changes.size(), 1);
        // One change signal, carrying the held value rather than the value that was written.
        QCOMPARE(client().changes.first().changed, (QVariantMap{{QStringLiteral("Volume"), stored}}));
    }

    // Normal speed through a load, a pause and a resume, with one Seeked as the loaded song
    // starts. Clients cannot change the rate, but 0 pauses.
    void rate()
    {
        // The seek at 30 s comes while the song is still loading, and Rate still reads 1.0 then.
        player().play(PlayerRig::tracks(2), 0, false);
        player().seek(30);
        client().forget();
        QVERIFY(player().isLoading());
        QCOMPARE(client().get(QStringLiteral("Rate")), QVariant(1.0));
        m_rig->ready();
        client().command(QStringLiteral("Pause"));
        // A rate other than 0 is ignored; Rate, MinimumRate and MaximumRate all stay at 1.0.
        client().set(QStringLiteral("Rate"), 0.5);
        QCOMPARE(client().get(QStringLiteral("Rate")), QVariant(1.0));
        QCOMPARE(client().get(QStringLiteral("MinimumRate")), QVariant(1.0));
        QCOMPARE(client().get(QStringLiteral("MaximumRate")), QVariant(1.0));
        client().command(QStringLiteral("Play"));
        // The 30 s place set during loading is announced once, as Seeked with 30000000 µs.
        QCOMPARE(client().seeks, QList<qlonglong>{30000000});
        client().set(QStringLiteral("Rate"), 0.0);
        client().settle();
        QVERIFY(!player().isPlaying());
    }

    void applicationHooks()
    {
        // Raise, Quit and OpenUri only emit signals for the application to handle; the service
        // itself neither raises, quits nor opens anything.
        QSignalSpy raise(m_service.get(), &MprisService::raiseRequested);
        QSignalSpy quit(m_service.get(), &MprisService::quitRequested);
        QSignalSpy open(m_service.get(), &MprisService::openUriRequested);
        // A plain reply rather than an error reply shows the calls were accepted.
        QCOMPARE(client().call(rootInterface, QStringLiteral("Raise")).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(client().call(rootInterface, QStringLiteral("Quit")).type(), QDBusMessage::ReplyMessage);
        client().command(QStringLiteral("OpenUri"), {QStringLiteral("https://example.org/a?b=1")});
        QCOMPARE(raise.size(), 1);
        QCOMPARE(quit.size(), 1);
        QCOMPARE(open.size(), 1);
        // The URI reaches the signal unchanged, query string included.
        QCOMPARE(open.first().first().toString(), QStringLiteral("https://example.org/a?b=1"));
    }

    void nameTakenLeavesThePlayerAlone()
    {
        // Releases the bus name so the test's own connection can take it first.
        m_service.reset();
        QVERIFY(client().bus.interface()->registerService(MprisService::serviceName()).value() ==
                QDBusConnectionInterface::ServiceRegistered);
        // A second service over the same player cannot take the name. It stays unexported and logs
        // why, and the player below still plays normally.
        MprisService second(m_rig->player.get());
        QVERIFY(!second.isExported());
        QVERIFY(TestLog::appLogLines().contains(
            QStringLiteral("Media controls off: the name org.mpris.MediaPlayer2.morvane is taken")));
        m_rig->playing(2);
        QVERIFY(m_rig->audio.isRunning());
        // Gives the name back, so the next test's service can export again.
        client().bus.interface()->unregisterService(MprisService::serviceName());
    }

    // The real road once: a stand-in yt-dlp, mpv without a sound card, the desktop's client.
    void playPauseStopsRealPlayback()
    {
        // Tells the real audio back end to play without any sound device.
        qputenv("MORVANE_AO", "null");
        // Frees the bus name for the real service built below.
        m_service.reset();
        TestHttpServer server;
        server.serveFile(QStringLiteral("/song.mp3"), TestMedia::songFile(QStringLiteral("mp3")), "audio/mpeg");
        const QJsonObject info{{QStringLiteral("id"), QStringLiteral("abcdefghijk")},
                               {QStringLiteral("title"), QStringLiteral("Real Song")},
                               {QStringLiteral("channel"), QStringLiteral("Band")},
                               {QStringLiteral("duration"), 12},
                               {QStringLiteral("url"), server.base() + QStringLiteral("/song.mp3")}};
        // A shell script named yt-dlp on the test path prints the JSON above, so the catalogue
        // resolves the song to the local HTTP server's mp3.
        m_rig->environment.installScript(
            QStringLiteral("yt-dlp"), "#!/bin/sh\necho '" + QJsonDocument(info).toJson(QJsonDocument::Compact) + "'\n");
        // Declared before real and service, so they are destroyed after them: service goes first,
        // then the player, then catalog and audio.
        MpvAudio audio;
        YTMusicCatalog catalog;
        PlayerManager real(&m_rig->library, &m_rig->engine, &audio, &catalog, &m_rig->artwork,
                           PlayerManager::steadyClock(), QRandomGenerator::global());
        MprisService service(&real);
        QVERIFY(service.isExported());

        real.play(Track{QStringLiteral("abcdefghijk"), QStringLiteral("Loading…"), QStringLiteral("Band"), {}, {}, {}});
        // Waits up to 20 s for real audio to be past 0.3 s.
        QTRY_VERIFY_WITH_TIMEOUT(audio.isRunning() && audio.position() > 0.3, 20000);
        client().forget();
        client().command(QStringLiteral("PlayPause"));
        QTRY_VERIFY(!audio.isRunning());
        QCOMPARE(client().changes.size(), 1);
        QCOMPARE(client().changes.first().changed.value(QStringLiteral("PlaybackStatus")),
                 QVariant(QStringLiteral("Paused")));
        // Position must not move over 300 ms, which shows that the sound actually stopped rather
        // than only the reported status changing.
        const double stopped = audio.position();
        QTest::qWait(300);
        QCOMPARE(audio.position(), stopped);
    }
};

QTEST_MAIN(TestMprisService)
#include "tst_mprisservice.moc"
