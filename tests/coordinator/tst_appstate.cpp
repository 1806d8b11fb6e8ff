/*
 * Tests AppState's start-up and setup against files an earlier run left. Each test makes a
 * TestEnvironment, writes the stored queue, history, likes or logs with the engine's own stores,
 * and only then builds the state through makeState, with FakeCatalog and FakeAudioBackend as its
 * backends. The state reads its files after construction, so tests act before isLoaded turns true,
 * then check what the files and the queue hold, waiting with QTRY_ macros on work that finishes
 * later.
 */
#include "FakeAudioBackend.h"
#include "FakeCatalog.h"
#include "TestDownloads.h"
#include "TestEnvironment.h"
#include "TestRequests.h"
#include "TestToolMirror.h"
#include "coordinator/AppState.h"
#include "core/LogManager.h"
#include "core/SettingsStore.h"
#include "engine/DownloadTask.h"
#include "engine/QueueFile.h"
#include "music/LibraryStore.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <optional>

class TestAppState : public QObject
{
    Q_OBJECT

    static std::unique_ptr<AppState> makeState(FakeCatalog **catalog = nullptr)
    {
        // The state owns the catalogue; the pointer handed back through `catalog` stays valid only
        // while the returned state lives.
        auto fake = std::make_unique<FakeCatalog>();
        if (catalog)
            *catalog = fake.get();
        AppState::Backends backends;
        backends.catalog = std::move(fake);
        backends.audio = std::make_unique<FakeAudioBackend>();
        return std::make_unique<AppState>(std::move(backends));
    }

    // A yt-dlp that passes the tool checks and sits in every download until it is killed, so the
    // tasks it runs stay visibly running.
    static QString holdingYtdlp(TestToolMirror &mirror, const TestEnvironment &env)
    {
        const QString path = env.root() + QStringLiteral("/holding-yt-dlp");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // Any other call execs into a 30 s sleep, so the process the engine kills is the sleep
        // itself.
        file.write("#!/bin/sh\ncase \"$*\" in\n--version) echo 2026.08.19 ;;\n"
                   "*--list-extractors*) seq -f 'extractor%g' 150 ;;\n*) exec sleep 30 ;;\nesac\n");
        file.close();
        // Owner-only read, write and execute make the script runnable.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        mirror.serveYtdlp(path);
        return path;
    }

    static void serveTools(TestToolMirror &mirror, const TestEnvironment &env)
    {
        // The returned path is not needed here; the mirror already serves the script.
        holdingYtdlp(mirror, env);
        mirror.serveFfmpeg(mirror.fakeFfmpeg(QStringLiteral("ffmpeg"), QStringLiteral("7.1")),
                           mirror.fakeFfmpeg(QStringLiteral("ffprobe"), QStringLiteral("7.1")));
        mirror.serveDeno(mirror.fakeDeno(QStringLiteral("2.2.0")));
    }

    // The raw status names in queue order, e.g. joined as "queued,queued,queued".
    static QStringList statuses(AppState &state)
    {
        QStringList result;
        for (const DownloadTask *task : state.downloads().tasks())
            result.append(TaskStatuses::rawValue(task->status()));
        return result;
    }

