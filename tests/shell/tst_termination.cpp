#include "RealApp.h"
#include "TestDownloads.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "TestMedia.h"
#include "TestProfile.h"
#include "TestToolMirror.h"
#include "core/AppPaths.h"
#include "core/SettingsStore.h"
#include "engine/TaskRecord.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

// The real executable ends on SIGTERM or SIGINT in the middle of real downloads (Debian's yt-dlp
// against the slow local server): at once, with status 0, its downloads queued for the next start
// and its playback state, unchanged, left as it was.
namespace {

// Debian's yt-dlp (2023) rejects the two options that today's site needs; everything else is its own.
const QByteArray ytdlpOfDebian = TestDownloads::debianYtdlpScript();

// In the download folder's working folders.
bool partialFileGrows(const QString &folder)
{
    for (QDirIterator it(folder, {QStringLiteral("*.part")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        if (QFileInfo(it.next()).size() > 0)
            return true;
    }
    return false;
}

// The file's lines, empty ones left out.
QList<QByteArray> linesOf(const QString &path)
{
    QFile file(path);
    QList<QByteArray> lines = file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
    lines.removeAll(QByteArray());
    return lines;
}

// Whether a process of a group listed in the file lives (a zombie waiting to be reaped does not count).
bool aGroupLives(const QString &groupsFile)
{
    const QList<QByteArray> groups = linesOf(groupsFile);
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        const QByteArray text = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
        // After the name in parentheses: state, parent, group.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[0] != "Z" && groups.contains(fields[2]))
            return true;
    }
    return false;
}

// The stored files of a profile, as JSON: a save due at start may write them anew in another
// order of keys.
QHash<QString, QJsonDocument> storedFiles()
{
    QHash<QString, QJsonDocument> files;
    for (const char *name : {"library.json", "history.json", "queue.json", "playback.json"}) {
        QFile file(AppPaths::support() + QLatin1Char('/') + QLatin1String(name));
        files.insert(QLatin1String(name),
                     QJsonDocument::fromJson(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()));
    }
    return files;
}

// Whether the process catches SIGTERM: from the first line of its main on. (Before, in the dynamic
// loader, no program can.)
bool catchesTermination(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    const QList<QByteArray> lines =
        status.open(QIODevice::ReadOnly) ? status.readAll().split('\n') : QList<QByteArray>();
    for (const QByteArray &line : lines) {
        if (line.startsWith("SigCgt:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGTERM - 1));
    }
    return false;
}

QStringList gateFolders(const QString &temp)
{
    return QDir(temp).entryList({QStringLiteral("morvane-*")}, QDir::Dirs);
}
} // namespace

class TestTermination : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SettingsStore::registerDefaults(); }

    void endsOnSignal_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void endsOnSignal()
    {
        QFETCH(int, signalNumber);

        TestEnvironment env;
        TestToolMirror mirror(env.root()); // serves nothing: the start-up check finds every tool installed
        const QString downloads = RealApp::installTools(env, mirror, ytdlpOfDebian);
        // A state the application restores (a queue with nothing current: no artwork to fetch), and
        // would write back in its own form, without the extra key.
        const QString playback = AppPaths::support() + QStringLiteral("/playback.json");
        const QByteArray stored = R"({"queue": [{"id": "abcdefghijk", "title": "Song", "artist": "Singer"}],
                                      "position": 0, "shuffle": false, "repeatMode": "one", "extra": 1})";
        TestProfile::write(playback, stored);

        TestHttpServer server;
        TestMedia::serveSlowly(server, QStringLiteral("/a.mp4"), 2048, 100);
        TestMedia::serveSlowly(server, QStringLiteral("/b.mp4"), 2048, 100);

        QProcess morvane;
        RealApp::start(morvane, {QStringLiteral("--receive-text"),
                                 server.url(QStringLiteral("/a.mp4")).toString() + QLatin1Char('\n') +
                                     server.url(QStringLiteral("/b.mp4")).toString()});
        QVERIFY(morvane.waitForStarted());
        QTRY_VERIFY2_WITH_TIMEOUT(partialFileGrows(downloads) || morvane.state() == QProcess::NotRunning,
                                  "no download under way", 90000);
        QCOMPARE(morvane.state(), QProcess::Running);

        QElapsedTimer ending;
        ending.start();
        QCOMPARE(::kill(pid_t(morvane.processId()), signalNumber), 0);
        QVERIFY(morvane.waitForFinished(30000));
        qInfo("ended %lld ms after the signal", ending.elapsed());
        QCOMPARE(morvane.exitStatus(), QProcess::NormalExit);
        QCOMPARE(morvane.exitCode(), 0);

