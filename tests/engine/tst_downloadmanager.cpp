#include "TestDownloads.h"
#include "TestEnvironment.h"
#include "TestNotificationServer.h"
#include "TestRequests.h"
#include "core/LogManager.h"
#include "core/ManagedProcess.h"
#include "core/SettingsStore.h"
#include "engine/DownloadManager.h"
#include "engine/DownloadRunner.h"
#include "engine/DownloadTask.h"
#include "engine/HistoryStore.h"
#include "engine/QueueFile.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <memory>

// The queue with a scripted yt-dlp: the pump, the controls, the settlement of a run, the queue
// file and quitting. Real yt-dlp runs are in tst_downloadrun.
namespace {

QString raw(TaskStatus status)
{
    return TaskStatuses::rawValue(status);
}

QString statusOf(const DownloadTask *task)
{
    return raw(task->status());
}

// "name:status" for every record of the queue file, in order.
QStringList queueFileSummary()
{
    const auto records = TestDownloads::readQueueFile();
    if (!records)
        return {QStringLiteral("<unreadable>")};
    QStringList summary;
    for (const TaskRecord &record : *records)
        summary.append(QFileInfo(record.options.url).fileName() + QLatin1Char(':') + raw(record.status));
    return summary;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The task logs on disk, once every log write asked for so far is done.
QStringList logFiles()
{
    (void)LogManager::read(QUuid());
    return QDir(QFileInfo(LogManager::appLogPath()).path()).entryList({QStringLiteral("*-*.log")}, QDir::Files);
}

QString logFileOf(const QUuid &id)
{
    return QFileInfo(LogManager::taskLogPath(id)).fileName();
}

// Applies the control named `name` ("pause", "cancel", ...) to `task`.
void control(DownloadManager &manager, const QString &name, DownloadTask *task)
{
    static const QHash<QString, void (DownloadManager::*)(DownloadTask *)> controls{
        {QStringLiteral("pause"), &DownloadManager::pause},   {QStringLiteral("resume"), &DownloadManager::resume},
        {QStringLiteral("cancel"), &DownloadManager::cancel}, {QStringLiteral("retry"), &DownloadManager::retry},
        {QStringLiteral("remove"), &DownloadManager::remove},
    };
    (manager.*controls.value(name))(task);
}

// Lets queued work (runs, saves, resumed waits) run.
void settleEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// One queue in a fresh support folder, with the fake yt-dlp installed.
struct Rig
{
    TestEnvironment env;
    FakeYtdlp fake{env};
    HistoryStore history;
    QString folder = env.root() + QStringLiteral("/Downloads");
    std::unique_ptr<DownloadManager> manager;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QList<DownloadTask *> finished;

    Rig() { reopen(); }

    // A new queue on the same support folder, as after a restart.
    void reopen()
    {
        tester.reset();
        manager = std::make_unique<DownloadManager>(&history);
        tester = std::make_unique<QAbstractItemModelTester>(manager.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        manager->onFinished = [this](DownloadTask *task) { finished.append(task); };
    }

    // A restart whose queue file holds `bytes`, as a crash or a damaged disk leaves it.
    void reopenWith(const QByteArray &bytes)
    {
        manager.reset();
        QFile file(QueueFile::path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        reopen();
    }

    DownloadTask *add(const QString &name, const QByteArray &plan = {})
    {
        if (!plan.isEmpty())
            fake.plan(name, plan);
        return manager->enqueue(TestRequests::defaultRequest(FakeYtdlp::url(name), folder));
    }
    DownloadTask *add(const QString &name, const QByteArray &plan, const DownloadOptions &options)
    {
        fake.plan(name, plan);
        return manager->enqueue(options);
    }
    QStringList names() const
    {
        QStringList names;
        for (const DownloadTask *task : manager->tasks())
            names.append(QFileInfo(task->options().url).fileName());
        return names;
    }
};

class TestDownloadManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pumpStartsInListOrderUpToTheLimit_data()
    {
        QTest::addColumn<int>("maxConcurrent");
        QTest::addColumn<int>("limit");
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("zero acts as one") << 0 << 1;
        QTest::newRow("negative acts as one") << -3 << 1;
    }
    void pumpStartsInListOrderUpToTheLimit()
    {
        QFETCH(int, maxConcurrent);
        QFETCH(int, limit);
        Rig rig;
        SettingsStore::set(QStringLiteral("maxConcurrent"), maxConcurrent);
        const QStringList names{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        for (const QString &name : names)
            rig.add(name, "hold\n");
        settleEvents();
        // Nothing starts before the queue is started.
        QCOMPARE(statusOf(rig.manager->tasks()[0]), QStringLiteral("queued"));
        QVERIFY(!rig.fake.started(QStringLiteral("a")));

        QSignalSpy counts(rig.manager.get(), &DownloadManager::countsChanged);
        rig.manager->start();
        QCOMPARE(rig.manager->activeCount(), limit);
        QVERIFY(!counts.isEmpty());
        for (int i = 0; i < 3; ++i) {
            const DownloadTask *task = rig.manager->tasks()[i];
            QCOMPARE(statusOf(task), i < limit ? QStringLiteral("downloading") : QStringLiteral("queued"));
            QCOMPARE(task->stage(), i < limit ? QStringLiteral("Starting\u2026") : QString());
            // The child starts only after the caller of the pump has returned.
            QVERIFY(!task->process());
        }
        QTRY_VERIFY(rig.fake.started(names[limit - 1]));
        settleEvents();
        QVERIFY(!rig.fake.started(QStringLiteral("c")));

        // When the first one settles the next in list order starts.
        rig.fake.release(QStringLiteral("a"));
        QTRY_COMPARE(statusOf(rig.manager->tasks()[0]), QStringLiteral("completed"));
        QTRY_VERIFY(rig.fake.started(names[limit]));
        QCOMPARE(rig.manager->activeCount(), limit);
        for (const QString &name : names)
            rig.fake.release(name);
        QTRY_COMPARE(rig.finished.size(), 3);
    }

    // The user pauses, cancels or removes a task after the pump launched it but before its
    // child started: the request is honoured and no child ever runs for it.
    void requestBeforeTheChildStarts_data()
    {
        QTest::addColumn<QString>("controlName");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("historyEntries");
        QTest::newRow("pause") << QStringLiteral("pause") << QStringLiteral("paused") << 0;
        QTest::newRow("cancel") << QStringLiteral("cancel") << QStringLiteral("cancelled") << 1;
        QTest::newRow("remove") << QStringLiteral("remove") << QString() << 0;
    }
    void requestBeforeTheChildStarts()
    {
        QFETCH(QString, controlName);
        QFETCH(QString, status);
        QFETCH(int, historyEntries);
        Rig rig;
        SettingsStore::set(QStringLiteral("maxConcurrent"), 1);
        DownloadTask *first = rig.add(QStringLiteral("a"), "hold\n");
        rig.add(QStringLiteral("b"), "finish\n");
        rig.manager->start();
        QCOMPARE(statusOf(first), QStringLiteral("downloading"));

        control(*rig.manager, controlName, first);
        if (controlName == QLatin1String("pause"))
            QCOMPARE(first->stage(), QStringLiteral("Pausing\u2026"));
        if (controlName == QLatin1String("remove"))
            QCOMPARE(rig.names(), QStringList{QStringLiteral("b")});

        // The freed slot goes to the next task; the first one never got a child.
        QTRY_COMPARE(statusOf(rig.manager->tasks().last()), QStringLiteral("completed"));
        QVERIFY(!rig.fake.started(QStringLiteral("a")));
        QCOMPARE(rig.history.items().size(), historyEntries + 1);
        if (!status.isEmpty()) {
            QCOMPARE(statusOf(first), status);
            QCOMPARE(first->stage(),
                     status == QLatin1String("paused") ? QStringLiteral("Paused") : QStringLiteral("Cancelled"));
            QVERIFY(!LogManager::read(first->id()).contains(QStringLiteral("start")));
        }
    }

    void settlement_data()
    {
        QTest::addColumn<bool>("playlist");
        QTest::addColumn<QByteArray>("plan");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("finalSize");
        QTest::addColumn<QString>("notification");

        const QByteArray twoFiles = "printf 12345 > \"$out/one.mp4\"; echo \"MVFILE|$out/one.mp4\"\n"
                                    "printf 678 > \"$out/two.mp4\"; echo \"MVFILE|$out/two.mp4\"\n";
        QTest::newRow("success") << false << twoFiles + "exit 0\n"
                                 << QStringLiteral("completed") << QString() << qint64(8)
                                 << QStringLiteral("Download complete");
        QTest::newRow("exit 1 without error lines")
            << false << QByteArray("exit 1\n") << QStringLiteral("failed") << QStringLiteral("exit code 1")
            << qint64(-1) << QStringLiteral("Download failed");
        QTest::newRow("error lines explained")
            << false
            << QByteArray("echo 'ERROR: unable to download video data: HTTP Error 404: Not Found' >&2\nexit 1\n")
            << QStringLiteral("failed") << QStringLiteral("The media could not be found (HTTP 404).") << qint64(-1)
            << QStringLiteral("Download failed");
        QTest::newRow("error glued to markers")
            << false
            << QByteArray("printf 'MVPP|MoveFiles|startedMVPP|MoveFiles|finishedERROR: HTTP Error 404: Not Found' >&2\n"
                          "exit 1\n")
            << QStringLiteral("failed") << QStringLiteral("The media could not be found (HTTP 404).") << qint64(-1)
            << QStringLiteral("Download failed");
        QTest::newRow("playlist with some files")
            << true << twoFiles + "exit 1\n"
            << QStringLiteral("completed") << QStringLiteral("Some playlist items failed \u2014 see the log.")
            << qint64(8) << QStringLiteral("Download complete");
        QTest::newRow("single video with a file") << false << twoFiles + "exit 1\n"
                                                  << QStringLiteral("failed") << QStringLiteral("exit code 1")
                                                  << qint64(-1) << QStringLiteral("Download failed");
        // A download that leaves no file is none, however yt-dlp ends.
        const QString noFile =
            QStringLiteral("yt-dlp ended without leaving a file in the download folder \u2014 see the log.");
        QTest::newRow("files vanished") << false << QByteArray("echo \"MVFILE|$out/gone.mp4\"\nexit 0\n")
                                        << QStringLiteral("failed") << noFile << qint64(-1)
                                        << QStringLiteral("Download failed");
        QTest::newRow("no file reported") << false << QByteArray("exit 0\n") << QStringLiteral("failed") << noFile
                                          << qint64(-1) << QStringLiteral("Download failed");
        QTest::newRow("playlist without files") << true << QByteArray("exit 0\n") << QStringLiteral("failed") << noFile
                                                << qint64(-1) << QStringLiteral("Download failed");
        QTest::newRow("killed by a signal") << false << QByteArray("kill -9 $$\n") << QStringLiteral("failed")
                                            << QStringLiteral("yt-dlp was ended by signal 9 (Killed).") << qint64(-1)
                                            << QStringLiteral("Download failed");
    }
    void settlement()
    {
        QFETCH(bool, playlist);
        QFETCH(QByteArray, plan);
        QFETCH(QString, status);
        QFETCH(QString, error);
        QFETCH(qint64, finalSize);
        QFETCH(QString, notification);
        Rig rig;
        TestNotificationServer notifications;
        QVERIFY(notifications.isRegistered());
        DownloadOptions options = TestRequests::defaultRequest(FakeYtdlp::url(QStringLiteral("a")), rig.folder);
        options.isPlaylist = playlist;
        DownloadTask *task = rig.add(QStringLiteral("a"),
                                     "echo 'MVITEM|1|1|Clip a'\necho 'MVPROG|50|100|NA|10|5|part'\n" + plan, options);
        rig.manager->start();
        QTRY_COMPARE(rig.finished.size(), 1);

        QCOMPARE(rig.finished.first(), task);
        QCOMPARE(statusOf(task), status);
        QCOMPARE(task->stage(),
                 status == QLatin1String("completed") ? QStringLiteral("Completed") : QStringLiteral("Failed"));
        QCOMPARE(task->error().value_or(QString()), error);
        QCOMPARE(task->finalSize().value_or(-1), finalSize);
        QCOMPARE(task->progress(), status == QLatin1String("completed") ? 1.0 : 0.5);
        QVERIFY(task->finishedAt());
        QVERIFY(!task->speed() && !task->eta());
        QVERIFY(!task->process());
        QCOMPARE(rig.history.items().size(), 1);
        QCOMPARE(raw(rig.history.items().first().status), status);

        QTRY_COMPARE(notifications.calls().size(), 1);
        QCOMPARE(notifications.calls().first().summary, notification);
        // A completed download names itself as its row does; a failed one tells why.
        QCOMPARE(notifications.calls().first().body,
                 status == QLatin1String("completed") ? QStringLiteral("Clip a") : error);
        QTRY_COMPARE(queueFileSummary(), QStringList{QStringLiteral("a:") + status});
        rig.reopen();
        QCOMPARE(rig.manager->tasks().first()->displayTitle(), QStringLiteral("Clip a"));
    }

    void pauseAndCancelWhileRunning_data()
    {
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QString>("status");
        QTest::newRow("pause") << QStringList{QStringLiteral("pause")} << QStringLiteral("paused");
        QTest::newRow("pause then cancel")
            << QStringList{QStringLiteral("pause"), QStringLiteral("cancel")} << QStringLiteral("paused");
        QTest::newRow("cancel then pause")
            << QStringList{QStringLiteral("cancel"), QStringLiteral("pause")} << QStringLiteral("paused");
        QTest::newRow("cancel") << QStringList{QStringLiteral("cancel")} << QStringLiteral("cancelled");
    }
    void pauseAndCancelWhileRunning()
    {
        QFETCH(QStringList, controls);
        QFETCH(QString, status);
        Rig rig;
        TestNotificationServer notifications;
        DownloadTask *task = rig.add(QStringLiteral("a"), "echo 'MVPROG|40|100|NA|10|5|part'\n"
                                                          "printf x > \"$out/a.mp4\"; echo \"MVFILE|$out/a.mp4\"\n"
                                                          "trap 'note INT; exit 1' INT\nhold\n");
        rig.manager->start();
        QTRY_COMPARE(task->outputFiles().size(), 1);
        for (const QString &name : controls)
            control(*rig.manager, name, task);
        QCOMPARE(statusOf(task), QStringLiteral("downloading"));

        QTRY_COMPARE(statusOf(task), status);
        QVERIFY(rig.fake.notes(QStringLiteral("a")).contains(QStringLiteral("INT")));
        if (status == QLatin1String("paused")) {
            QCOMPARE(task->stage(), QStringLiteral("Paused"));
            QCOMPARE(task->progress(), 0.4);
            QCOMPARE(task->outputFiles().size(), 1);
            QVERIFY(!task->finishedAt());
            QVERIFY(rig.history.items().isEmpty());
            QVERIFY(rig.finished.isEmpty());
        } else {
            QCOMPARE(task->stage(), QStringLiteral("Cancelled"));
            QCOMPARE(rig.history.items().size(), 1);
            QCOMPARE(rig.finished.size(), 1);
        }
        QTRY_COMPARE(queueFileSummary(), QStringList{QStringLiteral("a:") + status});
        // Neither a pause nor a cancel is worth a notification.
        rig.add(QStringLiteral("b"), "exit 1\n");
        QTRY_COMPARE(notifications.summaries(), QStringList{QStringLiteral("Download failed")});
    }

    void removeRunningTask()
    {
        Rig rig;
        SettingsStore::set(QStringLiteral("maxConcurrent"), 1);
        DownloadTask *task = rig.add(QStringLiteral("a"), "trap 'note INT; exit 1' INT\nhold\n");
        rig.add(QStringLiteral("b"), "finish\n");
        rig.manager->start();
        QTRY_VERIFY(rig.fake.started(QStringLiteral("a")));
        QSignalSpy removed(rig.manager.get(), &QAbstractItemModel::rowsRemoved);
        rig.manager->remove(task);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(rig.names(), QStringList{QStringLiteral("b")});

        QTRY_COMPARE(statusOf(rig.manager->tasks().first()), QStringLiteral("completed"));
        QCOMPARE(rig.fake.notes(QStringLiteral("a")), QStringList{QStringLiteral("INT")});
        QCOMPARE(rig.history.items().size(), 1);
        QCOMPARE(rig.history.items().first().sourceURL, FakeYtdlp::url(QStringLiteral("b")));
        QTRY_COMPARE(queueFileSummary(), QStringList{QStringLiteral("b:completed")});
        QCOMPARE(logFiles(), QStringList{logFileOf(rig.manager->tasks().first()->id())});
    }

    // Two tasks of one link never run at once: the second waits until the first one's child has
    // ended, also when the first left the list meanwhile, while tasks of other links pass it by.
    void sameLinkWaitsForTheRunningOne_data()
    {
        QTest::addColumn<bool>("removeFirst");
        QTest::newRow("first one ends") << false;
        QTest::newRow("first one removed") << true;
    }
    void sameLinkWaitsForTheRunningOne()
    {
        QFETCH(bool, removeFirst);
        Rig rig;
        SettingsStore::set(QStringLiteral("maxConcurrent"), 3);
        DownloadTask *first = rig.add(QStringLiteral("a"), "trap 'note INT' INT\nhold\n");
        DownloadTask *second = rig.add(QStringLiteral("a"));
        DownloadTask *other = rig.add(QStringLiteral("b"), "finish\n");
        rig.manager->start();
        QTRY_VERIFY(rig.fake.started(QStringLiteral("a")));
        QTRY_COMPARE(statusOf(other), QStringLiteral("completed"));
        if (removeFirst) {
            rig.manager->remove(first);
            QTRY_COMPARE(rig.fake.notes(QStringLiteral("a")), QStringList{QStringLiteral("INT")});
        }
        settleEvents();
        QCOMPARE(statusOf(second), QStringLiteral("queued"));
        QCOMPARE(rig.manager->activeCount(), removeFirst ? 0 : 1);

        rig.fake.release(QStringLiteral("a"));
        QTRY_COMPARE(statusOf(second), QStringLiteral("completed"));
        QCOMPARE(rig.finished.size(), removeFirst ? 2 : 3);
    }

    // Two links to one video in two containers take turns. The one that comes second ends at its
    // gate and waits in the queue, taking no place: a third link starts meanwhile.
    void runWaitingForAFileTakesNoPlace()
    {
        Rig rig;
        SettingsStore::set(QStringLiteral("maxConcurrent"), 2);
        rig.add(QStringLiteral("a"), "echo \"MVDEST|0|$out/same.mp4\"\ngate \"$out/same.mp4\"\nhold\n");
        DownloadTask *waiting = rig.add(QStringLiteral("b"), "until [ -e \"$ctl/a.pid\" ]; do sleep 0.02; done\n"
                                                             "echo \"MVDEST|0+1|$out/same.mkv\"\n"
                                                             "echo 'MVPP|ThumbnailsConvertor|started'\n"
                                                             "gate \"$out/same.mkv\"\n");
        rig.add(QStringLiteral("c"), "hold\n");
        rig.manager->start();
        QTRY_VERIFY(rig.fake.started(QStringLiteral("c")));
        settleEvents();
        QCOMPARE(waiting->stage(), QStringLiteral("Waiting"));
        QCOMPARE(statusOf(waiting), QStringLiteral("queued"));
        // When the first ends, the item is free and the task that waited runs again.
        rig.fake.release(QStringLiteral("a"));
        QTRY_COMPARE(statusOf(waiting), QStringLiteral("completed"));
        rig.fake.release(QStringLiteral("c"));
        QTRY_COMPARE(rig.finished.size(), 3);
    }

    // A child that ignores the interrupt is terminated after 5 s and killed after 8 s.
    void stopEscalates()
    {
        Rig rig;
        DownloadTask *task = rig.add(QStringLiteral("a"), "trap 'note INT' INT\n"
                                                          "trap 'note \"TERM $(date +%s%N)\"' TERM\n"
                                                          "hold\n");
        rig.manager->start();
        QTRY_VERIFY(rig.fake.started(QStringLiteral("a")));
        const qint64 pausedAtMs = QDateTime::currentMSecsSinceEpoch();
        QElapsedTimer clock;
        clock.start();
        rig.manager->pause(task);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("paused"), 15000);
        const qint64 settledAfterMs = clock.elapsed();

        const QStringList notes = rig.fake.notes(QStringLiteral("a"));
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes[0], QStringLiteral("INT"));
        QVERIFY(notes[1].startsWith(QLatin1String("TERM ")));
        const qint64 termAfterMs = notes[1].mid(5).toLongLong() / 1000000 - pausedAtMs;
        QVERIFY2(termAfterMs >= 5000 && termAfterMs < 7000, qPrintable(QString::number(termAfterMs)));
        QVERIFY2(settledAfterMs >= 8000 && settledAfterMs < 11000, qPrintable(QString::number(settledAfterMs)));
        QVERIFY(LogManager::read(task->id()).contains(QStringLiteral("\u2014\u2014 exit 137 \u2014\u2014")));
    }

    // Output that a run's leftovers print after yt-dlp itself has exited never reaches the
    // settled task: it stays failed and holds no slot.
    void outputAfterTheExitIsIgnored()
    {
        Rig rig;
        SettingsStore::set(QStringLiteral("maxConcurrent"), 1);
        DownloadTask *task =
            rig.add(QStringLiteral("a"), "( sleep 0.3; i=0; while [ $i -lt 20 ]; do note late$i; "
                                         "echo \"MVPROG|$i|100|NA|1|1|x\"; echo 'MVPP|Merger|started' >&2; "
                                         "i=$((i+1)); sleep 0.02; done; note done ) &\nexit 1\n");
        // The second download lasts until the leftovers of the first have printed something.
        rig.add(QStringLiteral("b"), "while ! grep -q late \"$ctl/a.notes\" 2>/dev/null; do sleep 0.02; done\n"
                                     "sleep 0.3\n");
        QList<TaskStatus> statuses;
        connect(task, &DownloadTask::statusChanged, task, [&] { statuses.append(task->status()); });
        rig.manager->start();
        QTRY_COMPARE(rig.finished.size(), 2);
        settleEvents();
        QCOMPARE(statuses.last(), TaskStatus::Failed);
        QCOMPARE(statuses.count(TaskStatus::Failed), 1);
        QCOMPARE(statuses.indexOf(TaskStatus::Failed), statuses.size() - 1);
        QCOMPARE(rig.manager->activeCount(), 0);
        QCOMPARE(task->stage(), QStringLiteral("Failed"));
    }

    void preflight_data()
    {
        QTest::addColumn<bool>("toolInstalled");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<QString>("message");
        const QString downloads = QStringLiteral("Downloads/deep/er");
        QTest::newRow("ready") << true << downloads << qint64(300000000) << QString();
        QTest::newRow("free space unknown") << true << downloads << qint64(-2) << QString();
        QTest::newRow("no yt-dlp") << false << downloads << qint64(300000000)
                                   << QStringLiteral("yt-dlp isn\u2019t installed. Open Settings \u203a Tools and "
                                                     "run Repair.");
        QTest::newRow("folder cannot be created")
            << true << QStringLiteral("/proc/1/x") << qint64(300000000)
            << QStringLiteral("Can\u2019t create the download folder. Choose a different folder in Settings.");
        QTest::newRow("folder not writable")
            << true << QStringLiteral("/proc/1") << qint64(300000000)
            << QStringLiteral(
                   "Morvane can\u2019t write to the download folder. Choose a different folder in Settings.");
        QTest::newRow("one byte short") << true << downloads << qint64(299999999)
                                        << QStringLiteral("Not enough free disk space (300.0 MB available).");
        QTest::newRow("disk full") << true << downloads << qint64(0)
                                   << QStringLiteral("Not enough free disk space (\u2014 available).");
    }
    void preflight()
    {
        QFETCH(bool, toolInstalled);
        QFETCH(QString, folder);
        QFETCH(qint64, freeBytes);
        QFETCH(QString, message);
        Rig rig;
        if (!toolInstalled)
            QVERIFY(QFile::remove(rig.env.toolsDir() + QStringLiteral("/yt-dlp")));
        QString askedFor;
        rig.manager->runner().setFreeSpaceProbe([&](const QString &path) -> std::optional<qint64> {
            askedFor = path;
            return freeBytes == -2 ? std::nullopt : std::optional<qint64>(freeBytes);
        });
        const QString path = folder.startsWith(QLatin1Char('/')) ? folder : rig.env.root() + QLatin1Char('/') + folder;
        const DownloadTask task(TestRequests::defaultRequest(FakeYtdlp::url(QStringLiteral("a")), path));
        QCOMPARE(rig.manager->runner().preflight(task).value_or(QString()), message);
        if (message.isEmpty()) {
            QVERIFY(QFileInfo(path).isDir());
            QCOMPARE(askedFor, path);
        }
    }

    // A task that cannot start fails like any other run and the queue moves on.
    void failedPreflightMovesOn()
    {
        Rig rig;
        TestNotificationServer notifications;
        SettingsStore::set(QStringLiteral("maxConcurrent"), 1);
        rig.manager->runner().setFreeSpaceProbe([](const QString &folder) -> std::optional<qint64> {
            return folder.endsWith(QLatin1String("full")) ? 0 : 1'000'000'000;
        });
        DownloadTask *full = rig.manager->enqueue(
            TestRequests::defaultRequest(FakeYtdlp::url(QStringLiteral("a")), rig.folder + QStringLiteral("/full")));
        rig.add(QStringLiteral("b"), "finish\n");
        rig.manager->start();
        QTRY_COMPARE(rig.finished.size(), 2);

        const QString message = QStringLiteral("Not enough free disk space (\u2014 available).");
        QCOMPARE(statusOf(full), QStringLiteral("failed"));
        QCOMPARE(full->error(), message);
        QCOMPARE(rig.finished.first(), full);
        QVERIFY(!rig.fake.started(QStringLiteral("a")));
        QVERIFY(rig.fake.started(QStringLiteral("b")));
        QCOMPARE(rig.history.items().last().error, message);
        QTRY_COMPARE(notifications.calls().size(), 2);
        QCOMPARE(notifications.calls().first().summary, QStringLiteral("Download failed"));
        QCOMPARE(notifications.calls().first().body, message);
        const QString log = LogManager::read(full->id());
        QVERIFY(log.contains(QStringLiteral("Queued: ") + FakeYtdlp::url(QStringLiteral("a"))));
        QVERIFY(!log.contains(QStringLiteral("start")));
    }

    // A yt-dlp that passes the checks but cannot be executed.
    void launchFailure()
    {
        Rig rig;
        rig.env.installScript(QStringLiteral("yt-dlp"), "#!/nonexistent/interpreter\n");
        DownloadTask *task = rig.add(QStringLiteral("a"));
        rig.manager->start();
        QTRY_COMPARE(rig.finished.size(), 1);

        QCOMPARE(statusOf(task), QStringLiteral("failed"));
        QVERIFY2(task->error().value_or(QString()).startsWith(QStringLiteral("Couldn\u2019t launch yt-dlp: ")),
                 qPrintable(task->error().value_or(QString())));
        QVERIFY(!task->process());
        QCOMPARE(rig.history.items().size(), 1);
        const QString log = LogManager::read(task->id());
        QVERIFY(log.contains(QStringLiteral("] \u2014\u2014 start \u2014\u2014\n")));
        QVERIFY(log.contains(QStringLiteral("] $ yt-dlp ")));
        QVERIFY(!log.contains(QStringLiteral("exit")));
    }

    void commandLineText_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringList{QStringLiteral("-f"), QStringLiteral("bv*+ba/b")}
                               << QStringLiteral("-f bv*+ba/b");
        QTest::newRow("blank quoted") << QStringList{QStringLiteral("-o"), QStringLiteral("a b")}
                                      << QStringLiteral("-o 'a b'");
        QTest::newRow("proxy password") << QStringList{QStringLiteral("--proxy"),
                                                       QStringLiteral("http://user:s3cret@127.0.0.1:3128")}
                                        << QStringLiteral("--proxy http://user:***@127.0.0.1:3128");
        QTest::newRow("proxy in one argument") << QStringList{QStringLiteral("--proxy=socks5://me:pa%40ss@host:1080/")}
                                               << QStringLiteral("--proxy=socks5://me:***@host:1080/");
        QTest::newRow("user without password")
            << QStringList{QStringLiteral("--proxy"), QStringLiteral("http://user@host:3128")}
            << QStringLiteral("--proxy http://user@host:3128");
        QTest::newRow("site password") << QStringList{QStringLiteral("-u"), QStringLiteral("me"), QStringLiteral("-p"),
                                                      QStringLiteral("two words"), QStringLiteral("--video-password=x")}
                                       << QStringLiteral("-u me -p *** --video-password=***");
        QTest::newRow("link with credentials")
            << QStringList{QStringLiteral("--"), QStringLiteral("https://a:b@example.com/v?x=1")}
            << QStringLiteral("-- https://a:***@example.com/v?x=1");
    }
    void commandLineText()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, text);
        QCOMPARE(DownloadRunner::commandLineText(arguments), text);
    }

    // The task log of a run, and what reaches the child.
    void taskLogOfARun()
    {
        Rig rig;
        SettingsStore::set(QStringLiteral("proxy"), QStringLiteral("http://user:s3cret@127.0.0.1:3128"));
        DownloadOptions options = TestRequests::defaultRequest(FakeYtdlp::url(QStringLiteral("a")), rig.folder);
        options.outputTemplate = QStringLiteral("%(title)s copy.%(ext)s");
        DownloadTask *task = rig.add(
            QStringLiteral("a"),
            "echo 'to stdout'\necho 'ERROR: boom' >&2\nhead -c 100000 /dev/zero | tr '\\0' x\nexit 3\n", options);
        rig.manager->start();
        QTRY_COMPARE(rig.finished.size(), 1);

        const QStringList lines = LogManager::read(task->id()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList texts;
        for (const QString &line : lines)
            texts.append(line.section(QStringLiteral("] "), 1));
        QCOMPARE(texts.size(), 7);
        QCOMPARE(texts[0], QStringLiteral("Queued: http://fake.test/a preset=Best Quality"));
        QCOMPARE(texts[1], QStringLiteral("\u2014\u2014 start \u2014\u2014"));
        QVERIFY(texts[2].startsWith(QLatin1String("$ yt-dlp --ignore-config")));
        // Made in the working folder of its options, named as the template says.
        QVERIFY(texts[2].contains(QStringLiteral(" -P temp:%1 -o '%(mv_title,title).96B copy.%(ext)s' ")
                                      .arg(DownloadRunner::workFolderOf(task->options()))));
        QVERIFY(texts[2].contains(QLatin1String("--proxy http://user:***@127.0.0.1:3128")));
        QVERIFY(!texts[2].contains(QLatin1String("s3cret")));
        QVERIFY(texts[2].endsWith(QLatin1String(" -- http://fake.test/a")));
        // Both streams, in the order the child wrote them.
        QCOMPARE(texts.mid(3, 2), (QStringList{QStringLiteral("to stdout"), QStringLiteral("ERROR: boom")}));
        // A line without an end keeps its first 64 KiB.
        QCOMPARE(texts[5], QString(64 * 1024, u'x') + QStringLiteral("\u2026 (34464 bytes left out)"));
        QCOMPARE(texts[6], QStringLiteral("\u2014\u2014 exit 3 \u2014\u2014"));
        // The parser saw the error line; the child got the real password.
        QCOMPARE(task->error(), QStringLiteral("boom"));
        QVERIFY(rig.fake.arguments(QStringLiteral("a")).contains(QStringLiteral("http://user:s3cret@127.0.0.1:3128")));
    }

    // ---- The list and its file ----

    void controlsRewriteTheQueueFile()
    {
        Rig rig;
        DownloadTask *a = rig.add(QStringLiteral("a"));
        DownloadTask *b = rig.add(QStringLiteral("b"));
        DownloadTask *c = rig.add(QStringLiteral("c"));
        QTRY_COMPARE(queueFileSummary(),
                     (QStringList{QStringLiteral("a:queued"), QStringLiteral("b:queued"), QStringLiteral("c:queued")}));
        QCOMPARE(rig.manager->pendingCount(), 3);

        rig.manager->pause(a);
        rig.manager->moveDown(a);
        rig.manager->cancel(c);
        QTRY_COMPARE(queueFileSummary(), (QStringList{QStringLiteral("b:queued"), QStringLiteral("a:paused"),
                                                      QStringLiteral("c:cancelled")}));
        QCOMPARE(rig.history.items().size(), 1);
        QVERIFY(c->finishedAt());
        QCOMPARE(rig.manager->pendingCount(), 2);
        QCOMPARE(rig.manager->activeCount(), 0);

        rig.manager->resume(a);
        QCOMPARE(a->stage(), QStringLiteral("Waiting"));
        rig.manager->retry(c);
        rig.manager->moveUp(c);
        QTRY_COMPARE(queueFileSummary(),
                     (QStringList{QStringLiteral("b:queued"), QStringLiteral("c:queued"), QStringLiteral("a:queued")}));
        QCOMPARE(c->stage(), QStringLiteral("Waiting"));
        QVERIFY(!c->error());

        rig.manager->remove(b);
        QTRY_COMPARE(queueFileSummary(), (QStringList{QStringLiteral("c:queued"), QStringLiteral("a:queued")}));

        // First up and last down change nothing and write nothing.
        settleEvents();
        QVERIFY(QFile::remove(QueueFile::path()));
        rig.manager->moveUp(c);
        rig.manager->moveDown(a);
        rig.manager->resume(c);
        settleEvents();
        QVERIFY(!QFile::exists(QueueFile::path()));
        // Clearing rewrites the file even when nothing is finished.
        rig.manager->clearFinished();
        QTRY_COMPARE(queueFileSummary(), (QStringList{QStringLiteral("c:queued"), QStringLiteral("a:queued")}));
    }

    void pauseAllAndResumeAll()
    {
        Rig rig;
        SettingsStore::set(QStringLiteral("maxConcurrent"), 1);
        DownloadTask *a = rig.add(QStringLiteral("a"), "trap 'exit 1' INT\nhold\n");
        rig.add(QStringLiteral("b"), "hold\n");
        rig.add(QStringLiteral("c"), "hold\n");
        rig.manager->start();
        QTRY_VERIFY(rig.fake.started(QStringLiteral("a")));

        rig.manager->pauseAll();
        QCOMPARE(a->stage(), QStringLiteral("Pausing\u2026"));
        QTRY_COMPARE(queueFileSummary(),
                     (QStringList{QStringLiteral("a:paused"), QStringLiteral("b:paused"), QStringLiteral("c:paused")}));
        QCOMPARE(rig.manager->activeCount(), 0);
        QCOMPARE(rig.manager->pendingCount(), 3);

        rig.manager->resumeAll();
        QCOMPARE(statusOf(a), QStringLiteral("downloading"));
        QCOMPARE(statusOf(rig.manager->tasks()[1]), QStringLiteral("queued"));
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            rig.fake.release(name);
        QTRY_COMPARE(rig.finished.size(), 3);
    }

    void clearFinished()
    {
        Rig rig;
        const QStringList names{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                                QStringLiteral("e")};
        for (const QString &name : names)
            rig.add(name);
        rig.manager->cancel(rig.manager->tasks()[0]);
        rig.manager->cancel(rig.manager->tasks()[2]);
        rig.manager->cancel(rig.manager->tasks()[3]);
        rig.manager->pause(rig.manager->tasks()[4]);
        rig.manager->clearFinished();
        QCOMPARE(rig.names(), (QStringList{QStringLiteral("b"), QStringLiteral("e")}));
        QTRY_COMPARE(queueFileSummary(), (QStringList{QStringLiteral("b:queued"), QStringLiteral("e:paused")}));
        QCOMPARE(rig.history.items().size(), 3);
    }

    // A task that leaves the list takes its log along, unless a history entry still refers to it.
    void logsLeaveWithTheirTasks()
    {
        Rig rig;
        QList<DownloadTask *> queued;
        for (int i = 0; i < 100; ++i)
            queued.append(rig.add(QStringLiteral("q%1").arg(i)));
        DownloadTask *cancelled = rig.add(QStringLiteral("c"));
        rig.manager->cancel(cancelled);
        const QUuid kept = cancelled->id();
        QCOMPARE(logFiles().size(), 101);

        for (DownloadTask *task : std::as_const(queued))
            rig.manager->remove(task);
        rig.manager->clearFinished();
        QVERIFY(rig.manager->tasks().isEmpty());
        QCOMPARE(logFiles(), QStringList{logFileOf(kept)});

        // Once the entry is gone, so is the log.
        rig.history.remove({kept});
        QCOMPARE(logFiles(), QStringList());

        // A retried task is back in the list: its log stays, whatever becomes of its entry.
        DownloadTask *retried = rig.add(QStringLiteral("r"));
        for (const bool all : {false, true}) {
            rig.manager->cancel(retried);
            rig.manager->retry(retried);
            all ? rig.history.clear() : rig.history.remove({retried->id()});
            QCOMPARE(logFiles(), QStringList{logFileOf(retried->id())});
        }
    }

    void move_data()
    {
        QTest::addColumn<QList<int>>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("order");
        QTest::newRow("first to the middle") << QList<int>{0} << 2 << QStringLiteral("bacd");
        QTest::newRow("last to the front") << QList<int>{3} << 0 << QStringLiteral("dabc");
        QTest::newRow("to the end") << QList<int>{1} << 4 << QStringLiteral("acdb");
        QTest::newRow("two apart, keeping their order") << QList<int>{3, 0} << 2 << QStringLiteral("badc");
        QTest::newRow("onto itself") << QList<int>{1} << 1 << QStringLiteral("abcd");
        QTest::newRow("offsets out of range ignored") << QList<int>{7, 2} << -1 << QStringLiteral("cabd");
    }
    void move()
    {
        QFETCH(QList<int>, from);
        QFETCH(int, to);
        QFETCH(QString, order);
        Rig rig;
        SettingsStore::set(QStringLiteral("maxConcurrent"), 1);
        for (const QChar name : QStringLiteral("abcd"))
            rig.add(name, "hold\n");
        const QPersistentModelIndex second = rig.manager->index(1);
        const DownloadTask *secondTask = rig.manager->tasks()[1];
        rig.manager->move(from, to);
        QCOMPARE(rig.names().join(QString()), order);
        QCOMPARE(rig.manager->tasks()[second.row()], secondTask);
        QStringList expected;
        for (const QChar name : order)
            expected.append(QString(name) + QStringLiteral(":queued"));
        QTRY_COMPARE(queueFileSummary(), expected);

        // The order decides which one starts.
        rig.manager->start();
        QTRY_VERIFY(rig.fake.started(order.left(1)));
        QCOMPARE(statusOf(rig.manager->tasks()[1]), QStringLiteral("queued"));
        for (const QChar name : QStringLiteral("abcd"))
            rig.fake.release(name);
        QTRY_COMPARE(rig.finished.size(), 4);
    }

    void restoresTheQueueFile()
    {
        Rig rig;
        DownloadTask *running = rig.add(QStringLiteral("a"), "hold\n");
        DownloadTask *paused = rig.add(QStringLiteral("b"));
        DownloadTask *done = rig.add(QStringLiteral("c"), "finish\n");
        DownloadTask *waiting = rig.add(QStringLiteral("d"), "hold\n");
        rig.manager->moveUp(done);
        rig.manager->pause(paused);
        rig.manager->start(); // a and c start
        QTRY_COMPARE(statusOf(done), QStringLiteral("completed"));
        QTRY_VERIFY(rig.fake.started(QStringLiteral("a")));
        QTRY_COMPARE(statusOf(waiting), QStringLiteral("downloading"));
        rig.manager->saveQueue();
        const QList<QUuid> ids{running->id(), done->id(), paused->id(), waiting->id()};
        const double progress = done->progress();
        const QStringList files = done->outputFiles();

        // As after a crash: the file still shows two downloads running.
        const QByteArray saved = fileBytes(QueueFile::path());
        rig.reopenWith(saved);

        QCOMPARE(rig.manager->tasks().size(), 4);
        QStringList statuses;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(rig.manager->tasks()[i]->id(), ids[i]);
            statuses.append(statusOf(rig.manager->tasks()[i]));
        }
        QCOMPARE(statuses, (QStringList{QStringLiteral("queued"), QStringLiteral("completed"), QStringLiteral("paused"),
                                        QStringLiteral("queued")}));
        QCOMPARE(rig.manager->tasks()[0]->stage(), QStringLiteral("Resuming after restart"));
        QCOMPARE(rig.manager->tasks()[3]->stage(), QStringLiteral("Resuming after restart"));
        QCOMPARE(rig.manager->tasks()[2]->stage(), QString());
        QCOMPARE(rig.manager->tasks()[1]->progress(), progress);
        QCOMPARE(rig.manager->tasks()[1]->outputFiles(), files);
        // A completed download is not retried in place (the history queues it anew).
        rig.manager->retry(rig.manager->tasks()[1]);
        QCOMPARE(statusOf(rig.manager->tasks()[1]), QStringLiteral("completed"));
        for (const int i : {0, 3})
            QCOMPARE(LogManager::read(ids[i]).count(QStringLiteral("Recovered after restart; will resume.")), 1);
        QCOMPARE(LogManager::read(ids[2]).count(QStringLiteral("Recovered")), 0);

        // Restoring neither saves nor starts anything.
        settleEvents();
        QCOMPARE(fileBytes(QueueFile::path()), saved);
        rig.fake.release(QStringLiteral("a"));
        rig.manager->start();
        QTRY_COMPARE(statusOf(rig.manager->tasks()[0]), QStringLiteral("completed"));
    }

    void unreadableQueueFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("[{\"id\":");
        QTest::newRow("an object") << QByteArray("{}");
        QTest::newRow("status with a capital letter") << QByteArray("Completed");
        QTest::newRow("record without outputFiles") << QByteArray("outputFiles");
    }
    void unreadableQueueFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        Rig rig;
        rig.add(QStringLiteral("a"));
        rig.manager->cancel(rig.manager->tasks().first());
        rig.manager->saveQueue();
        QByteArray bytes = fileBytes(QueueFile::path());
        // The last two rows spoil an otherwise good file.
        if (content == "Completed")
            bytes.replace("\"cancelled\"", "\"Cancelled\"");
        else if (content == "outputFiles")
            bytes.replace("\"outputFiles\"", "\"outputFile\"");
        else
            bytes = content;
        rig.reopenWith(bytes);
        QVERIFY(rig.manager->tasks().isEmpty());
        QCOMPARE(fileBytes(QueueFile::path() + QStringLiteral(".bad")), bytes);
        rig.add(QStringLiteral("b"));
        QTRY_COMPARE(queueFileSummary(), QStringList{QStringLiteral("b:queued")});
        QCOMPARE(fileBytes(QueueFile::path() + QStringLiteral(".bad")), bytes);
    }

    // ---- Quitting ----

    // Running tasks are saved as queued, unless the user already asked to pause or cancel them;
    // after that nothing the exiting children cause reaches the file, the history or the user.
    void terminationKeepsWhatWasAsked_data()
    {
        QTest::addColumn<QString>("controlName");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("historyEntries");
        QTest::newRow("running") << QString() << QStringLiteral("queued") << 0;
        QTest::newRow("pause asked") << QStringLiteral("pause") << QStringLiteral("paused") << 0;
        QTest::newRow("cancel asked") << QStringLiteral("cancel") << QStringLiteral("cancelled") << 1;
    }
    void terminationKeepsWhatWasAsked()
    {
        QFETCH(QString, controlName);
        QFETCH(QString, saved);
        QFETCH(int, historyEntries);
        Rig rig;
        TestNotificationServer notifications;
        DownloadTask *task = rig.add(QStringLiteral("a"), "trap 'note INT; exit 1' INT\nhold\n");
        DownloadTask *other = rig.add(QStringLiteral("b"), "trap 'note INT' INT\nhold\nfinish\n");
        rig.add(QStringLiteral("c"));
        rig.manager->start();
        QTRY_VERIFY(rig.fake.started(QStringLiteral("a")) && rig.fake.started(QStringLiteral("b")));
        if (!controlName.isEmpty())
            control(*rig.manager, controlName, task);

        rig.manager->prepareForTermination();
        const QStringList expected{QStringLiteral("a:") + saved, QStringLiteral("b:queued"),
                                   QStringLiteral("c:queued")};
        QCOMPARE(queueFileSummary(), expected);
        const QByteArray bytes = fileBytes(QueueFile::path());
        QCOMPARE(rig.history.items().size(), historyEntries);

        // Both children got the interrupt; the one that ignored it was terminated 400 ms later.
        QTRY_VERIFY(rig.fake.notes(QStringLiteral("a")).contains(QStringLiteral("INT")));
        QTRY_COMPARE(rig.fake.notes(QStringLiteral("b")), QStringList{QStringLiteral("INT")});
        QTRY_VERIFY(task->process()->isFinished() && other->process()->isFinished());
        QCOMPARE(other->process()->status(), 128 + SIGTERM);
        settleEvents();
        QCOMPARE(fileBytes(QueueFile::path()), bytes);
        QCOMPARE(statusOf(other), QStringLiteral("queued"));
        QCOMPARE(rig.history.items().size(), historyEntries);
        QVERIFY(rig.finished.isEmpty());
        QVERIFY(!rig.fake.started(QStringLiteral("c")));

        // Not even the teardown of the queue touches the file.
        rig.manager->pause(other);
        rig.manager->enqueue(TestRequests::defaultRequest(FakeYtdlp::url(QStringLiteral("d")), rig.folder));
        rig.manager.reset();
        settleEvents();
        QCOMPARE(fileBytes(QueueFile::path()), bytes);
        QVERIFY(notifications.calls().isEmpty());

        // The next start brings them back as saved, without a recovery line.
        rig.reopen();
        QStringList statuses;
        for (const DownloadTask *restored : rig.manager->tasks()) {
            statuses.append(statusOf(restored));
            QCOMPARE(restored->stage(), QString());
            QVERIFY(!LogManager::read(restored->id()).contains(QStringLiteral("Recovered")));
        }
        QCOMPARE(statuses, (QStringList{saved, QStringLiteral("queued"), QStringLiteral("queued")}));
    }
};

QTEST_GUILESS_MAIN(TestDownloadManager)
#include "tst_downloadmanager.moc"