    // The last part of the URL, e.g. "three" for a link ending in /three.
    static QString nameOf(const DownloadTask *task) { return QFileInfo(task->options().url).fileName(); }

    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A queue of "one" and "two", and a history of one finished download, stored by an earlier run.
    static void storeEarlierRun(const TestEnvironment &env)
    {
        // The history, holding one completed download, and the queue of two are written by the
        // engine's own stores, which are gone before the test builds its state.
        SettingsStore::registerDefaults();
        HistoryStore history;
        history.load();
        DownloadTask finished(TestRequests::defaultRequest(QStringLiteral("http://127.0.0.1:9/done"), env.root()));
        finished.setStatus(TaskStatus::Completed);
        history.record(finished);
        DownloadManager queue(&history);
        for (const char *name : {"one", "two"})
            queue.enqueue(
                TestRequests::defaultRequest(QStringLiteral("http://127.0.0.1:9/") + QLatin1String(name), env.root()));
        queue.saveQueue();
    }

private Q_SLOTS:
    // The files are read while the window loads. Tools found ready before that, and a link queued
    // meanwhile, start nothing until the stored queue is back in front of it.
    void queueRunsNothingBeforeItIsRestored()
    {
        TestEnvironment env;
        storeEarlierRun(env);
        // One download at a time, so the first task to leave Queued shows which one the restored
        // queue runs first.
        SettingsStore::set(QStringLiteral("maxConcurrent"), 1);
        const auto state = makeState();
        QVERIFY(!state->isLoaded());
        // Right after construction the history is still being read, so everything below happens
        // before the stored files are in.
        QVERIFY(state->history().isLoading());
        QStringList started; // in the order the tasks left the queued state
        // On every count change, appends each task that has left Queued and is not yet listed,
        // keeping the order in which they started.
        connect(&state->downloads(), &DownloadManager::countsChanged, this, [&started, &state] {
            for (const DownloadTask *task : state->downloads().tasks()) {
                if (task->status() != TaskStatus::Queued && !started.contains(nameOf(task)))
                    started.append(nameOf(task));
            }
        });
        // Starting the manager and queueing a link before the read must leave everything queued.
        state->downloads().start();
        DownloadTask *three = state->downloads().enqueue(
            TestRequests::defaultRequest(QStringLiteral("http://127.0.0.1:9/three"), env.root()));
        QCOMPARE(three->status(), TaskStatus::Queued);
        QVERIFY(started.isEmpty());

        QTRY_VERIFY(state->isLoaded());
        QVERIFY(!state->history().isLoading());
        QVERIFY(state->history().items().last().sourceURL.endsWith(QStringLiteral("/done")));
        QStringList order;
        for (const DownloadTask *task : state->downloads().tasks())
            order.append(nameOf(task));
        // Restored order: the two stored tasks, then the one queued meanwhile.
        QCOMPARE(order, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
        // With maxConcurrent at 1, the first start must be the head of the restored queue.
        QTRY_VERIFY(!started.isEmpty());
        QCOMPARE(started.first(), QStringLiteral("one"));
        // The file gains the link queued meanwhile and keeps the stored tasks.
        QTRY_COMPARE(TestDownloads::readQueueFile().value_or(QList<TaskRecord>()).size(), 3);
    }

    // What is done before the stored files are in, then a quit (the quit path's saves) or a wait:
    // every file keeps what it held and gains what was done.
    void savesBeforeTheReadKeepTheStoredFiles_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("quit");
        QTest::addColumn<QStringList>("queue"); // names and statuses after the quit
        QTest::addColumn<int>("historyEntries");
        QTest::addColumn<int>("likes");
        const QStringList stored{QStringLiteral("one queued"), QStringLiteral("two queued")};
        // A null action does nothing before the quit; every row starts from one history entry, one
        // like and the two stored tasks.
        QTest::newRow("nothing, quit") << QString() << true << stored << 1 << 1;
        QTest::newRow("a link queued, quit")
            << QStringLiteral("enqueue") << true << (stored + QStringList{QStringLiteral("three queued")}) << 1 << 1;
        // A cancelled link stays in the queue as cancelled and adds a history entry, so two
        // entries remain.
        QTest::newRow("a link cancelled, quit")
            << QStringLiteral("cancel") << true << (stored + QStringList{QStringLiteral("three cancelled")}) << 2 << 1;
        // Pause All before the read applies to the restored tasks, seen once the read is done.
        QTest::newRow("Pause All, read") << QStringLiteral("pauseAll") << false
                                         << QStringList{QStringLiteral("one paused"), QStringLiteral("two paused")} << 1
                                         << 1;
        QTest::newRow("a library save, read") << QStringLiteral("saveLibrary") << false << stored << 1 << 1;
        QTest::newRow("a like, quit") << QStringLiteral("like") << true << stored << 1 << 2;
    }
    void savesBeforeTheReadKeepTheStoredFiles()
    {
        QFETCH(QString, action);
        QFETCH(bool, quit);
        QFETCH(QStringList, queue);
        QFETCH(int, historyEntries);
        QFETCH(int, likes);
        TestEnvironment env;
        storeEarlierRun(env);
        const auto song = [](const char *id) {
            Track track;
            track.id = QLatin1String(id);
            track.title = QStringLiteral("Song");
            return track;
        };
        // A like stored before the state exists, the one every row expects to survive.
        LibraryStore().toggleLike(song("abcdefghijk"));
        const auto state = makeState();
        // Neither the queue nor the library has been read yet, so the action below runs on the
        // state as it is before the read.
        QVERIFY(!state->isLoaded() && !state->library().isLoaded());
        const auto three = [&env] {
            return TestRequests::defaultRequest(QStringLiteral("http://127.0.0.1:9/three"), env.root());
        };
        if (action == QLatin1String("enqueue"))
            state->downloads().enqueue(three());
        else if (action == QLatin1String("cancel"))
            state->downloads().cancel(state->downloads().enqueue(three()));
        else if (action == QLatin1String("pauseAll"))
            state->downloads().pauseAll();
        else if (action == QLatin1String("saveLibrary"))
            state->library().saveNow();
        else if (action == QLatin1String("like"))
            state->library().toggleLike(song("bcdefghijkl"));
        // The quit rows save through persistNow and the download manager's termination path
        // without waiting for the read; the others wait for the load, then save the queue.
        if (quit) {
            state->persistNow();
            state->downloads().prepareForTermination();
        } else {
            QTRY_VERIFY(state->isLoaded());
            state->downloads().saveQueue();
        }
        // Waits for any work on the global thread pool, so files written there are complete before
        // they are read back.
        QThreadPool::globalInstance()->waitForDone();

        // Each saved task as its URL's last part and its raw status, e.g. "three cancelled".
        QStringList saved;
        for (const TaskRecord &record : TestDownloads::readQueueFile().value_or(QList<TaskRecord>()))
            saved.append(QFileInfo(record.options.url).fileName() + QLatin1Char(' ') +
                         TaskStatuses::rawValue(record.status));
        QCOMPARE(saved, queue);
        QCOMPARE(HistoryStore::read().size(), historyEntries);
        QCOMPARE(LibraryStore().likes().size(), likes);
    }

