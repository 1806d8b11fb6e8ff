/*
 * Tests LibraryStore, which reads library.json from AppPaths::support() into memory, applies edits
 * to it, signals changes, and writes the whole library back after a delay or at once when
 * saveNow() is called. Every test starts from a TestEnvironment and arranges the file on disk
 * itself with writeFile and LibraryData::toJson; it then checks the store's accessors, its signals
 * (libraryChanged, historyVersionChanged, statsChanged, loaded, saved) and what stored() decodes
 * from the file. Data-driven tests pass edits as Operation functors. main() is also the entry
 * point for a child process: "--child quit" and "--child burst" run runChild, which lets the tests
 * check saving on quit and a file that survives being killed mid-write.
 */
#include "TestEnvironment.h"
#include "core/AppPaths.h"
#include "music/LibraryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

using Operation = std::function<void(LibraryStore &)>;
// Lets a std::function be a QTest data column; without it QFETCH of an Operation does not compile.
Q_DECLARE_METATYPE(Operation)

namespace {

// A fixed UTC instant with whole seconds, so play dates survive the file's seconds-only format and
// compare equal after a reload.
const QDateTime epoch(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);

// Eleven characters, like every video id; `n` picks a distinct one.
QString idOf(int n)
{
    // Pads n to nine digits behind "id": idOf(7) gives "id000000007", eleven characters in all.
    return QStringLiteral("id%1").arg(n, 9, 10, QLatin1Char('0'));
}

Track track(const QString &id, const QString &title = QStringLiteral("Song"))
{
    // Only the id, title and artist are filled in; the optional fields stay empty, so registering
    // a fuller copy later can fill those gaps.
    return Track{id, title, QStringLiteral("Artist"), std::nullopt, std::nullopt, std::nullopt};
}

PlayEvent play(const QString &id, double listened, bool completed = false, bool skipped = false,
               const QDateTime &date = epoch)
{
    // No length is given; completed and skipped default to false, and the date defaults to the
    // fixed instant.
    return PlayEvent{id, date, listened, std::nullopt, completed, skipped};
}

Discovery discovery(const QString &key, const QDateTime &date, Discovery::Kind kind = Discovery::Kind::Radio)
{
    // The label is derived from the key, and every discovery lists idOf(1), so equality checks
    // compare the whole record.
    return Discovery{kind, key, QStringLiteral("Label ") + key, {idOf(1)}, date};
}

QString libraryPath()
{
    // Lives under the support folder chosen by the test environment, the same path the store reads
    // and writes.
    return AppPaths::support() + QStringLiteral("/library.json");
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array; loadRules writes no file at all for its
    // empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY and QCOMPARE only return from this helper on failure, so the calling test goes on
    // but is still reported as failed.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What the file on disk holds now, decoded the way the store decodes it.
LibraryData stored()
{
    // A file that does not decode is read as an empty library instead of stopping the test.
    return LibraryData::fromJson(readFile(libraryPath())).value_or(LibraryData());
}

QTimer *saveTimer(LibraryStore &store)
{
    // Takes the first QTimer child to be the delayed-save timer; changeMarks reads its isActive()
    // to tell whether an edit scheduled a save.
    return store.findChild<QTimer *>();
}

QJsonObject libraryObject(const LibraryData &data)
{
    // Goes through toJson, so loadRules can tamper with single keys of a file that is valid
    // otherwise.
    return QJsonDocument::fromJson(data.toJson()).object();
}

// One record of each kind, so a loading test sees every nested codec at work.
LibraryData sampleLibrary()
{
    // Fills all eight top-level parts, likes, plays, searches, playlists, catalog, downloads,
    // discoveries and shown, with one entry each.
    LibraryData data;
    Track full = track(idOf(1), QStringLiteral("Full"));
    full.duration = 215.5;
    full.album = QStringLiteral("Album");
    full.genre = QStringLiteral("pop");
    data.likes = {idOf(1)};
    // A completed 30-second play, which counts toward the statistics, so loadRules expects one
    // play in stats().
    data.plays = {play(idOf(1), 30, true)};
    data.plays[0].duration = 215.5;
    data.searches = {QStringLiteral("lofi")};
    data.playlists = {
        Playlist{QUuid::createUuid(), QStringLiteral("Mine"), {full}, epoch, QStringLiteral("https://x")}};
    data.catalog = {{idOf(1), full}};
    data.downloads = {{idOf(1), QStringLiteral("/music/song.m4a")}};
    data.discoveries = {discovery(QStringLiteral("seed"), epoch)};
    // A shown count of 3 is what savedFileRoundTrips reproduces with three markShown entries.
    data.shown = {{idOf(1), 3}};
    return data;
}

} // namespace

class TestLibraryStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadRules_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<bool>("loads");