        QStringList statuses;
        for (const TaskRecord &record : TestDownloads::readQueueFile().value_or(QList<TaskRecord>()))
            statuses.append(TaskStatuses::rawValue(record.status));
        QCOMPARE(statuses, (QStringList{QStringLiteral("queued"), QStringLiteral("queued")}));
        QFile saved(playback);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), stored);
    }

    // A long-used profile, ended at moments spread over the first two seconds of a start (by each
    // signal in turn), or killed after three: every stored file holds what it held. The moments
    // count from the first line of its main. The files are read after the window is built, and a
    // restored play queue asks for a save 0.8 s into the start.
    void startEndedAnyMomentKeepsTheProfile_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<int>("playlists");
        QTest::addColumn<bool>("links"); // two links handed over on the command line
        const int signalNumbers[] = {SIGTERM, SIGINT, SIGHUP};
        for (int moment = 0; moment < 20; ++moment) {
            // Every store's limits full (2 MB), or 71 playlists of 634 songs (8 MB).
            const int playlists = moment % 2 ? 71 : 50;
            QTest::addRow("%d ms, signal %d, %d playlists", moment * 100, signalNumbers[moment % 3], playlists)
                << moment * 100 << signalNumbers[moment % 3] << playlists << false;
        }
        // From the first instants on, while the application is being built: the links reach the
        // saved queue all the same.
        const int linkMoments[] = {0, 1, 2, 5, 10, 20, 40, 70, 100, 150, 200, 300};
        for (std::size_t row = 0; row < std::size(linkMoments); ++row) {
            QTest::addRow("%d ms, signal %d, links", linkMoments[row], signalNumbers[row % 3])
                << linkMoments[row] << signalNumbers[row % 3] << 50 << true;
        }
        QTest::newRow("killed after 3 s, 2 MB") << 3000 << SIGKILL << 50 << false;
        QTest::newRow("killed after 3 s, 8 MB") << 3000 << SIGKILL << 71 << false;
    }
    void startEndedAnyMomentKeepsTheProfile()
    {
        QFETCH(int, afterMs);
        QFETCH(int, signalNumber);
        QFETCH(int, playlists);
        QFETCH(bool, links);
        TestEnvironment env;
        TestToolMirror mirror(env.root());
        // A stand-in that passes the start-up check at once; a download it holds until the quit
        // hands it over.
        RealApp::installTools(env, mirror,
                              "#!/bin/sh\ncase \" $* \" in\n' --version ') echo 2026.08.19 ;;\n"
                              "*--list-extractors*) seq -f 'extractor%g' 150 ;;\n*' -P '*) exec sleep 30 ;;\n"
                              "*) exit 1 ;;\nesac\n");
        // Made once for every row: a sanitized build takes its time over eight megabytes.
        static QHash<int, QByteArray> libraries;
        if (!libraries.contains(playlists)) {
            LibraryShape shape;
            shape.playlists = playlists;
            shape.tracksPerPlaylist = playlists > 50 ? 634 : 100;
            libraries.insert(playlists, TestLibrary::build(shape).toJson());
        }
        TestProfile::write(AppPaths::support() + QStringLiteral("/library.json"), libraries.value(playlists));
        TestProfile::writeHistory(2000);
        TestProfile::writeQueue(200);
        // A play queue with nothing current (no artwork to fetch) and a repeat mode to restore.
        TestProfile::write(AppPaths::support() + QStringLiteral("/playback.json"),
                           R"({"queue":[{"artist":"Singer","id":"abcdefghijk","title":"Song"}],)"
                           R"("position":0,"repeatMode":"one","shuffle":false})");
        const QHash<QString, QJsonDocument> before = storedFiles();
        QVERIFY(!before.value(QStringLiteral("library.json")).object().isEmpty());

        const QStringList given{QStringLiteral("http://127.0.0.1:9/a.mp4"), QStringLiteral("http://127.0.0.1:9/b.mp4")};

        QProcess morvane;
        RealApp::start(morvane,
                       links ? QStringList{QStringLiteral("--receive-text"), given.join(u'\n')} : QStringList());
        QVERIFY2(morvane.waitForStarted(), qPrintable(morvane.errorString()));
        const QDeadlineTimer loaded(30000);
        while (!catchesTermination(morvane.processId()) && !loaded.hasExpired())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        QCOMPARE(::kill(pid_t(morvane.processId()), signalNumber), 0);
        QVERIFY(morvane.waitForFinished(30000));
        if (signalNumber != SIGKILL) {
            QCOMPARE(morvane.exitStatus(), QProcess::NormalExit);
            QCOMPARE(morvane.exitCode(), 0);
        }
        QHash<QString, QJsonDocument> after = storedFiles();
        if (links) {
            // Behind the stored tasks, queued for the next start.
            QJsonArray queue = after.value(QStringLiteral("queue.json")).array();
            const qsizetype stored = before.value(QStringLiteral("queue.json")).array().size();
            QStringList added;
            while (queue.size() > stored) {
                const QJsonObject task = queue.takeAt(stored).toObject();
                added.append(task.value(QLatin1String("options")).toObject().value(QLatin1String("url")).toString() +
                             u' ' + task.value(QLatin1String("status")).toString());
            }
            QCOMPARE(added, (QStringList{given[0] + QStringLiteral(" queued"), given[1] + QStringLiteral(" queued")}));
            after.insert(QStringLiteral("queue.json"), QJsonDocument(queue));
        }
        for (auto file = before.cbegin(); file != before.cend(); ++file)
            QVERIFY2(after.value(file.key()) == file.value(), qPrintable(file.key()));
    }

    // Killed outright at several points of a run: nothing of the run goes on, and the next start
    // clears the gate folder the killed one left. Each download's yt-dlp notes its process id (its
    // group's) in "pids"; the media comes 2 kB every 10 s, so a yt-dlp left alone would live on.
    void killedLeavesNothingBehind_data()
    {
        QTest::addColumn<QByteArray>("ytdlp");
        QTest::addColumn<QString>("readyAt"); // the request that says the children are under way
        const QByteArray notePid = "#!/bin/sh\ncase \" $* \" in *' -P '*) echo $$ >> \"$HOME/../pids\";; esac\n";
        QTest::newRow("downloading") << QByteArray(ytdlpOfDebian).replace("#!/bin/sh\n", notePid)
                                     << QStringLiteral("/slow.mp4");
        // Between the start of the gate step and the gate's shell, which would wait for good to open
        // a pipe no one writes to any more.
        QTest::newRow("before its gate") << QByteArray(
                                                "#!/bin/sh\n"
                                                "case \" $* \" in *' -P '*) ;; *) exec /usr/bin/yt-dlp \"$@\";; esac\n"
                                                "for arg do [ \"$prev\" = --exec ] && gate=${arg#*:}\n"
                                                "  [ \"$prev\" = -P ] && out=$arg; prev=$arg; done\n"
                                                "echo \"MVITEM|1|1|Held\"; echo \"MVDEST|0|$out/held $$.mp4\"\n"
                                                "echo 'MVPP|Exec|started'; echo $$ >> \"$HOME/../pids\"\n"
                                                "sleep 3; exec sh -c \"$gate\"\n")
                                         << QString();
    }
    void killedLeavesNothingBehind()
    {
        QFETCH(QByteArray, ytdlp);
        QFETCH(QString, readyAt);
        TestEnvironment env;
        TestToolMirror mirror(env.root());
        RealApp::installTools(env, mirror, ytdlp);
        const QString temp = env.root() + QStringLiteral("/tmp");
        const QString pids = env.root() + QStringLiteral("/pids");
        QVERIFY(QDir().mkpath(temp));
        TestHttpServer server;
        server.serveText(QStringLiteral("/page.html"), "<html><video src=\"/slow.mp4\"></video></html>", "text/html");
        TestMedia::serveSlowly(server, QStringLiteral("/slow.mp4"), 2048, 10000);

        // Two links, so both are queued at once.
        QProcess morvane;
        const QString page = server.url(QStringLiteral("/page.html")).toString();
        RealApp::start(morvane,
                       {QStringLiteral("--receive-text"), page + QLatin1Char('\n') + page + QStringLiteral("?again")},
                       temp);
        QTRY_VERIFY_WITH_TIMEOUT(
            linesOf(pids).size() == 2 && (readyAt.isEmpty() || !server.requestsFor(readyAt).isEmpty()), 90000);
        QCOMPARE(::kill(pid_t(morvane.processId()), SIGKILL), 0);
        QVERIFY(morvane.waitForFinished(30000));
        QTRY_VERIFY_WITH_TIMEOUT(!aGroupLives(pids), 5000);
        const QStringList left = gateFolders(temp);
        QCOMPARE(left.size(), 1);

        // The tasks come back and run again, behind a gate folder of their own.
        RealApp::start(morvane, {}, temp);
        QTRY_VERIFY_WITH_TIMEOUT(linesOf(pids).size() > 2, 90000);
        QCOMPARE(gateFolders(temp).size(), 1);
        QVERIFY(gateFolders(temp) != left);
        QVERIFY(::kill(pid_t(morvane.processId()), SIGTERM) == 0 && morvane.waitForFinished(30000));
        QCOMPARE(morvane.exitCode(), 0);
        QVERIFY(gateFolders(temp).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!aGroupLives(pids), 5000);
    }
};

QTEST_GUILESS_MAIN(TestTermination)
#include "tst_termination.moc"