    // Logs of tasks neither stored list holds go at start; those of listed or just queued tasks stay.
    // The state is loaded only once they are gone (its freed memory goes back after the sweep's).
    void orphanLogsAreSweptAtStart()
    {
        TestEnvironment env;
        storeEarlierRun(env);
        // The finished download's id, whose log must survive the sweep.
        const QUuid done = HistoryStore::read().first().id;
        LogManager::append(QStringLiteral("done"), LogManager::taskLogPath(done));
        // Ten thousand logs of ids no list holds, all expected gone.
        for (int i = 0; i < 10000; ++i)
            LogManager::append(QStringLiteral("orphan"), LogManager::taskLogPath(QUuid::createUuid()));
        LogManager::appLog(QStringLiteral("kept"));
        const auto state = makeState();
        state->downloads().enqueue(
            TestRequests::defaultRequest(QStringLiteral("http://127.0.0.1:9/three"), env.root()));
        // Allowed 30 s, since the load waits for the whole sweep.
        QTRY_VERIFY_WITH_TIMEOUT(state->isLoaded(), 30000);

        // What must remain: the app log, the finished download's log and one log per task now in
        // the queue, the stored two and the one queued during the load; sorted to match
        // QDir::Name.
        QStringList expected{QStringLiteral("app.log"), QFileInfo(LogManager::taskLogPath(done)).fileName()};
        for (const DownloadTask *task : state->downloads().tasks())
            expected.append(QFileInfo(LogManager::taskLogPath(task->id())).fileName());
        expected.sort();
        QCOMPARE(
            QFileInfo(LogManager::appLogPath()).dir().entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name),
            expected);
    }

    void queueWaitsUntilTheToolsWork()
    {
        TestEnvironment env;
        TestToolMirror mirror(env.root()); // serves nothing yet: every tool download fails
        SettingsStore::registerDefaults();
        {
            // Three tasks stored by an earlier run; the block ends the stores before the state is
            // made.
            HistoryStore history;
            DownloadManager queue(&history);
            for (const char *name : {"one", "two", "three"})
                queue.enqueue(TestRequests::defaultRequest(QStringLiteral("http://127.0.0.1:9/") + QLatin1String(name),
                                                           env.root()));
            queue.saveQueue();
        }

        // A liked song for discovery to start from, stored before start-up so that no history
        // change of its own sets discovery off during the test.
        {
            LibraryStore library;
            Track seed;
            seed.id = QStringLiteral("seed0000001");
            seed.title = QStringLiteral("Seed");
            seed.artist = QStringLiteral("Artist");
            library.toggleLike(seed);
        }

        FakeCatalog *catalog = nullptr;
        const auto state = makeState(&catalog);
        QTRY_VERIFY(state->isLoaded());
        // With no tool to fetch, the launch leaves setup undone, the stored queue untouched and
        // the catalogue not asked.
        QCoro::waitFor(state->launch());
        QVERIFY(!state->setupDone());
        QCOMPARE(statuses(*state).join(QLatin1Char(',')), QString(QStringLiteral("queued,queued,queued")));
        QVERIFY(catalog->calls.isEmpty());

        serveTools(mirror, env);
        // The setup must be announced exactly once when the retry brings it to done.
        QSignalSpy setupDone(state.get(), &AppState::setupDoneChanged);
        QCoro::waitFor(state->retrySetup());
        QVERIFY(state->setupDone());
        QCOMPARE(setupDone.size(), 1);
        // "maxConcurrent" is 2: the first two run, in queue order.
        QCOMPARE(statuses(*state).join(QLatin1Char(',')), QString(QStringLiteral("downloading,downloading,queued")));
        // A retry only installs: it neither looks up releases nor starts discovery.
        QCOMPARE(mirror.releaseLookupCount(), 0);
        QVERIFY(!state->engine().isDiscovering());
        QVERIFY(catalog->calls.isEmpty());

        // Only the real start-up also discovers music and checks for tool updates.
        QCoro::waitFor(state->launch());
        // Both happen after the launch returns, hence the waits.
        QTRY_VERIFY(!catalog->calls.isEmpty());
        QTRY_VERIFY(mirror.releaseLookupCount() > 0);
        // The update check runs on its own; it must be over before the state goes away.
        QTRY_VERIFY_WITH_TIMEOUT(!state->deps().busy(), 30000);
    }

    void failedRepairKeepsTheSetupDone()
    {
        TestEnvironment env;
        // Held in an optional so that emplace can swap in a new mirror, serving nothing, for the
        // repair.
        std::optional<TestToolMirror> mirror(std::in_place, env.root());
        serveTools(*mirror, env);
        const auto state = makeState();
        QCoro::waitFor(state->retrySetup());
        QVERIFY(state->setupDone());

        // Deno is gone and cannot come back: every download of the repair now fails.
        mirror.emplace(env.root());
        // The installed deno file is deleted, so the repair has something to fetch and fails to.
        QVERIFY(QFile::remove(env.toolsDir() + QStringLiteral("/deno")));
        QCoro::waitFor(state->repairTools());
        // The failed repair leaves the tools not Ready, yet setupDone stays true.
        QVERIFY(state->deps().phase() != DependencyManager::Phase::Ready);
        QVERIFY(state->setupDone());
    }

    void startingPreset_data()
    {
        QTest::addColumn<QString>("stored"); // a null text leaves the setting out
        QTest::addColumn<QString>("expected");
        const QString best = QStringLiteral("Best Quality");
        // Only the exact names "720p" and "Audio Only" are kept; "Advanced", empty, unknown and
        // differently cased values all start at Best Quality.
        QTest::newRow("absent") << QString() << best;
        QTest::newRow("advanced") << QStringLiteral("Advanced") << best;
        QTest::newRow("empty") << QStringLiteral("") << best;
        QTest::newRow("unknown") << QStringLiteral("bogus") << best;
        QTest::newRow("wrong case") << QStringLiteral("720P") << best;
        QTest::newRow("720p") << QStringLiteral("720p") << QStringLiteral("720p");
        QTest::newRow("audio") << QStringLiteral("Audio Only") << QStringLiteral("Audio Only");
    }

    void startingPreset()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        TestEnvironment env;
        // The empty row does store an empty string; only the null one skips the set.
        if (!stored.isNull())
            SettingsStore::set(QStringLiteral("defaultPreset"), stored);
        QCOMPARE(Presets::rawValue(makeState()->preset()), expected);
    }

    void songDownloadsWaitForTheTools()
    {
        TestEnvironment env;
        const auto state = makeState();
        Track song;
        song.id = QStringLiteral("abcdefghijk");
        song.title = QStringLiteral("Song");
        // Asked before any setup has run, the state only shows a toast and queues no task.
        state->download(song, std::nullopt, true);
        QCOMPARE(state->toastText(), QStringLiteral("Tools are still being installed."));
        QVERIFY(state->downloads().tasks().isEmpty());
    }

    void unreadableHistoryStartsEmpty()
    {
        TestEnvironment env;
        QDir().mkpath(QFileInfo(HistoryStore::filePath()).absolutePath());
        QFile file(HistoryStore::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A JSON array cut off mid-object, which no parser can read.
        file.write("[{\"id\": 3");
        file.close();
        const auto state = makeState();
        QTRY_VERIFY(state->isLoaded());
        QCOMPARE(state->history().count(), 0);
        // The unreadable file is kept aside under a .bad suffix, and no toast is shown for it.
        QVERIFY(QFile::exists(HistoryStore::filePath() + QStringLiteral(".bad")));
        QVERIFY(!state->toast());
    }
};

// Runs the slots with a QCoreApplication and no GUI; the moc include is needed for the Q_OBJECT
// class defined in this file.
QTEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"
