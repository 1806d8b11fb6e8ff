/*
 * Checks how the queue, history, library and tool-manifest JSON stores, and in one test the
 * settings file, behave on disk. Dates at the edges of the four-digit years must load and save
 * back as the same instants. A file that fails to load is moved aside into a rotating set of at
 * most five copies, and stale save temporaries are deleted on load. sampleFile writes a store
 * whose every date is one fixed text, and the tests replace that text byte for byte. loadAndSave
 * then drives the real classes the way the application starts them and returns the dates they
 * read.
 */
#include "TestEnvironment.h"
#include "TestRequests.h"
#include "core/AppPaths.h"
#include "core/Json.h"
#include "core/SettingsStore.h"
#include "engine/DownloadManager.h"
#include "engine/DownloadTask.h"
#include "engine/HistoryItem.h"
#include "engine/HistoryStore.h"
#include "music/LibraryData.h"
#include "music/LibraryStore.h"
#include "tools/DependencyManager.h"
#include "tools/ToolManifest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

// The four JSON stores and the settings file, each loaded and saved the way the application does it.
enum class Store { Queue, History, Library, Manifest, Settings };
// Registers Store so it can travel in a QTest data column.
Q_DECLARE_METATYPE(Store)

namespace {

const QDateTime sample(QDate(2026, 12, 8), QTime(9, 19, 13), Qt::UTC);
// This is the same instant as sample, in the text form the stores write. Tests find dates in a
// file by counting this text, so it must not occur anywhere else in a sample file.
const QByteArray sampleText = "2026-12-08T09:19:13Z";

// Tests that loop over allStores leave Settings out, since it holds no dates;
// staleTemporariesAreRemovedOnLoad adds it back by hand.
const Store allStores[] = {Store::Queue, Store::History, Store::Library, Store::Manifest};

const char *storeName(Store store)
{
    switch (store) {
    case Store::Queue: return "queue.json";
    case Store::History: return "history.json";
    case Store::Library: return "library.json";
    case Store::Manifest: return "manifest.json";
    case Store::Settings: return "Morvane.conf";
    }
    // Reached only for a value outside the enum.
    return "";
}

QString storePath(Store store)
{
    if (store == Store::Settings)
        return QSettings(QStringLiteral("Morvane"), QStringLiteral("Morvane")).fileName();
    // The manifest path comes from ToolManifest; the other three stores are named files directly
    // in the support folder.
    return store == Store::Manifest ? ToolManifest::path()
                                    : AppPaths::support() + QLatin1Char('/') + QLatin1String(storeName(store));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing file reads as "<missing>", which no store writes, so a comparison can tell an
    // absent file from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY here returns only from this helper, but the failure is still recorded against the
    // running test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A store file whose every date is `sample`.
QByteArray sampleFile(Store store)
{
    // Only the finish date is set on the default request's task, so the queue and history records
    // take sample from it.
    DownloadTask task(TestRequests::defaultRequest(QStringLiteral("https://a.b/v"), QStringLiteral("/home/u")));
    task.setFinishedAt(sample);
    switch (store) {
    case Store::Queue: {
        QJsonObject record = task.record().toJson();
        // createdAt is overwritten so that both dates in the queue record are the sample text.
        record.insert(QStringLiteral("createdAt"), QString::fromLatin1(sampleText));
        return QJsonDocument(QJsonArray{record}).toJson();
    }
    case Store::History: return QJsonDocument(QJsonArray{HistoryItem::from(task).toJson()}).toJson();
    case Store::Library: {
        LibraryData data;
        // One play, one playlist and one discovery, each dated sample: three dates in all.
        data.plays = {PlayEvent{QStringLiteral("id000000001"), sample, 30, std::nullopt, true, false}};
        data.playlists = {Playlist{QUuid::createUuid(), QStringLiteral("Mix"), {}, sample, std::nullopt}};
        data.discoveries = {Discovery{Discovery::Kind::Radio,
                                      QStringLiteral("k"),
                                      QStringLiteral("Label"),
                                      {QStringLiteral("id000000001")},
                                      sample}};
        return data.toJson();
    }
    case Store::Manifest:
        // Written by hand in the manifest's own narrower date form; installedAt is its only date.
        return "{\"yt-dlp\":{\"version\":\"2026.08.19\",\"installedAt\":\"" + sampleText + "\",\"source\":\"s\"}}";
    // Settings carry no date, so the date tests never use this case.
    case Store::Settings: return "[General]\nmaxConcurrent=3\n";
    }
    return {};
}

// Loads the store as the application starts it, saves it once and returns every date it held.
QList<QDateTime> loadAndSave(Store store)
{
    QList<QDateTime> dates;
    switch (store) {
    case Store::Queue: {
        HistoryStore history;
        DownloadManager manager(&history);
        // Building the manager loads the queue. Each task adds two dates, and a task without a
        // finish date adds an invalid QDateTime so the counts still line up.
        for (const DownloadTask *task : manager.tasks())
            dates << task->createdAt() << task->finishedAt().value_or(QDateTime());
        manager.saveQueue();
        break;
    }
    case Store::History: {
        HistoryStore history;
        history.load();
        for (const HistoryItem &item : history.items())
            dates << item.date;
        // Removing an empty set of items is the call this helper uses to make the history write
        // its file once more.
        history.remove({});
        break;
    }
    case Store::Library: {
        LibraryStore library;
        for (const PlayEvent &event : library.plays())
            dates << event.date;
        for (const Playlist &playlist : library.playlists())
            dates << playlist.created;
        for (const Discovery &discovery : library.discoveries())
            dates << discovery.date;
        QSignalSpy saved(&library, &LibraryStore::saved);
        // An edit of no date, for an unchanged library is not written again.
        library.recordSearch(QStringLiteral("x"));
        library.saveNow();
        // The save completes later and signals saved, so waiting here makes sure the file is
        // written before anyone reads it.
        saved.wait();
        break;
    }
    case Store::Manifest: {
        QNetworkAccessManager network;
        DependencyManager manager(&network);
        // manifest() is a map keyed by tool name; a refused file has no yt-dlp entry and so adds
        // no date.
        const auto entry = manager.manifest().find(QStringLiteral("yt-dlp"));
        if (entry != manager.manifest().end())
            dates << entry->second.installedAt;
        // Recording an install makes the manifest save. The later check that the yt-dlp date is
        // still in the file relies on this save keeping the other entries.
        manager.recordInstall(Tool::Deno, QStringLiteral("2.1.4"), QStringLiteral("http://h/d.zip"));
        break;
    }
    case Store::Settings:
        SettingsStore::registerDefaults();
        // Setting a value writes the settings file; defaults are registered first, as at
        // application start.
        SettingsStore::set(QStringLiteral("maxConcurrent"), 4);
        break;
    }
    return dates;
}

} // namespace

class TestStoreFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Whatever a store reads it must write back in a form it reads again: an offset that
    // carries a date past year 9999 or before year 1 in UTC is refused on reading like any other
    // bad value, and a date read is never written outside the four-digit years.
    void datesAtTheEdgesSurviveASave_data()
    {
        QTest::addColumn<Store>("store");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: refused
        // Each text is paired with the UTC instant it names, or with an invalid QDateTime when its
        // offset moves it outside years 1 to 9999. For example, 9999-12-31T23:00:00+05:00 is 18:00
        // UTC on the same day, but the same text with -05:00 lands at 04:00 in year 10000 and is
        // refused. 0001-01-01T01:00:00+02:00 falls before year 1 and is refused. The +0500 row
        // shows that an offset without a colon is read too.
        const struct
        {
            const char *text;
            QDateTime utc;
        } dates[] = {
            {"9999-12-31T23:59:59Z", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC)},
            {"9999-12-31T23:00:00+05:00", QDateTime(QDate(9999, 12, 31), QTime(18, 0), Qt::UTC)},
            {"9999-12-31T19:00:59-04:59", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC)},
            {"9999-12-31T23:00:00-05:00", QDateTime()},
            {"9999-12-31T23:59:59-00:01", QDateTime()},
            {"0001-01-01T00:00:00Z", QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)},
            {"0001-01-01T01:00:00-02:00", QDateTime(QDate(1, 1, 1), QTime(3, 0), Qt::UTC)},
            {"0001-01-01T05:00:00+0500", QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)},
            {"0001-01-01T01:00:00+02:00", QDateTime()},
            {"0001-01-01T00:00:00+00:01", QDateTime()},
        };
        for (const Store store : allStores) {
            for (const auto &date : dates) {
                // The manifest takes its own form only, so any offset fails it whatever the year.
                const bool offset = !QByteArray(date.text).endsWith('Z');
                // For the manifest, every offset row expects refusal, even when the instant is in
                // range.
                const QDateTime expected = store == Store::Manifest && offset ? QDateTime() : date.utc;
                QTest::addRow("%s %s", storeName(store), date.text)
                    << store << QString::fromLatin1(date.text) << expected;
            }
        }
    }

    void datesAtTheEdgesSurviveASave()
    {
        QFETCH(Store, store);
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        TestEnvironment env;
        const QString path = storePath(store);
        const QString aside = path + QStringLiteral(".bad");
        QByteArray original = sampleFile(store);
        // Counted before the replacement, this is how many dates the store must report and write
        // back; a queue sample, for one, holds the text twice.
        const qsizetype dateCount = original.count(sampleText);
        original.replace(sampleText, text.toLatin1());
        writeFile(path, original);

        const QList<QDateTime> first = loadAndSave(store);
        if (expected.isValid()) {
            QCOMPARE(first, QList<QDateTime>(dateCount, expected));
            QVERIFY(!QFile::exists(aside));
            // The rewritten file must hold the date in UTC text exactly as many times as it was
            // read, so an offset date is saved in its normalised form.
            QCOMPARE(readFile(path).count(Json::dateText(expected).toLatin1()), dateCount);
        } else {
            // One refused date rejects the whole file: no date is loaded, and the .bad copy holds
            // exactly the bytes written.
            QCOMPARE(first, QList<QDateTime>());
            QCOMPARE(readFile(aside), original); // refused as a whole, and kept for the user
        }

        // For a valid row this is "<missing>", so the second pass also checks that no aside copy
        // appears.
        const QByteArray asideBefore = readFile(aside);
        // Loading what the first pass saved must give the same dates and leave the aside copy as
        // it was, so a refused file is not set aside again on the next start.
        QCOMPARE(loadAndSave(store), first);
        QCOMPARE(readFile(aside), asideBefore);
    }

    // Each damaged start sets its file aside without replacing what an earlier one set aside: the
    // newest copy is ".bad", older ones ".bad.1" to ".bad.4", and only what falls beyond is dropped.
    void damagedStartsKeepTheirCopies_data()
    {
        QTest::addColumn<Store>("store");
        QTest::addColumn<int>("starts");
        for (const Store store : allStores) {
            QTest::addRow("%s, two starts", storeName(store)) << store << 2;
            QTest::addRow("%s, seven starts", storeName(store)) << store << 7;
        }
    }

    void damagedStartsKeepTheirCopies()
    {
        QFETCH(Store, store);
        QFETCH(int, starts);
        TestEnvironment env;
        const QString path = storePath(store);
        QList<QByteArray> expected;
        for (int start = 1; start <= starts; ++start) {
            // An unclosed brace plus the start number is invalid JSON for every store and makes
            // each damaged file distinct, so each copy can be traced to its start.
            const QByteArray damaged = "{damaged " + QByteArray::number(start);
            writeFile(path, damaged);
            loadAndSave(store);
            // Newest first, matching the order .bad, then .bad.1 upward.
            expected.prepend(damaged);
        }
        // With seven starts only the five newest are expected, so damaged 1 and 2 must be gone.
        expected.resize(std::min<qsizetype>(expected.size(), 5));

        QList<QByteArray> copies;
        // Age 5 is checked too, so a sixth copy named .bad.5 would make the lists differ.
        for (int age = 0; age < 6; ++age) {
            const QString copy = path + QStringLiteral(".bad") + (age > 0 ? QStringLiteral(".%1").arg(age) : QString());
            if (QFile::exists(copy))
                copies.append(readFile(copy));
        }
        QCOMPARE(copies, expected);
    }

    // The writer never puts a date into a file that the readers refuse.
    void writtenDatesStayInFourDigitYears_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("text");
        // Year 10000 clamps down to the last second of 9999, and year -1 clamps up to the first
        // second of year 1. Qt's calendar has no year 0, so -1 is the year just before 1.
        QTest::newRow("year 10000") << QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC)
                                    << QStringLiteral("9999-12-31T23:59:59Z");
        // Milliseconds are not written: 23:59:59.999 becomes 23:59:59, not a second later in year
        // 10000.
        QTest::newRow("last second, with a fraction") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC)
                                                      << QStringLiteral("9999-12-31T23:59:59Z");
        QTest::newRow("year -1") << QDateTime(QDate(-1, 12, 31), QTime(23, 0), Qt::UTC)
                                 << QStringLiteral("0001-01-01T00:00:00Z");
        // An invalid date is written as the first second of year 1, a value the readers accept.
        QTest::newRow("invalid") << QDateTime() << QStringLiteral("0001-01-01T00:00:00Z");
        // An offset of -3600 seconds makes 01:00 local equal to 02:00 UTC, and the text is written
        // in UTC.
        QTest::newRow("offset inside the range") << QDateTime(QDate(1, 1, 1), QTime(1, 0), Qt::OffsetFromUTC, -3600)
                                                 << QStringLiteral("0001-01-01T02:00:00Z");
    }

    void writtenDatesStayInFourDigitYears()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, text);
        QCOMPARE(Json::dateText(date), text);
        // parseDate must accept whatever dateText produced.
        QVERIFY(Json::parseDate(text));
    }

    // A save killed between writing and renaming leaves a whole copy named after the store with
    // QSaveFile's suffix; the store removes its own when it loads, and nothing else.
    void staleTemporariesAreRemovedOnLoad_data()
    {
        QTest::addColumn<Store>("store");
        for (const Store store : allStores)
            QTest::newRow(storeName(store)) << store;
        // Settings join this test although they are outside allStores, so the settings file's
        // temporaries follow the same rule.
        QTest::newRow(storeName(Store::Settings)) << Store::Settings;
    }

    void staleTemporariesAreRemovedOnLoad()
    {
        QFETCH(Store, store);
        TestEnvironment env;
        const QDir folder = QFileInfo(storePath(store)).dir();
        // The store's folder may not exist before a first save, so it is created for the planted
        // files.
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString name = QLatin1String(storeName(store));
        const QString other = QLatin1String(storeName(store == Store::Queue ? Store::History : Store::Queue));
        // Only the store's own name followed by a dot and exactly six letters counts as its
        // temporary. The kept list shows what must survive: five or seven letters, a digit, a
        // missing dot, a leading prefix, another store's name, the .bad copy and an unrelated
        // file.
        const QStringList stale{name + QStringLiteral(".iaMMtJ"), name + QStringLiteral(".QWERTY")};
        const QStringList kept{
            name + QStringLiteral(".bad"),     name + QStringLiteral(".iaMMt"),
            name + QStringLiteral(".iaMMtJx"), name + QStringLiteral(".ia3MtJ"),
            name + QStringLiteral("XiaMMtJ"),  QStringLiteral("x") + name + QStringLiteral(".iaMMtJ"),
            other + QStringLiteral(".iaMMtJ"), QStringLiteral("notes.txt")};
        for (const QString &file : stale + kept)
            writeFile(folder.filePath(file), "[]");
        writeFile(storePath(store), sampleFile(store));

        // Settings hold no dates; a JSON store must have read its sample, not set it aside.
        QVERIFY(!loadAndSave(store).isEmpty() || store == Store::Settings);
        // The store's own file stays next to the kept ones. Sorting lines the list up with
        // entryList's name order.
        QStringList expected = kept + QStringList{name};
        expected.sort();
        const QStringList present = folder.entryList(QDir::Files);
        QCOMPARE(present, expected);
    }
};

QTEST_MAIN(TestStoreFiles)
#include "tst_storefiles.moc"