        // Every row that should load is the sample, or the sample with one harmless change, so the
        // success branch can compare against sampleLibrary().
        const QJsonObject good = libraryObject(sampleLibrary());
        auto bytes = [](const QJsonObject &object) { return QJsonDocument(object).toJson(); };
        auto with = [&](const QString &key, const QJsonValue &value) {
            QJsonObject object = good;
            object.insert(key, value);
            return bytes(object);
        };
        auto withPlay = [&](const QString &key, const QJsonValue &value) {
            QJsonArray plays = good.value(QStringLiteral("plays")).toArray();
            QJsonObject event = plays.at(0).toObject();
            event.insert(key, value);
            plays.replace(0, event);
            return with(QStringLiteral("plays"), plays);
        };
        QJsonObject withoutDiscoveries = good;
        withoutDiscoveries.remove(QStringLiteral("discoveries"));

        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("every key") << bytes(good) << true;
        // An unknown extra key is ignored, while any missing or mistyped known key below rejects
        // the whole file.
        QTest::newRow("a ninth key") << with(QStringLiteral("extra"), 1) << true;
        QTest::newRow("shown is an array") << with(QStringLiteral("shown"), QJsonArray()) << false;
        QTest::newRow("no discoveries") << bytes(withoutDiscoveries) << false;
        QTest::newRow("likes null") << with(QStringLiteral("likes"), QJsonValue::Null) << false;
        // Shown counts must be whole numbers, so 2.5 rejects the file.
        QTest::newRow("shown count with a fraction")
            << with(QStringLiteral("shown"), QJsonObject{{idOf(1), 2.5}}) << false;
        QTest::newRow("download path not a string")
            << with(QStringLiteral("downloads"), QJsonObject{{idOf(1), 7}}) << false;
        QTest::newRow("catalog track without artist")
            << with(QStringLiteral("catalog"),
                    QJsonObject{{idOf(1), QJsonObject{{QStringLiteral("id"), idOf(1)}, {QStringLiteral("title"), 1}}}})
            << false;
        QTest::newRow("unknown discovery kind")
            << with(QStringLiteral("discoveries"),
                    QJsonArray{QJsonObject{{QStringLiteral("kind"), QStringLiteral("mix")},
                                           {QStringLiteral("key"), QStringLiteral("k")},
                                           {QStringLiteral("label"), QStringLiteral("l")},
                                           {QStringLiteral("ids"), QJsonArray()},
                                           {QStringLiteral("date"), QStringLiteral("2026-01-01T00:00:00Z")}}})
            << false;
        // Play dates must have whole seconds: a fraction is refused on load, just as it is dropped
        // on save.
        QTest::newRow("play date with a fraction")
            << withPlay(QStringLiteral("date"), QStringLiteral("2026-01-01T00:00:00.5Z")) << false;
        // An offset is accepted: one o'clock at +01:00 is the same instant as midnight UTC.
        QTest::newRow("play date with an offset")
            << withPlay(QStringLiteral("date"), QStringLiteral("2026-01-01T01:00:00+01:00")) << true;
        QTest::newRow("play date without seconds")
            << withPlay(QStringLiteral("date"), QStringLiteral("2026-01-01T00:00Z")) << false;
        QTest::newRow("play date with a letter for a digit")
            << withPlay(QStringLiteral("date"), QStringLiteral("2O26-01-01T00:00:00Z")) << false;
        // A null duration reads as no length, unlike the null likes list above, which rejects the
        // file.
        QTest::newRow("play duration null") << withPlay(QStringLiteral("duration"), QJsonValue::Null) << true;
        QTest::newRow("not JSON") << QByteArray("{\"likes\": [") << false;
    }

    void loadRules()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, loads);
        TestEnvironment env;
        if (!content.isEmpty())
            writeFile(libraryPath(), content);

        // Constructed without arguments, the store loads the file before the first check below.
        LibraryStore store;
        if (loads) {
            const LibraryData sample = sampleLibrary();
            QCOMPARE(store.likes(), sample.likes);
            QCOMPARE(store.plays().size(), 1);
            QCOMPARE(store.playlists().value(0).tracks, sample.playlists[0].tracks);
            QCOMPARE(store.tracks({idOf(1)}), QList<Track>{sample.catalog.value(idOf(1))});
            QCOMPARE(store.discoveries(), sample.discoveries);
            QCOMPARE(store.shown(), sample.shown);
            // Statistics are rebuilt from the loaded plays, and the one completed play counts
            // once.
            QCOMPARE(store.stats().value(idOf(1)).plays, 1);
            QVERIFY(!QFile::exists(libraryPath() + QStringLiteral(".bad")));
            return;
        }

        QVERIFY(store.likes().isEmpty());
        QVERIFY(store.plays().isEmpty());
        QVERIFY(store.playlists().isEmpty());
        QVERIFY(store.stats().isEmpty());
        // A failed load leaves the history version at zero, exactly as a missing file does.
        QCOMPARE(store.historyVersion(), 0);
        if (content.isEmpty()) {
            QVERIFY(!QFile::exists(libraryPath() + QStringLiteral(".bad")));
            return;
        }
        // An unreadable library is kept aside, so the first save cannot destroy it.
        QCOMPARE(readFile(libraryPath() + QStringLiteral(".bad")), content);
        QSignalSpy saved(&store, &LibraryStore::saved);
        // The first save after a failed load writes a fresh file, while the .bad copy keeps its
        // original bytes.
        store.recordSearch(QStringLiteral("after"));
        store.saveNow();
        QVERIFY(saved.wait());
        QCOMPARE(stored().searches, QStringList{QStringLiteral("after")});
        QCOMPARE(readFile(libraryPath() + QStringLiteral(".bad")), content);
    }

    void loadingOnAWorker()
    {
        TestEnvironment env;
        const LibraryData sample = sampleLibrary();
        const QByteArray content = sample.toJson();
        writeFile(libraryPath(), content);
        {
            // Gone before the file is in: nothing of the empty stand-in is written over it.
            LibraryStore store(LibraryStore::Load::Later);
        }
        QCOMPARE(readFile(libraryPath()), content);
        {
            // Unasked, the file is read once the event loop runs.
            LibraryStore store(LibraryStore::Load::Later);
            QSignalSpy loaded(&store, &LibraryStore::loaded);
            // loaded fires once the event loop has run the deferred read.
            QVERIFY(loaded.wait());
            QCOMPARE(store.playlists(), sample.playlists);
        }

        // This store is edited before the event loop runs, so the edit itself has to bring in the
        // file.
        LibraryStore store(LibraryStore::Load::Later);
        QSignalSpy loaded(&store, &LibraryStore::loaded);
        QSignalSpy history(&store, &LibraryStore::historyVersionChanged);
        QVERIFY(store.likes().isEmpty());
        // An edit made before the file is in applies to the stored library, not to an empty one.
        store.toggleLike(track(idOf(2)));
        // Likes are kept newest first: the new like comes before the stored one.
        QCOMPARE(store.likes(), (QStringList{idOf(2), idOf(1)}));
        QCOMPARE(store.playlists(), sample.playlists);
        QCOMPARE(store.shown(), sample.shown);
        // Playlists name tracks the catalogue holds: one copy of each text serves both.
        const Track listed = store.playlists()[0].tracks[0];
        // Equal data pointers show that the playlist copy and the catalog entry share one string
        // buffer.
        QCOMPARE(listed.title.constData(), store.tracks({listed.id})[0].title.constData());
        QCOMPARE(loaded.size(), 1);
        // Two history signals: one comes from bringing in the file and one from the like; by now
        // loaded has already fired once.
        QCOMPARE(history.size(), 2);
        QSignalSpy saved(&store, &LibraryStore::saved);
        store.saveNow();
        QVERIFY(saved.wait());
        QCOMPARE(stored().likes, store.likes());
        QCOMPARE(stored().plays, sample.plays);
        QCOMPARE(stored().downloads, sample.downloads);
        // Gives the deferred read a chance to run; loaded must not fire a second time, so the data
        // already in place is not reloaded.
        QTest::qWait(50);
        QCOMPARE(loaded.size(), 1);
    }

    void savedFileRoundTrips()
    {
        TestEnvironment env;
        const LibraryData sample = sampleLibrary();
        {
            LibraryStore store;
            QSignalSpy saved(&store, &LibraryStore::saved);
            // Rebuilds the sample through public edits, so the saved file can be compared with the
            // sample codec's output.
            store.createPlaylist(sample.playlists[0].name, sample.playlists[0].tracks, sample.playlists[0].sourceURL);
            store.toggleLike(sample.catalog.value(idOf(1)));
            PlayEvent event = sample.plays[0];
            event.date = epoch.addMSecs(999); // the fraction is not stored
            store.record(event);
            store.recordSearch(sample.searches[0]);
            store.recordDownload(idOf(1), sample.downloads.value(idOf(1)));
            store.setDiscovery(sample.discoveries[0]);
            // Three marks of the same id raise its count to 3, matching the sample.
            store.markShown({idOf(1), idOf(1), idOf(1)});
            // idOf(2) is only registered, which puts it in the catalog and nowhere else.
            store.registerTracks({track(idOf(2))});
            store.saveNow();
            QVERIFY(saved.wait());
        }
        const QByteArray bytes = readFile(libraryPath());
        // The file is compact JSON, and absent optional values are left out rather than written as
        // null.
        QVERIFY(!bytes.contains('\n'));
        QVERIFY(!bytes.contains("null"));
        // The millisecond was dropped, so the date is written in whole seconds with a Z suffix.
        QVERIFY(bytes.contains("\"date\":\"2026-01-01T00:00:00Z\""));

        LibraryStore reloaded;
        QCOMPARE(reloaded.likes(), sample.likes);
        QCOMPARE(reloaded.plays(), sample.plays);
        QCOMPARE(reloaded.searches(), sample.searches);
        QCOMPARE(reloaded.playlists().size(), 1);
        QCOMPARE(reloaded.playlists()[0].tracks, sample.playlists[0].tracks);
        QCOMPARE(reloaded.playlists()[0].sourceURL, sample.playlists[0].sourceURL);
        QCOMPARE(reloaded.tracks({idOf(1)}), reloaded.playlists()[0].tracks);
        QCOMPARE(reloaded.discoveries(), sample.discoveries);
        QCOMPARE(reloaded.shown(), sample.shown);
        QCOMPARE(stored().downloads, sample.downloads);
        // The catalogue holds an artist named twice once.
        const QList<Track> known = reloaded.tracks({idOf(1), idOf(2)});
        QCOMPARE(known.size(), 2);
        // After a reload both tracks point at one shared buffer for their equal artist text.
        QCOMPARE(known[0].artist.constData(), known[1].artist.constData());
    }

    // A live stream or an unknown length must not poison every later save.
    void nonFinitePlayValuesAreStoredSafely_data()
    {
        // JSON cannot hold NaN or infinity, so each row mixes the two across listened and
        // duration.
        QTest::addColumn<double>("listened");
        QTest::addColumn<double>("duration");
        QTest::newRow("NaN listened, infinite length")
            << std::numeric_limits<double>::quiet_NaN() << std::numeric_limits<double>::infinity();
        QTest::newRow("infinite listened, NaN length")
            << std::numeric_limits<double>::infinity() << std::numeric_limits<double>::quiet_NaN();
    }

    void nonFinitePlayValuesAreStoredSafely()
    {
        QFETCH(double, listened);
        QFETCH(double, duration);
        TestEnvironment env;
        LibraryStore store;
        PlayEvent event = play(idOf(1), listened);
        event.duration = duration;
        store.record(event);
        // A non-finite listened time is stored as 0 and a non-finite length as none; with 0
        // seconds and not completed, the play does not count toward the statistics.
        QCOMPARE(store.plays()[0].listened, 0.0);
        QVERIFY(!store.plays()[0].duration);
        QCOMPARE(store.stats().value(idOf(1)).plays, 0);

        QSignalSpy saved(&store, &LibraryStore::saved);
        store.saveNow();
        QVERIFY(saved.wait());
        LibraryStore reloaded;
        // The reload only works if the save wrote valid JSON despite the non-finite input.
        QCOMPARE(reloaded.plays(), store.plays());
    }

    void editsInABurstAreWrittenOnce()
    {
        TestEnvironment env;
        LibraryStore store;
        QSignalSpy saved(&store, &LibraryStore::saved);
        // The first edit arms the delayed save, and 300 ms later nothing has been written yet.
        store.recordSearch(QStringLiteral("first"));
        QTest::qWait(300);
        QCOMPARE(saved.count(), 0);
        // The second edit restarts the delay, so the single save comes about 600 ms after it.
        store.recordSearch(QStringLiteral("second"));
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        QVERIFY(saved.wait(3000));
        // Qt's coarse timers may fire up to 5 % early.
        QVERIFY2(sinceSecond.elapsed() >= 570, qPrintable(QString::number(sinceSecond.elapsed())));
        // Both searches land in the one write, newest first.
        QCOMPARE(stored().searches, (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
        // No second save follows within 800 ms, longer than the delay.
        QVERIFY(!saved.wait(800));
        QCOMPARE(saved.count(), 1);
    }

    void saveNowWritesAtOnce()
    {
        TestEnvironment env;
        LibraryStore store;
        QSignalSpy saved(&store, &LibraryStore::saved);
        store.recordSearch(QStringLiteral("now"));
        // saveNow writes at once, without waiting for the delay the edit started.
        store.saveNow();
        QVERIFY(saved.wait());
        QCOMPARE(stored().searches, QStringList{QStringLiteral("now")});
        // The file holds the library: neither the delayed save of the edit nor another save
        // writes it again.
        store.saveNow();
        // Waiting 1000 ms, longer than the delay, catches both the timer's save and the second
        // saveNow if either wrote again.
        QVERIFY(!saved.wait(1000));
        QCOMPARE(saved.count(), 1);
    }

    void writesKeepTheOrderOfTheirSnapshots()
    {
        TestEnvironment env;
        LibraryStore store;
        QSignalSpy saved(&store, &LibraryStore::saved);
        // Twenty rounds of edit and immediate save, so several snapshots can be in flight on the
        // worker at the same time.
        for (int i = 0; i < 20; ++i) {
            store.recordSearch(QString::number(i));
            store.saveNow();
        }
        // Writes overlap on the worker, yet an older snapshot never lands after a newer one: once
        // the delayed save has also run, the file holds every search, newest first.
        QTRY_COMPARE(stored().searches.value(0), QStringLiteral("19"));
        // Long enough for the delayed save of the last edit to run; the file must still show the
        // newest state.
        QTest::qWait(1000);
        QCOMPARE(stored().searches.value(0), QStringLiteral("19"));
        QCOMPARE(stored().searches.size(), 20);
        QCOMPARE(stored().searches.value(19), QStringLiteral("0"));
    }

    void pendingSaveIsFlushedWhenTheStoreGoesAway()
    {
        TestEnvironment env;
        {
            LibraryStore store;
            // The store goes out of scope before its 600 ms delay, so the destructor has to write
            // the pending edit.
            store.recordSearch(QStringLiteral("last words"));
        }
        QCOMPARE(stored().searches, QStringList{QStringLiteral("last words")});
    }

    void pendingSaveIsFlushedWhenTheApplicationQuits()
    {
        TestEnvironment env;
        QProcess child;
        // Runs this test binary again as a child in quit mode; see runChild.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("quit")});
        QVERIFY(child.waitForFinished(20000));
        // A failing child's standard error becomes the failure message.
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        QCOMPARE(stored().searches, QStringList{QStringLiteral("before quit")});
    }

    void killedDuringSavesLeavesALoadableFile()
    {
        TestEnvironment env;
        LibraryData big;
        // 3000 tracks and 3000 plays make the file large, so each write takes long enough to be
        // killed partway through.
        for (int i = 0; i < 3000; ++i) {
            big.catalog.insert(idOf(i), track(idOf(i), QStringLiteral("Title %1").arg(i)));
            big.plays.append(play(idOf(i), 30, true));
        }
        writeFile(libraryPath(), big.toJson());

        for (int round = 0; round < 6; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("burst")});
            QVERIFY(child.waitForStarted());
            // Kill at a different point of the write cycle each round.
            const int writes = 1 + round % 3;
            int seen = 0;
            // Counts the "saved" lines the child prints after each save.
            while (seen < writes && child.waitForReadyRead(20000)) {
                while (child.canReadLine())
                    seen += child.readLine().startsWith("saved") ? 1 : 0;
            }
            QVERIFY(seen >= writes);
            // Meanwhile a reader never finds the file half written.
            QElapsedTimer reading;
            reading.start();
            // Reads for 20 ms times the round number while the child keeps writing; each read must
            // find a whole JSON object, so the file is only ever replaced complete.
            while (reading.elapsed() < 20 * (round + 1)) {
                const QByteArray bytes = readFile(libraryPath());
                QVERIFY2(bytes.startsWith('{') && bytes.endsWith('}'), qPrintable(QString::number(bytes.size())));
            }
            child.kill();
            QVERIFY(child.waitForFinished());

            QString error;
            const auto data = LibraryData::fromJson(readFile(libraryPath()), &error);
            QVERIFY2(data, qPrintable(error));
            // At least the 3000 preloaded plays survive, whichever save was cut short.
            QVERIFY(data->plays.size() >= 3000);
        }
        LibraryStore survivor;
        QVERIFY(survivor.plays().size() >= 3000);
        // The final store found the file readable, so it never set a .bad copy aside.
        QVERIFY(!QFile::exists(libraryPath() + QStringLiteral(".bad")));
    }

    void changeMarks_data()
    {
        // marks counts libraryChanged signals, and historySteps counts history version steps; each
        // row is one edit applied to a store loaded from a known file.
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("marks");
        QTest::addColumn<int>("historySteps");

        const QUuid nowhere = QUuid::createUuid();
        auto known = [] { return track(idOf(1), QStringLiteral("Known")); };
        auto placeholder = [] {
            return Track{idOf(9), QStringLiteral("Loading…"), QStringLiteral("YouTube"), {}, {}, {}};
        };
        auto mine = [](LibraryStore &store) { return store.playlists().at(0).id; };
        auto row = [](const char *name, Operation operation, int marks, int historySteps) {
            QTest::newRow(name) << operation << marks << historySteps;
        };

        row(
            "register a new track", [](LibraryStore &s) { s.registerTracks({track(idOf(2))}); }, 1, 0);
        row(
            "register a known track as it is", [=](LibraryStore &s) { s.registerTracks({known()}); }, 0, 0);
        // A known track with another title changes nothing: stored details win over later ones.
        row(
            "register a known track with a new title",
            [](LibraryStore &s) { s.registerTracks({track(idOf(1), QStringLiteral("Other"))}); }, 0, 0);
        // Filling an empty album is a real change, so the library is marked.
        row(
            "register a known track with its album",
            [=](LibraryStore &s) {
                Track fuller = known();
                fuller.album = QStringLiteral("Album");
                s.registerTracks({fuller});
            },
            1, 0);
        // The "Loading…" placeholder track is never registered.
        row(
            "register the placeholder", [=](LibraryStore &s) { s.registerTracks({placeholder()}); }, 0, 0);
        row(
            "like a known track", [=](LibraryStore &s) { s.toggleLike(known()); }, 1, 1);
        // Two marks: one for registering the unknown track, one for the like.
        row(
            "like a new track", [](LibraryStore &s) { s.toggleLike(track(idOf(2))); }, 2, 1);
        row(
            "record a play", [](LibraryStore &s) { s.record(play(idOf(1), 1)); }, 1, 1);
        row(
            "clear the history", [](LibraryStore &s) { s.clearHistory(); }, 1, 1);
        row(
            "record a search", [](LibraryStore &s) { s.recordSearch(QStringLiteral("x")); }, 1, 0);
        row(
            "record a blank search", [](LibraryStore &s) { s.recordSearch(QStringLiteral(" \t\n")); }, 0, 0);
        row(
            "clear the searches", [](LibraryStore &s) { s.clearSearches(); }, 1, 0);
        // Updating with an identical track still marks the library, unlike registering it.
        row(
            "update a track unchanged", [=](LibraryStore &s) { s.update(known()); }, 1, 0);
        row(
            "update the placeholder", [=](LibraryStore &s) { s.update(placeholder()); }, 0, 0);
        row(
            "create a playlist", [](LibraryStore &s) { s.createPlaylist(QString(), {}); }, 1, 0);
        row(
            "rename a missing playlist", [=](LibraryStore &s) { s.renamePlaylist(nowhere, QStringLiteral("New")); }, 0,
            0);
        row(
            "rename to blanks", [=](LibraryStore &s) { s.renamePlaylist(mine(s), QStringLiteral(" \t ")); }, 0, 0);
        row(
            "rename", [=](LibraryStore &s) { s.renamePlaylist(mine(s), QStringLiteral("New")); }, 1, 0);
        row(
            "add to a missing playlist", [=](LibraryStore &s) { s.add({track(idOf(2))}, nowhere); }, 0, 0);
        row(
            "add only held tracks", [=](LibraryStore &s) { s.add({known()}, mine(s)); }, 1, 0);
        row(
            "remove from a missing playlist", [=](LibraryStore &s) { s.remove(idOf(1), nowhere); }, 0, 0);
        // Removing a track that is not in the list still marks once the playlist exists.
        row(
            "remove a track not held", [=](LibraryStore &s) { s.remove(idOf(5), mine(s)); }, 1, 0);
        row(
            "move in a missing playlist", [=](LibraryStore &s) { s.move(nowhere, {0}, 1); }, 0, 0);
        row(
            "move nothing", [=](LibraryStore &s) { s.move(mine(s), {}, 0); }, 1, 0);
        // Unlike renaming, deleting a missing playlist still marks the library.
        row(
            "delete a missing playlist", [=](LibraryStore &s) { s.deletePlaylist(nowhere); }, 1, 0);
        row(
            "record a download", [](LibraryStore &s) { s.recordDownload(idOf(1), QStringLiteral("/nowhere.m4a")); }, 1,
            0);
        row(
            "set a discovery", [](LibraryStore &s) { s.setDiscovery(discovery(QStringLiteral("k"), epoch)); }, 1, 0);
        // An empty markShown call still marks once.
        row(
            "mark nothing shown", [](LibraryStore &s) { s.markShown({}); }, 1, 0);
        // Read-only calls must neither mark the library nor step the history.
        row(
            "read everything",
            [=](LibraryStore &s) {
                (void)s.playlist(mine(s));
                (void)s.tracks({idOf(1)});
                (void)s.recentTracks(5);
                (void)s.recentIDs(5);
                (void)s.downloadedTracks();
                (void)s.downloadedPath(idOf(1));
            },
            0, 0);
    }

    void changeMarks()
    {
        QFETCH(Operation, operation);
        QFETCH(int, marks);
        QFETCH(int, historySteps);
        TestEnvironment env;
        LibraryData data;
        data.catalog.insert(idOf(1), track(idOf(1), QStringLiteral("Known")));
        // The playlist reuses the catalog's entry, so the rows can add, move and remove the known
        // track.
        data.playlists = {Playlist{QUuid::createUuid(), QStringLiteral("Mine"), {data.catalog[idOf(1)]}, epoch, {}}};
        writeFile(libraryPath(), data.toJson());
        LibraryStore store;
        // Loading does not schedule a save.
        QVERIFY(!saveTimer(store)->isActive());
        QSignalSpy changed(&store, &LibraryStore::libraryChanged);
        QSignalSpy history(&store, &LibraryStore::historyVersionChanged);

        operation(store);
        QCOMPARE(changed.count(), marks);
        QCOMPARE(store.historyVersion(), historySteps);
        QCOMPARE(history.count(), historySteps);
        // The save timer runs exactly when the edit marked the library.
        QCOMPARE(saveTimer(store)->isActive(), marks > 0);
    }

    void registerKeepsStoredDetailsAndFillsGaps()
    {
        TestEnvironment env;
        LibraryStore store;
        Track first = track(idOf(1), QStringLiteral("First"));
        first.genre = QStringLiteral("rock");
        // The second track is the placeholder, which is never registered, so tracks() below
        // returns one track only.
        store.registerTracks(
            {first, Track{idOf(2), QStringLiteral("Loading…"), QStringLiteral("YouTube"), {}, {}, {}}});
        Track later = track(idOf(1), QStringLiteral("Renamed"));
        later.artist = QStringLiteral("Other");
        later.duration = 200;
        later.album = QStringLiteral("Album");
        later.genre = QStringLiteral("jazz");
        // Only the empty duration and album are filled in; the title, artist and genre stored
        // first are kept.
        store.registerTracks({later});

        Track expected = first;
        expected.duration = 200;
        expected.album = QStringLiteral("Album");
        QCOMPARE(store.tracks({idOf(1), idOf(2)}), QList<Track>{expected});
    }

    void updateReplacesCatalogAndPlaylistCopies()
    {
        TestEnvironment env;
        LibraryStore store;
        const Playlist a = store.createPlaylist(QStringLiteral("A"), {track(idOf(1)), track(idOf(2))});
        const Playlist b = store.createPlaylist(QStringLiteral("B"), {track(idOf(1))});
        Track resolved = track(idOf(1), QStringLiteral("Real title"));
        resolved.duration = 180;
        // update() overwrites the stored details, unlike registerTracks, and reaches every
        // playlist copy as well.
        store.update(resolved);
        QCOMPARE(store.tracks({idOf(1)}), QList<Track>{resolved});
        QCOMPARE(store.playlist(a.id)->tracks, (QList<Track>{resolved, track(idOf(2))}));
        QCOMPARE(store.playlist(b.id)->tracks, QList<Track>{resolved});
    }

    void likesToggle()
    {
        TestEnvironment env;
        LibraryStore store;
        store.toggleLike(track(idOf(1)));
        store.toggleLike(track(idOf(2)));
        // Likes are ordered newest first.
        QCOMPARE(store.likes(), (QStringList{idOf(2), idOf(1)}));
        store.toggleLike(track(idOf(2)));
        QCOMPARE(store.likes(), QStringList{idOf(1)});
        // Each of the three toggles steps the history once, and the unliked track stays in the
        // catalog.
        QCOMPARE(store.historyVersion(), 3);
        QCOMPARE(store.tracks({idOf(2)}), QList<Track>{track(idOf(2))});
    }

    void playStatistics_data()
    {
        QTest::addColumn<QList<PlayEvent>>("events");
        QTest::addColumn<int>("plays");
        QTest::addColumn<int>("completes");
        QTest::addColumn<int>("skips");
        QTest::addColumn<QDateTime>("last");

        // A play counts when at least 10 seconds were heard or it completed, and a skip counts
        // whenever skipped is set; last is the latest date among counted plays, otherwise
        // distantPast().
        const QDateTime never = TrackStat::distantPast();
        const QDateTime later = epoch.addDays(1);
        QTest::newRow("skipped after 12 s") << QList{play(idOf(1), 12, false, true)} << 1 << 0 << 1 << epoch;
        QTest::newRow("9.9 s, not finished") << QList{play(idOf(1), 9.9)} << 0 << 0 << 0 << never;
        // The threshold is inclusive, so exactly 10 seconds counts.
        QTest::newRow("exactly 10 s") << QList{play(idOf(1), 10)} << 1 << 0 << 0 << epoch;
        QTest::newRow("finished at once") << QList{play(idOf(1), 0, true)} << 1 << 1 << 0 << epoch;
        QTest::newRow("skipped at once") << QList{play(idOf(1), 1, false, true)} << 0 << 0 << 1 << never;
        // The first two plays count, one of them completed; the third heard only 2 seconds, so its
        // later date is ignored and last becomes later.
        QTest::newRow("last is the latest counted play")
            << QList{play(idOf(1), 60, false, false, later), play(idOf(1), 60, true, false, epoch),
                     play(idOf(1), 2, false, false, later.addDays(1))}
            << 2 << 1 << 0 << later;
    }

    void playStatistics()
    {
        QFETCH(QList<PlayEvent>, events);
        QFETCH(int, plays);
        QFETCH(int, completes);
        QFETCH(int, skips);
        QFETCH(QDateTime, last);
        TestEnvironment env;
        LibraryStore store;
        QSignalSpy statsChanged(&store, &LibraryStore::statsChanged);
        for (const PlayEvent &event : events)
            store.record(event);
        // statsChanged fires once for every recorded play, counted or not.
        QCOMPARE(statsChanged.count(), events.size());
        QCOMPARE(store.stats().size(), 1);
        QCOMPARE(store.stats().value(idOf(1)), (TrackStat{plays, completes, skips, last}));

        store.clearHistory();
        // Clearing the history also clears the statistics built from it.
        QVERIFY(store.stats().isEmpty());
    }

    void recentTracksAndIDs()
    {
        TestEnvironment env;
        LibraryStore store;
        store.registerTracks({track(idOf(1)), track(idOf(2)), track(idOf(3))});
        store.record(play(idOf(1), 0, true));
        store.record(play(idOf(2), 0, true));
        store.record(play(idOf(4), 0, true)); // not in the catalog
        store.record(play(idOf(1), 0, true));
        // Only 5 seconds and not completed, so this play does not count.
        store.record(play(idOf(3), 5)); // not counted
        // recentTracks goes newest first, drops repeats, and skips uncounted plays and ids missing
        // from the catalog, so only 1 and 2 remain.
        QCOMPARE(store.recentTracks(2), (QList<Track>{track(idOf(1)), track(idOf(2))}));
        QCOMPARE(store.recentTracks(100), (QList<Track>{track(idOf(1)), track(idOf(2))}));
        QCOMPARE(store.recentTracks(1), QList<Track>{track(idOf(1))});
        // recentIDs(n) looks at the last n plays, counted or not: the last two plays are 3 and 1,
        // and 100 covers all four ids.
        QCOMPARE(store.recentIDs(0), QSet<QString>());
        QCOMPARE(store.recentIDs(2), (QSet<QString>{idOf(3), idOf(1)}));
        QCOMPARE(store.recentIDs(100), (QSet<QString>{idOf(1), idOf(2), idOf(3), idOf(4)}));
    }

    void searches()
    {
        TestEnvironment env;
        LibraryStore store;
        store.recordSearch(QStringLiteral("Lofi Beats"));
        store.recordSearch(QStringLiteral("jazz"));
        store.recordSearch(QStringLiteral("  lofi beats\n"));
        // Searches that differ only in case and surrounding whitespace count as one, moved to the
        // front in the form shown.
        QCOMPARE(store.searches(), (QStringList{QStringLiteral("lofi beats"), QStringLiteral("jazz")}));
        store.recordSearch(QStringLiteral("café"));
        store.recordSearch(QStringLiteral("CAFE"));
        // Accented and unaccented spellings stay apart, giving four searches.
        QCOMPARE(store.searches().size(), 4); // accents still count
        store.clearSearches();
        QVERIFY(store.searches().isEmpty());
    }

    void playlists()
    {
        TestEnvironment env;
        LibraryStore store;
        const QList<Track> three{track(idOf(1)), track(idOf(2)), track(idOf(3))};
        const Playlist unnamed = store.createPlaylist(QString(), three, QStringLiteral("https://link"));
        // An empty name becomes the default name, while an all-space name given at creation is
        // kept as it is.
        QCOMPARE(unnamed.name, QStringLiteral("New Playlist"));
        QCOMPARE(unnamed.sourceURL, std::optional(QStringLiteral("https://link")));
        QCOMPARE(store.tracks({idOf(3)}), QList<Track>{track(idOf(3))});
        QCOMPARE(store.createPlaylist(QStringLiteral("   "), {}).name, QStringLiteral("   "));

        store.renamePlaylist(unnamed.id, QStringLiteral("   "));
        // Renaming to spaces is ignored, so the default name stays.
        QCOMPARE(store.playlist(unnamed.id)->name, QStringLiteral("New Playlist"));
        store.renamePlaylist(unnamed.id, QStringLiteral(" Road trip "));
        // A real rename keeps its surrounding spaces.
        QCOMPARE(store.playlist(unnamed.id)->name, QStringLiteral(" Road trip "));
        store.renamePlaylist(unnamed.id, QStringLiteral("\n"));
        QCOMPARE(store.playlist(unnamed.id)->name, QStringLiteral("\n"));

        const QList<Track> more{track(idOf(4)), track(idOf(2)), track(idOf(4), QStringLiteral("Again"))};
        store.add(more, unnamed.id);
        store.add(more, unnamed.id);
        // Adding skips ids already in the list and repeats within the batch, so adding the same
        // batch twice adds idOf(4) only once.
        QCOMPARE(store.playlist(unnamed.id)->tracks, three + QList<Track>{track(idOf(4))});

        store.add({track(idOf(1))}, unnamed.id);
        store.remove(idOf(2), unnamed.id);
        QCOMPARE(store.playlist(unnamed.id)->tracks, (QList<Track>{track(idOf(1)), track(idOf(3)), track(idOf(4))}));

        store.deletePlaylist(unnamed.id);
        QVERIFY(!store.playlist(unnamed.id));
        // Only the all-space playlist created earlier is left.
        QCOMPARE(store.playlists().size(), 1);
    }

    void move_data()
    {
        QTest::addColumn<QList<int>>("sources");
        QTest::addColumn<int>("destination");
        QTest::addColumn<QString>("order");
        // Sources are offsets in the current list, and the destination is the insertion point in
        // the original list, before the moved items are taken out.
        QTest::newRow("first to the end") << QList{0} << 5 << QStringLiteral("BCDEA");
        QTest::newRow("last to the front") << QList{4} << 0 << QStringLiteral("EABCD");
        QTest::newRow("down by one") << QList{0} << 2 << QStringLiteral("BACDE");
        QTest::newRow("onto itself") << QList{1} << 1 << QStringLiteral("ABCDE");
        // A and D are taken out and put in before C, keeping their order: B A D C E.
        QTest::newRow("two apart, in the middle") << QList{0, 3} << 2 << QStringLiteral("BADCE");
        // The moved items keep list order, B before E, whatever order the offsets come in.
        QTest::newRow("unsorted offsets keep list order") << QList{4, 1} << 0 << QStringLiteral("BEACD");
        // -1 and 9 fall outside the list and are dropped, so only C moves to the front.
        QTest::newRow("offsets outside are ignored") << QList{-1, 2, 9} << 0 << QStringLiteral("CABDE");
        // A destination past the end clamps to the end.
        QTest::newRow("destination past the end") << QList{1} << 99 << QStringLiteral("ACDEB");
    }

    void move()
    {
        QFETCH(QList<int>, sources);
        QFETCH(int, destination);
        QFETCH(QString, order);
        TestEnvironment env;
        LibraryStore store;
        QList<Track> tracks;
        for (QChar letter : QStringLiteral("ABCDE"))
            tracks.append(track(idOf(letter.unicode()), QString(letter)));
        const Playlist playlist = store.createPlaylist(QStringLiteral("Letters"), tracks);
        store.move(playlist.id, sources, destination);
        QString result;
        const Playlist after = *store.playlist(playlist.id);
        for (const Track &moved : after.tracks)
            result += moved.title;
        QCOMPARE(result, order);
    }

    void downloadedSongsFollowTheFiles()
    {
        TestEnvironment env;
        QTemporaryDir folder;
        auto file = [&](const QString &name) {
            const QString path = folder.filePath(name);
            writeFile(path, "audio");
            return path;
        };
        LibraryStore store;
        const QString zebra = file(QStringLiteral("zebra.m4a"));
        const QString apple = file(QStringLiteral("apple.m4a"));
        const QString uncatalogued = file(QStringLiteral("other.m4a"));
        store.registerTracks({track(idOf(1), QStringLiteral("apple")), track(idOf(2), QStringLiteral("Zebra")),
                              track(idOf(3), QStringLiteral("Ghost")), track(idOf(5), QStringLiteral("😀 Emoji")),
                              track(idOf(6), QStringLiteral("ｆullwidth"))});
        store.recordDownload(idOf(1), apple);
        store.recordDownload(idOf(2), zebra);
        // The path recorded for idOf(3) never exists, and idOf(4) has no catalog entry, so neither
        // is listed below.
        store.recordDownload(idOf(3), folder.filePath(QStringLiteral("never-written.m4a")));
        store.recordDownload(idOf(4), uncatalogued);
        store.recordDownload(idOf(5), file(QStringLiteral("emoji.m4a")));
        store.recordDownload(idOf(6), file(QStringLiteral("wide.m4a")));

        // A path is only returned while its file exists; idOf(7) never had a download recorded.
        QCOMPARE(store.downloadedPath(idOf(1)), std::optional(apple));
        QVERIFY(!store.downloadedPath(idOf(3)));
        QVERIFY(!store.downloadedPath(idOf(7)));
        auto titles = [&] {
            QStringList result;
            for (const Track &song : store.downloadedTracks())
                result.append(song.title);
            return result;
        };
        // Code point order: "Z" before "a", U+FF46 before U+1F600 (unlike UTF-16 order).
        QCOMPARE(titles(), (QStringList{QStringLiteral("Zebra"), QStringLiteral("apple"), QStringLiteral("ｆullwidth"),
                                        QStringLiteral("😀 Emoji")}));

        // Equal titles follow their ids, not the order of the downloads' hash.
        QStringList twinIDs;
        // Registered in a scrambled order, so the sort by id has to be shown.
        for (int n : {14, 11, 13, 12}) {
            store.registerTracks({track(idOf(n), QStringLiteral("Twin"))});
            store.recordDownload(idOf(n), file(QStringLiteral("twin-%1.m4a").arg(n)));
        }
        for (const Track &song : store.downloadedTracks()) {
            if (song.title == QLatin1String("Twin"))
                twinIDs.append(song.id);
        }
        QCOMPARE(twinIDs, (QStringList{idOf(11), idOf(12), idOf(13), idOf(14)}));

        QVERIFY(QFile::remove(zebra));
        // Once the file is deleted, the path is no longer reported and the song leaves the list.
        QVERIFY(!store.downloadedPath(idOf(2)));
        QVERIFY(!titles().contains(QStringLiteral("Zebra")));
        // The entry stays: the song comes back when its file does.
        file(QStringLiteral("zebra.m4a"));
        QCOMPARE(store.downloadedPath(idOf(2)), std::optional(zebra));

        const QString replacement = file(QStringLiteral("apple-2.m4a"));
        // Recording a new path for the same id replaces the old one.
        store.recordDownload(idOf(1), replacement);
        QCOMPARE(store.downloadedPath(idOf(1)), std::optional(replacement));
    }

    void discoveriesOneByKindAndKey()
    {
        TestEnvironment env;
        LibraryStore store;
        store.setDiscovery(discovery(QStringLiteral("a"), epoch));
        store.setDiscovery(discovery(QStringLiteral("b"), epoch));
        // Kinds are kept apart: a NewFrom discovery with key "a" does not replace the Radio one.
        store.setDiscovery(discovery(QStringLiteral("a"), epoch, Discovery::Kind::NewFrom));
        Discovery replacement = discovery(QStringLiteral("a"), epoch.addDays(1));
        replacement.label = QStringLiteral("Newer");
        // Replacing the Radio "a" removes the old entry and appends the new one at the end.
        store.setDiscovery(replacement);
        const QList<Discovery> kept = store.discoveries();
        QCOMPARE(kept.size(), 3);
        QCOMPARE(kept.last(), replacement);
        QCOMPARE(kept[0].key, QStringLiteral("b"));
        QCOMPARE(kept[1].kind, Discovery::Kind::NewFrom);
    }

    void playLogLimit()
    {
        TestEnvironment env;
        LibraryData data;
        // 5999 plays with distinct ids and rising dates, all counted since each heard 30 seconds.
        for (int i = 0; i < 5999; ++i)
            data.plays.append(play(idOf(i), 30, false, false, epoch.addSecs(i)));
        writeFile(libraryPath(), data.toJson());
        LibraryStore store;
        store.record(play(idOf(5999), 30, false, false, epoch.addSecs(5999)));
        // 6000 plays are still allowed.
        QCOMPARE(store.plays().size(), 6000);
        store.record(play(idOf(6000), 30, false, false, epoch.addSecs(6000)));
        // The 6001st play trims the log to the newest 5000, dropping the 1001 oldest plays, ids 0
        // to 1000.
        QCOMPARE(store.plays().size(), 5000);
        QCOMPARE(store.plays().first().trackID, idOf(1001));
        QCOMPARE(store.plays().last().trackID, idOf(6000));
        // The statistics are rebuilt from the trimmed log, one per remaining id.
        QCOMPARE(store.stats().size(), 5000);
    }

    void searchLimit()
    {
        TestEnvironment env;
        LibraryStore store;
        for (int i = 1; i <= 40; ++i)
            store.recordSearch(QString::number(i));
        QCOMPARE(store.searches().size(), 40);
        store.recordSearch(QStringLiteral("41"));
        // The 41st search pushes out the oldest, "1", so the list runs from 41 down to 2.
        QCOMPARE(store.searches().size(), 40);
        QCOMPARE(store.searches().first(), QStringLiteral("41"));
        QCOMPARE(store.searches().last(), QStringLiteral("2"));
    }

    void discoveryLimit()
    {
        TestEnvironment env;
        LibraryStore store;
        // Dates arrive out of order: day 37 * i mod 61 is a permutation of 0...60.
        for (int i = 0; i < 60; ++i)
            store.setDiscovery(discovery(QString::number(i), epoch.addDays((37 * i) % 61)));
        QCOMPARE(store.discoveries().size(), 60);
        QCOMPARE(store.discoveries()[1].key, QStringLiteral("1")); // arrival order until the limit
        // The 61st discovery falls on day 2220 mod 61 = 24, and exceeding the limit keeps only the
        // 40 newest by date.
        store.setDiscovery(discovery(QStringLiteral("60"), epoch.addDays((37 * 60) % 61)));
        const QList<Discovery> kept = store.discoveries();
        QCOMPARE(kept.size(), 40);
        for (int i = 0; i < 40; ++i)
            QCOMPARE(kept[i].date, epoch.addDays(60 - i));
    }

    void shownLimit()
    {
        TestEnvironment env;
        LibraryData data;
        for (int i = 0; i < 1500; ++i)
            data.shown.insert(idOf(i), 1 + i % 5); // counts 1 to 5
        writeFile(libraryPath(), data.toJson());
        LibraryStore store;
        store.markShown({idOf(0), idOf(0)}); // 1 becomes 3, still 1500 ids
        QCOMPARE(store.shown().size(), 1500);
        QCOMPARE(store.shown().value(idOf(0)), qint64(3));

        // A 1501st id goes over the limit: every count is halved, rounding down, and the ids that
        // reach zero are dropped, the new one included.
        store.markShown({idOf(1500)});
        const QHash<QString, qint64> shown = store.shown();
        QCOMPARE(shown.size(), 1501 - 300); // the 299 other counts of 1 and the new one are gone
        QVERIFY(!shown.contains(idOf(1500)));
        QVERIFY(!shown.contains(idOf(5)));
        const qint64 halved[] = {1, 1, 1, 2, 2}; // from 3, 2, 3, 4, 5
        for (int i = 0; i < 5; ++i)
            QCOMPARE(shown.value(idOf(i)), halved[i]);
    }

    void catalogLimitPrunes()
    {
        TestEnvironment env;
        LibraryData data;
        for (int i = 0; i < 3999; ++i)
            data.catalog.insert(idOf(i), track(idOf(i)));
        // Referenced tracks: 0 liked, 1 in a playlist, 2 downloaded, 3 discovered, 4 played lately,
        // 5 played only before the last 1500 plays.
        data.likes = {idOf(0)};
        data.playlists = {Playlist{QUuid::createUuid(), QStringLiteral("P"), {track(idOf(1))}, epoch, {}}};
        data.downloads.insert(idOf(2), QStringLiteral("/gone.m4a"));
        data.discoveries = {
            Discovery{Discovery::Kind::NewFrom, QStringLiteral("k"), QStringLiteral("l"), {idOf(3)}, epoch}};
        data.plays.append(play(idOf(5), 30, true));
        for (int i = 0; i < 1499; ++i)
            data.plays.append(play(idOf(100 + i), 30, true));
        data.plays.append(play(idOf(4), 30, true));
        writeFile(libraryPath(), data.toJson());
        LibraryStore store;

        // 3999 plus this one makes 4000 tracks, which is still within the limit.
        store.registerTracks({track(idOf(5000))}); // the 4000th: no pruning yet
        QCOMPARE(store.tracks({idOf(5), idOf(3998)}).size(), 2);

        QSignalSpy changed(&store, &LibraryStore::libraryChanged);
        // The 4001st track prunes the catalog down to tracks that are liked, in a playlist,
        // downloaded, in a discovery, among the last 1500 plays, or just registered.
        store.registerTracks({track(idOf(5001))}); // the 4001st
        // Registering and pruning together emit one libraryChanged.
        QCOMPARE(changed.count(), 1);
        QStringList kept;
        for (const Track &known : store.tracks({idOf(0), idOf(1), idOf(2), idOf(3), idOf(4), idOf(5), idOf(99),
                                                idOf(100), idOf(1598), idOf(1599), idOf(5000), idOf(5001)}))
            kept.append(known.id);
        // 100…1598 are the other recent plays; 5001 is the track just registered.
        QCOMPARE(kept, (QStringList{idOf(0), idOf(1), idOf(2), idOf(3), idOf(4), idOf(100), idOf(1598), idOf(5001)}));
        // recentIDs(6000) covers all 1501 distinct played ids; only idOf(5), outside the last 1500
        // plays, is gone from the catalog.
        QCOMPARE(store.tracks(QStringList(store.recentIDs(6000).values())).size(), 1500);

        // A known track as it is sets no mark.
        store.registerTracks({track(idOf(5001))});
        QCOMPARE(changed.count(), 1);
    }
};

namespace {

// Runs in a child process started by the tests above, with their environment.
int runChild(const QByteArray &mode)
{
    // Quit mode: the edit is left pending, and the process must save it while quitting.
    if (mode == "quit") {
        // The store is never destroyed: only the quit signal can save its edit.
        auto *store = new LibraryStore;
        store->recordSearch(QStringLiteral("before quit"));
        // Quits after 200 ms, before the 600 ms delayed save could fire.
        QTimer::singleShot(200, QCoreApplication::instance(), &QCoreApplication::quit);
        // std::_Exit skips static destructors and atexit handlers, so nothing after exec() returns
        // can save; the exit code of exec() is passed on.
        std::_Exit(QCoreApplication::exec());
    }
    // Burst mode: every finished save triggers the next edit and save, so writes run back to back
    // until the parent kills the process.
    if (mode == "burst") {
        // Edits and saves back to back until killed.
        LibraryStore store;
        int round = 0;
        auto edit = [&] {
            for (int i = 0; i < 20; ++i)
                store.record(play(idOf(round * 20 + i), 30, true));
            store.registerTracks({track(idOf(100000 + round))});
            ++round;
            store.saveNow();
        };
        QObject::connect(&store, &LibraryStore::saved, [&] {
            // Flushing at once lets the parent count saves while they happen, even though stdout
            // is a pipe.
            std::fputs("saved\n", stdout);
            std::fflush(stdout);
            edit();
        });
        edit();
        return QCoreApplication::exec();
    }
    // An unknown mode exits with 2, which the parent sees as a failure.
    return 2;
}

} // namespace

// Replaces the QTest main so that the same binary can be started as a child by the tests.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exactly two arguments after the program name select the child mode; anything else runs the
    // test class.
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argv[2]);
    TestLibraryStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_librarystore.moc"
