#include "TestDownloads.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "TestMedia.h"
#include "TestNotificationServer.h"
#include "TestRequests.h"
#include "coordinator/DownloadRequests.h"
#include "core/LogManager.h"
#include "core/ManagedProcess.h"
#include "core/SettingsStore.h"
#include "engine/DownloadManager.h"
#include "engine/DownloadRunner.h"
#include "engine/DownloadTask.h"
#include "engine/HistoryStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Real downloads: Debian's yt-dlp and ffmpeg in the "Tools" folder, media from the local server.
namespace {

constexpr int downloadTimeoutMs = 60000;

QString statusOf(const DownloadTask *task)
{
    return TaskStatuses::rawValue(task->status());
}

// Stream types of a media file ("video", "audio"), as ffprobe lists them.
QStringList streamTypes(const QString &file)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    ffprobe.waitForFinished(30000);
    QStringList types = QString::fromUtf8(ffprobe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    types.sort();
    return types;
}

// Whether ffmpeg decodes every frame of the file without a complaint.
bool decodesWhole(const QString &file)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                                            QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    return ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0 && ffmpeg.readAll().isEmpty();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's bytes and its inode: a file written over by another run (yt-dlp embedding again into
// one it found already downloaded) has a new inode even where its bytes come out the same.
QByteArray fileState(const QString &path)
{
    struct stat status = {};
    return fileBytes(path) + QByteArray::number(::stat(QFile::encodeName(path).constData(), &status) == 0
                                                    ? qulonglong(status.st_ino)
                                                    : 0);
}

// What a download still working or stopped leaves in the folder, at any depth: files under a
// mark, partial files and yt-dlp's notes of fragments.
QStringList workingFiles(const QString &folder)
{
    QStringList found;
    for (QDirIterator it(folder, {QStringLiteral("*.mv-*"), QStringLiteral("*.part"), QStringLiteral("*.ytdl")},
                         QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        found.append(it.next());
    return found;
}

// Whether the server was asked for `path` from somewhere after its first byte.
bool resumed(const TestHttpServer &server, const QString &path)
{
    const QList<TestHttpServer::Request> requests = server.requestsFor(path);
    return std::any_of(requests.cbegin(), requests.cend(), [](const TestHttpServer::Request &request) {
        const QByteArray range = request.headers.value("range");
        return range.startsWith("bytes=") && range != "bytes=0-";
    });
}

} // namespace

// yt-dlp and ffmpeg installed, challenge scripts off (the 2023 build knows no such option), and
// the test media on a local server.
struct Setup
{
    TestEnvironment env;
    TestHttpServer server;
    TestNotificationServer notifications;
    HistoryStore history;
    DownloadManager manager{&history};
    QString folder = env.root() + QStringLiteral("/Downloads");

    Setup()
    {
        TestDownloads::installDebianTools(env);
        TestMedia::serve(server);
    }

    DownloadOptions options(const QString &path) const
    {
        return TestRequests::defaultRequest(server.url(path).toString(), folder);
    }
};

class TestDownloadRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singleFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("setting"); // the file name template of the settings; null: none stored
        QTest::addColumn<QString>("name");
        const QString video = QStringLiteral("/video.mp4"), named = QStringLiteral("video [video].mp4");
        QTest::newRow("plain") << video << QString() << named;
        // Its name looks a little like one of two streams to merge.
        QTest::newRow("dotted") << QStringLiteral("/clip.fhd.mp4") << QString()
                                << QStringLiteral("clip.fhd [clip.fhd].mp4");
        // ...or, with a template of the user's that drops the id, just like one.
        QTest::newRow("dotted, own template")
            << QStringLiteral("/clip.fhd.mp4") << QStringLiteral("%(title)s.%(ext)s") << QStringLiteral("clip.fhd.mp4");
        // A template that names a folder outside the download folder.
        QTest::newRow("template with a folder")
            << video << QStringLiteral("~/Videos/%(title)s.%(ext)s") << QStringLiteral("~/Videos/video.mp4");
        // A folder that a field's folder undoes: yt-dlp leaves the download folder.
        QTest::newRow("template that leaves by a field")
            << video << QStringLiteral("%(id)s/../../Out/%(title)s.%(ext)s") << QStringLiteral("../Out/video.mp4");
        // A folder whose name begins as one of Qt's resources does is a sub-folder like any other
        // (yt-dlp writes the colon as names on Windows allow it).
        QTest::newRow("folder named with a colon")
            << video << QStringLiteral(":music/%(title)s.%(ext)s") << QStringLiteral("#music/video.mp4");
        // Templates that name nothing: the default name, in the folder they name.
        QTest::newRow("empty template") << video << QStringLiteral("") << named;
        QTest::newRow("blank template") << video << QStringLiteral("  ") << named;
        QTest::newRow("template of a folder alone") << video << QStringLiteral("Clips/") << u"Clips/"_s + named;
        // With subtitles on: yt-dlp fetches them first, and the bar must wait for the media.
        QTest::newRow("page with subtitles")
            << QStringLiteral("/page.html") << QString() << QStringLiteral("Clip (1) [page-1].mp4");
    }
    void singleFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, setting);
        QFETCH(QString, name);
        Setup setup;
        setup.server.serveFile(path, TestMedia::videoFile(), "video/mp4");
        setup.server.serveText(QStringLiteral("/page.html"),
                               "<html><title>Clip</title><video src=\"/video.mp4\">"
                               "<track kind=\"subtitles\" srclang=\"en\" src=\"/en.vtt\"></video></html>",
                               "text/html");
        setup.server.serveText(QStringLiteral("/en.vtt"), "WEBVTT\n\n00:00.000 --> 00:02.000\nHello\n", "text/vtt");
        QVERIFY(setup.notifications.isRegistered());
        DownloadOptions options = setup.options(path);
        options.subtitles = path.endsWith(QLatin1String(".html"));
        if (!setting.isNull()) {
            SettingsStore::set(QStringLiteral("downloadFolder"), setup.folder);
            SettingsStore::set(QStringLiteral("outputTemplate"), setting);
            const DownloadOptions placed = DownloadRequests::baseOptions(options.url, QString());
            options.folder = placed.folder;
            options.outputTemplate = placed.outputTemplate;
        }
        DownloadTask *task = setup.manager.enqueue(options);
        QStringList stages;
        QList<double> whileDownloading; // the bar's steps
        connect(task, &DownloadTask::stageChanged, task, [&] { stages.append(task->stage()); });
        connect(task, &DownloadTask::progressChanged, task, [&] {
            if (task->status() == TaskStatus::Downloading)
                whileDownloading.append(task->progress());
        });
        setup.manager.start();
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("completed"), downloadTimeoutMs);
        QVERIFY2(stages.contains(QStringLiteral("Downloading")) && !stages.join(QString()).contains(u"stream"),
                 qPrintable(stages.join(QLatin1String(", "))));
        QVERIFY(!whileDownloading.isEmpty());
        QVERIFY2(whileDownloading.first() < 0.5 && std::ranges::max(whileDownloading) > 0.9,
                 qPrintable(QString::number(whileDownloading.first()) + u' ' +
                            QString::number(std::ranges::max(whileDownloading))));

        const QString file =
            QDir::cleanPath(name.startsWith(u'~') ? QDir::homePath() + name.mid(1) : setup.folder + u'/' + name);
        const bool elsewhere = name.startsWith(u'~') || name.startsWith(u"..");
        QCOMPARE(task->outputFiles(), QStringList{file});
        QCOMPARE(task->progress(), 1.0);
        QCOMPARE(task->finalSize(), QFileInfo(file).size());
        QVERIFY(!task->error());
        QCOMPARE(setup.history.items().size(), 1);
        QCOMPARE(setup.history.items().first().filePath, file);
        QCOMPARE(setup.history.items().first().folder, elsewhere ? QFileInfo(file).path() : setup.folder);
        QCOMPARE(workingFiles(setup.env.root()), QStringList());

        const QString log = LogManager::read(task->id());
        for (const QString &expected :
             {QStringLiteral("] \u2014\u2014 start \u2014\u2014\n"), QStringLiteral("] $ yt-dlp --ignore-config "),
              QStringLiteral("] MVPROG|"), QStringLiteral("] MVPP|"),
              QStringLiteral("] \u2014\u2014 exit 0 \u2014\u2014\n")})
            QVERIFY2(log.contains(expected), qPrintable(expected));

        QTRY_COMPARE(setup.notifications.calls().size(), 1);
        QCOMPARE(setup.notifications.calls().first().summary, QStringLiteral("Download complete"));
        // As the row: the title, which the name begins with.
        QCOMPARE(setup.notifications.calls().first().body,
                 QFileInfo(name).completeBaseName().section(QStringLiteral(" ["), 0, 0));
    }

    // One file through twenty links at once, coming slowly so the runs would overlap: one run
    // downloads it while the others wait at their gates, never more of them than may run, and
    // each of those finds the file there and ends without a transfer.
    void sameFileThroughManyLinks()
    {
        Setup setup;
        TestMedia::serveSlowly(setup.server, QStringLiteral("/video.mp4"), 4096, 30);
        const int limit = 3;
        SettingsStore::set(QStringLiteral("maxConcurrent"), limit);
        QList<DownloadOptions> requests;
        for (int spelling = 0; spelling < 20; ++spelling)
            requests.append(setup.options(QStringLiteral("/video.mp4?from=%1").arg(spelling)));
        const QList<DownloadTask *> tasks = setup.manager.enqueueAll(requests);
        int mostChildren = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, &watch, [&] {
            const int children = int(std::count_if(tasks.cbegin(), tasks.cend(), [](const DownloadTask *task) {
                return task->process() && task->process()->isRunning();
            }));
            mostChildren = std::max(mostChildren, children);
        });
        watch.start(5);
        setup.manager.start();
        for (const DownloadTask *task : tasks)
            QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("completed"), 2 * downloadTimeoutMs);
        const QString file = setup.folder + QStringLiteral("/video [video].mp4");
        QCOMPARE(QDir(setup.folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
        QCOMPARE(workingFiles(setup.folder), QStringList());
        int skipped = 0;
        for (const DownloadTask *task : tasks) {
            QCOMPARE(task->outputFiles(), QStringList{file});
            skipped += LogManager::read(task->id()).contains(QStringLiteral("nothing to download"));
        }
        QCOMPARE(skipped, 19);
        // Each run asks once what the link is; one of them fetches the media.
        QCOMPARE(setup.server.requestsFor(QStringLiteral("/video.mp4")).size(), tasks.size() + 1);
        QVERIFY2(mostChildren <= 2 * limit, qPrintable(QString::number(mostChildren)));
        QCOMPARE(streamTypes(file), (QStringList{QStringLiteral("audio"), QStringLiteral("video")}));
    }

    // Two tasks of one item, one after the other or at once: each keeps its own whole file, and a
    // finished one stays as it was. Best Quality and Audio Only of one link, either way; one video
    // twice; one DASH video in two containers.
    void twoTasksOfOneItem_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("kinds"); // of each task in turn: "audio", or its container
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<QStringList>("files");
        const QString video = QStringLiteral("/video.mp4"), mp4 = QStringLiteral("mp4"),
                      audio = QStringLiteral("audio");
        const QStringList both{QStringLiteral("video [video].mp3"), QStringLiteral("video [video].mp4")};
        QTest::newRow("video, then audio") << video << QStringList{mp4, audio} << false << both;
        QTest::newRow("audio, then video") << video << QStringList{audio, mp4} << false << both;
        QTest::newRow("video and audio at once") << video << QStringList{mp4, audio} << true << both;
        QTest::newRow("video twice") << video << QStringList{mp4, mp4} << false << QStringList{both.last()};
        QTest::newRow("two containers at once")
            << QStringLiteral("/dash/manifest.mpd") << QStringList{mp4, QStringLiteral("mkv")} << true
            << QStringList{QStringLiteral("manifest [manifest].mkv"), QStringLiteral("manifest [manifest].mp4")};
    }
    void twoTasksOfOneItem()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, kinds);
        QFETCH(bool, atOnce);
        QFETCH(QStringList, files);
        Setup setup;
        SettingsStore::set(QStringLiteral("maxConcurrent"), 2);
        setup.manager.start();
        QList<DownloadTask *> tasks;
        QByteArray firstBytes;
        for (const QString &kind : kinds) {
            // Spellings of the link of their own, so the queue starts both.
            DownloadOptions options = setup.options(path + u'?' + kind);
            options.audioOnly = kind == u"audio";
            options.formatSelector = options.audioOnly ? QStringLiteral("ba/b") : QStringLiteral("bv*+ba/b");
            options.container = options.audioOnly ? QString() : kind;
            tasks.append(setup.manager.enqueue(options));
            if (!atOnce) {
                QTRY_COMPARE_WITH_TIMEOUT(statusOf(tasks.last()), QStringLiteral("completed"), downloadTimeoutMs);
                if (tasks.size() == 1)
                    firstBytes = fileState(tasks.first()->outputFiles().value(0));
            }
        }
        for (const DownloadTask *task : tasks) {
            QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("completed"), downloadTimeoutMs);
            QCOMPARE(task->finalSize(), QFileInfo(task->outputFiles().value(0)).size());
            QVERIFY(decodesWhole(task->outputFiles().value(0)));
        }
        QCOMPARE(QDir(setup.folder).entryList(QDir::Files), files);
        if (!atOnce)
            QCOMPARE(fileState(tasks.first()->outputFiles().value(0)), firstBytes);
    }

    // A feed fetched again as sound alone: each item converted before is left as it was, and none
    // of them is fetched again (the server sees each run's one look at each link, nothing more).
    void feedAgainFetchesNothingItHas()
    {
        Setup setup;
        TestMedia::serveFeed(setup.server);
        DownloadOptions options = setup.options(QStringLiteral("/feed.xml"));
        DownloadRequests::applyPlaylist(options, nullptr, {});
        options.audioOnly = true;
        options.formatSelector = QStringLiteral("ba/b");
        setup.manager.start();
        const auto media = [&setup] {
            return setup.server.requestsFor(QStringLiteral("/video.mp4")).size() +
                   setup.server.requestsFor(QStringLiteral("/audio.m4a")).size();
        };
        QStringList files;
        QByteArrayList states;
        for (int run = 0; run < 2; ++run) {
            const auto asked = media();
            DownloadTask *task = setup.manager.enqueue(options);
            QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("completed"), downloadTimeoutMs);
            QVERIFY(!task->error());
            if (run == 0) {
                files = task->outputFiles();
                for (const QString &file : std::as_const(files))
                    states.append(fileState(file));
                continue;
            }
            QCOMPARE(task->outputFiles(), files);
            QCOMPARE(media() - asked, files.size());
        }
        QCOMPARE(files.size(), 3);
        for (qsizetype index = 0; index < files.size(); ++index)
            QCOMPARE(fileState(files[index]), states[index]);
        QCOMPARE(workingFiles(setup.folder), QStringList());
    }

    // Repeated: the merge's stage line and the last progress lines come a moment apart on two
    // streams, and the stage must never go back to downloading once the merge has begun.
    void dashStreamsAreMerged_data()
    {
        QTest::addColumn<int>("run");
        for (int run = 1; run <= 10; ++run)
            QTest::addRow("run %d", run) << run;
    }
    void dashStreamsAreMerged()
    {
        Setup setup;
        DownloadOptions options = setup.options(QStringLiteral("/dash/manifest.mpd"));
        options.formatSelector = QStringLiteral("bv*+ba/b");
        options.container = QStringLiteral("mkv");
        DownloadTask *task = setup.manager.enqueue(options);
        QStringList stages;
        connect(task, &DownloadTask::stageChanged, task, [&] { stages.append(task->stage()); });
        setup.manager.start();
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("completed"), downloadTimeoutMs);

        QCOMPARE(task->outputFiles().size(), 1);
        const QString file = task->outputFiles().first();
        QVERIFY(file.endsWith(QLatin1String(".mkv")));
        QCOMPARE(QDir(setup.folder).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
        QCOMPARE(streamTypes(file), (QStringList{QStringLiteral("audio"), QStringLiteral("video")}));
        QCOMPARE(task->finalSize(), QFileInfo(file).size());
        for (const QString &stage : {QStringLiteral("Downloading stream 1/2"), QStringLiteral("Downloading stream 2/2"),
                                     QStringLiteral("Merging with FFmpeg")})
            QVERIFY2(stages.contains(stage), qPrintable(stages.join(QLatin1String(", "))));
        const QStringList afterMerge = stages.mid(stages.indexOf(QStringLiteral("Merging with FFmpeg")));
        for (const QString &stage : afterMerge)
            QVERIFY2(!stage.startsWith(QLatin1String("Downloading")), qPrintable(stages.join(QLatin1String(", "))));
    }

    // The items of a feed, through the request the settings make: with a template that names
    // nothing they keep the default name too.
    void feedWithAMissingItem_data()
    {
        QTest::addColumn<QString>("setting"); // null: none stored
        QTest::addColumn<QString>("sub");     // the folder the template names in the playlist's
        QTest::newRow("default template") << QString() << QString();
        QTest::newRow("empty template") << u""_s << QString();
        QTest::newRow("blank template") << u"  "_s << QString();
        QTest::newRow("template of a folder alone") << u"Clips/"_s << u"Clips/"_s;
    }
    void feedWithAMissingItem()
    {
        QFETCH(QString, setting);
        QFETCH(QString, sub);
        Setup setup;
        const QList<TestMedia::FeedItem> items{
            {QStringLiteral("First"), QStringLiteral("/video.mp4"), QStringLiteral("one")},
            {QStringLiteral("Second"), QStringLiteral("/missing.mp4"), QStringLiteral("two")},
            {QStringLiteral("Third"), QStringLiteral("/audio.m4a"), QStringLiteral("three"),
             QStringLiteral("audio/mp4")},
        };
        setup.server.serveText(QStringLiteral("/feed.xml"),
                               TestMedia::rssFeed(setup.server, QStringLiteral("Feed"), items), "application/rss+xml");
        SettingsStore::set(QStringLiteral("downloadFolder"), setup.folder);
        if (!setting.isNull())
            SettingsStore::set(QStringLiteral("outputTemplate"), setting);
        DownloadOptions options = setup.options(QStringLiteral("/feed.xml"));
        options.outputTemplate = DownloadRequests::baseOptions(options.url, QString()).outputTemplate;
        DownloadRequests::applyPlaylist(options, nullptr, {});
        DownloadTask *task = setup.manager.enqueue(options);
        setup.manager.start();
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("completed"), downloadTimeoutMs);

        QCOMPARE(task->error(), QStringLiteral("Some playlist items failed \u2014 see the log."));
        const QString feed = setup.folder + QStringLiteral("/Feed/");
        QCOMPARE(task->outputFiles(), (QStringList{feed + u"001 - "_s + sub + u"First [one].mp4"_s,
                                                   feed + u"003 - "_s + sub + u"Third [three].m4a"_s}));
        for (const QString &file : task->outputFiles())
            QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        QCOMPARE(workingFiles(setup.folder), QStringList());
        QCOMPARE(task->progress(), 1.0);
        QVERIFY(LogManager::read(task->id()).contains(QStringLiteral("\u2014\u2014 exit 1 \u2014\u2014")));
        QTRY_COMPARE(setup.notifications.summaries(), QStringList{QStringLiteral("Download complete")});
    }

    // yt-dlp's sentence for a media request that keeps failing begins with a CR after "ERROR: ".
    void failureExplained_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QStringLiteral("/missing.mp4")
                                 << QStringLiteral("The media could not be found (HTTP 404).");
        QTest::newRow("server error") << QStringLiteral("/broken.html")
                                      << QStringLiteral("[download] Got error: HTTP Error 500: Internal Server Error. "
                                                        "Giving up after 10 retries");
    }
    void failureExplained()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        Setup setup;
        setup.server.serveText(QStringLiteral("/broken.html"), "<html><video src=\"/broken.mp4\"></video></html>",
                               "text/html");
        setup.server.serveText(QStringLiteral("/broken.mp4"), "", "video/mp4", 500);
        DownloadTask *task = setup.manager.enqueue(setup.options(path));
        setup.manager.start();
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("failed"), downloadTimeoutMs);

        QCOMPARE(task->error().value_or(QString()), message);
        QCOMPARE(task->stage(), QStringLiteral("Failed"));
        QCOMPARE(setup.history.items().first().error, message);
        QTRY_COMPARE(setup.notifications.calls().size(), 1);
        QCOMPARE(setup.notifications.calls().first().summary, QStringLiteral("Download failed"));
        QCOMPARE(setup.notifications.calls().first().body, message);
    }

    // Typos in the Network settings: the user reads what yt-dlp refused, in its own words.
    void refusedOptionFails_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("exit");
        QTest::newRow("unknown option") << QStringLiteral("extraArgs") << QStringLiteral("--foo")
                                        << QStringLiteral("no such option: --foo") << 2;
        QTest::newRow("rate limit") << QStringLiteral("rateLimit") << QStringLiteral("1 MB")
                                    << QStringLiteral("invalid rate limit \"1 MB\" given") << 2;
        QTest::newRow("time-out") << QStringLiteral("extraArgs") << QStringLiteral("--socket-timeout abc")
                                  << QStringLiteral("option --socket-timeout: invalid floating-point value: 'abc'")
                                  << 2;
        // No ERROR line at all, only a traceback.
        QTest::newRow("format selector") << QStringLiteral("extraArgs") << QStringLiteral("-f \"bv*+\"")
                                         << QStringLiteral(": Expected a selector") << 1;
    }
    void refusedOptionFails()
    {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        QFETCH(QString, error);
        QFETCH(int, exit);
        Setup setup;
        SettingsStore::set(setting, value);
        DownloadTask *task = setup.manager.enqueue(setup.options(QStringLiteral("/video.mp4")));
        setup.manager.start();
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("failed"), downloadTimeoutMs);
        // yt-dlp's own words, ending as the row says.
        const QString shown = task->error().value_or(QString());
        QVERIFY2(shown.endsWith(error), qPrintable(shown));
        QVERIFY(LogManager::read(task->id()).contains(QStringLiteral("\u2014\u2014 exit %1 \u2014\u2014").arg(exit)));
    }

    // A partial file already whole (left by a run that died before renaming it): the server answers
    // its resume with HTTP 416. Debian's yt-dlp sees the file is complete; a current one gives up
    // (stood in for), and the run starts the file over.
    void wholePartialFileCompletes_data()
    {
        QTest::addColumn<QByteArray>("ytdlp");
        QTest::newRow("Debian's yt-dlp") << QByteArray();
        QTest::newRow("a yt-dlp that gives up")
            << QByteArray("#!/bin/sh\n"
                          "for arg do [ \"$prev\" = -P ] && out=$arg; prev=$arg; done\n"
                          "for part in \"$out\"/*.part; do\n"
                          "  [ -e \"$part\" ] || exec /usr/bin/yt-dlp \"$@\"\n"
                          "  echo \"MVDEST|0|${part%.part}\"\n"
                          "  echo 'ERROR: unable to download video data: HTTP Error 416: Requested Range Not "
                          "Satisfiable' >&2\n"
                          "  exit 1\n"
                          "done\n");
    }
    void wholePartialFileCompletes()
    {
        QFETCH(QByteArray, ytdlp);
        Setup setup;
        if (!ytdlp.isEmpty())
            setup.env.installScript(QStringLiteral("yt-dlp"), ytdlp);
        const QString file = setup.folder + QStringLiteral("/video [video].mp4");
        DownloadTask *task = setup.manager.enqueue(setup.options(QStringLiteral("/video.mp4")));
        // Under the task's own mark, as its killed run left it.
        const QString part =
            setup.folder + QStringLiteral("/video [video].%1.mp4.part").arg(DownloadRunner::markOf(task->options()));
        QVERIFY(QDir().mkpath(setup.folder) && QFile::copy(TestMedia::videoFile(), part));
        setup.manager.start();
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("completed"), downloadTimeoutMs);
        QCOMPARE(task->outputFiles(), QStringList{file});
        QCOMPARE(streamTypes(file), (QStringList{QStringLiteral("audio"), QStringLiteral("video")}));
        bool resumedAtTheEnd = false;
        for (const TestHttpServer::Request &request : setup.server.requestsFor(QStringLiteral("/video.mp4")))
            resumedAtTheEnd |= request.headers.value("range") ==
                               "bytes=" + QByteArray::number(QFileInfo(TestMedia::videoFile()).size()) + '-';
        QCOMPARE(resumedAtTheEnd, ytdlp.isEmpty());
    }

    // The gate folder of a process killed before it could remove it goes at the next start, and a
    // shell still waiting to open one of its pipes is let go.
    void abandonedGateFolderGoes()
    {
        TestEnvironment env;
        const QString temp = env.root() + QStringLiteral("/tmp");
        const QByteArray savedTemp = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&savedTemp] { qputenv("TMPDIR", savedTemp); });
        qputenv("TMPDIR", QFile::encodeName(temp));
        const QString pipe = temp + QStringLiteral("/morvane-AbCdEf/1");
        QVERIFY(QDir().mkpath(QFileInfo(pipe).path()) && ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        QProcess reader;
        reader.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read -r _ < \"$0\""), pipe});
        QVERIFY(reader.waitForStarted());
        // Until the kernel holds it waiting for a writer to open the pipe.
        const QString waitsIn = QStringLiteral("/proc/%1/wchan").arg(reader.processId());
        QTRY_VERIFY(fileBytes(waitsIn).contains("partner") || fileBytes(waitsIn).contains("fifo"));
        // Folders that only share the prefix, or hold more than pipes, are someone else's: they stay.
        const QStringList others{temp + QStringLiteral("/morvane-test.AbCdEf/home"),
                                 temp + QStringLiteral("/morvane-Keep01/notes")};
        for (const QString &other : others)
            QVERIFY(QDir().mkpath(other));

        HistoryStore history;
        DownloadManager manager(&history);
        QVERIFY(reader.waitForFinished(5000));
        for (const QString &other : others)
            QVERIFY(QFileInfo::exists(other));
        const QStringList gates = QDir(temp).entryList({QStringLiteral("morvane-??????")}, QDir::Dirs);
        QCOMPARE(gates.size(), 2); // its own, and the one that holds notes
        QVERIFY(!gates.contains(QStringLiteral("morvane-AbCdEf")));
    }

    // What a cancelled download left is taken up by whatever comes next for the item with the
    // same options, whatever its network settings: the row's Retry, the same link queued again
    // once the row was cleared, or another spelling of it.
    void laterTaskResumes_data()
    {
        QTest::addColumn<QString>("again"); // "retry", or what the next task adds to the link
        QTest::newRow("the row's Retry") << QStringLiteral("retry");
        QTest::newRow("the same link again") << QString();
        QTest::newRow("another spelling") << QStringLiteral("?from=share");
    }
    void laterTaskResumes()
    {
        QFETCH(QString, again);
        Setup setup;
        SettingsStore::set(QStringLiteral("rateLimit"), QStringLiteral("25K"));
        const DownloadOptions options = setup.options(QStringLiteral("/video.mp4"));
        DownloadTask *task = setup.manager.enqueue(options);
        setup.manager.start();
        QTRY_VERIFY_WITH_TIMEOUT(task->currentBytes() > 0, downloadTimeoutMs);
        setup.manager.cancel(task);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("cancelled"), downloadTimeoutMs);
        QVERIFY(!workingFiles(setup.folder).isEmpty());
        if (again == u"retry") {
            setup.manager.retry(task);
        } else {
            setup.manager.clearFinished();
            DownloadOptions later = options;
            later.url += again;
            later.network.rateLimit.clear();
            task = setup.manager.enqueue(later);
        }
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("completed"), downloadTimeoutMs);
        QVERIFY(resumed(setup.server, QStringLiteral("/video.mp4")));
        QCOMPARE(QDir(setup.folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"video [video].mp4"_s});
        QVERIFY(decodesWhole(task->outputFiles().value(0)));
    }

    // Five slow downloads, two at a time, through every control.
    void controlsOnRealDownloads()
    {
        Setup setup;
        SettingsStore::set(QStringLiteral("maxConcurrent"), 2);
        SettingsStore::set(QStringLiteral("rateLimit"), QStringLiteral("25K"));
        QList<DownloadTask *> tasks;
        for (int i = 1; i <= 5; ++i) {
            const QString path = QStringLiteral("/v%1.mp4").arg(i);
            setup.server.serveFile(path, TestMedia::videoFile(), "video/mp4");
            tasks.append(setup.manager.enqueue(setup.options(path)));
        }
        DownloadTask *a = tasks[0], *b = tasks[1], *c = tasks[2], *d = tasks[3], *e = tasks[4];

        // Watch every change: never more than two children, started in list order.
        int mostRunning = 0;
        QStringList started;
        const auto countRunning = [&] {
            int running = 0;
            for (const DownloadTask *each : setup.manager.tasks())
                running += each->process() && each->process()->isRunning();
            mostRunning = std::max(mostRunning, running);
        };
        for (DownloadTask *task : tasks) {
            connect(task, &DownloadTask::stageChanged, task, [&, task] {
                if (task->stage() == QStringLiteral("Starting\u2026"))
                    started.append(QFileInfo(task->options().url).fileName());
                countRunning();
            });
            connect(task, &DownloadTask::progressChanged, task, countRunning);
        }
        setup.manager.start();
        const auto receiving = [](const DownloadTask *task) { return task->currentBytes() > 0; };

        QTRY_VERIFY_WITH_TIMEOUT(receiving(a), downloadTimeoutMs);
        setup.manager.pause(a);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(a), QStringLiteral("paused"), downloadTimeoutMs);
        QCOMPARE(a->stage(), QStringLiteral("Paused"));
        // Under the task's own mark until done.
        const QString partial =
            setup.folder + QStringLiteral("/v1 [v1].%1.mp4.part").arg(DownloadRunner::markOf(a->options()));
        QVERIFY(QFileInfo(partial).size() > 0);

        QTRY_VERIFY_WITH_TIMEOUT(receiving(b), downloadTimeoutMs);
        setup.manager.cancel(b);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(b), QStringLiteral("cancelled"), downloadTimeoutMs);
        QCOMPARE(setup.history.items().first().id, b->id());
        QCOMPARE(TaskStatuses::rawValue(setup.history.items().first().status), QStringLiteral("cancelled"));

        QTRY_VERIFY_WITH_TIMEOUT(receiving(c), downloadTimeoutMs);
        const auto leftOfC = [&] { return workingFiles(setup.folder).filter(QStringLiteral("/v3 [v3].")); };
        QTRY_VERIFY(!leftOfC().isEmpty());
        const QUuid removedId = c->id();
        setup.manager.remove(c);
        QCOMPARE(setup.manager.tasks().size(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(e), QStringLiteral("downloading"), downloadTimeoutMs);

        setup.manager.resume(a);
        setup.manager.retry(b);
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(setup.manager.tasks().cbegin(), setup.manager.tasks().cend(),
                        [](const DownloadTask *task) { return task->status() == TaskStatus::Completed; }),
            downloadTimeoutMs);

        QCOMPARE(mostRunning, 2);
        QCOMPARE(started, (QStringList{QStringLiteral("v1.mp4"), QStringLiteral("v2.mp4"), QStringLiteral("v3.mp4"),
                                       QStringLiteral("v4.mp4"), QStringLiteral("v5.mp4"), QStringLiteral("v1.mp4"),
                                       QStringLiteral("v2.mp4")}));
        // The resumed and the retried download each continued where they stopped; the removed one
        // took its working files with it.
        for (const QString &path : {QStringLiteral("/v1.mp4"), QStringLiteral("/v2.mp4")})
            QVERIFY2(resumed(setup.server, path), qPrintable(path));
        QCOMPARE(workingFiles(setup.folder), QStringList());
        QCOMPARE(a->finalSize(), QFileInfo(a->outputFiles().value(0)).size());
        QVERIFY(!QFileInfo::exists(partial));
        for (const HistoryItem &item : setup.history.items())
            QVERIFY(item.id != removedId);

        // Reordering is saved.
        setup.manager.moveUp(e);
        setup.manager.moveDown(a);
        setup.manager.move({0}, 4);
        const QList<DownloadTask *> order{a, e, d, b};
        QCOMPARE(setup.manager.tasks(), order);
        QList<QUuid> ids;
        for (const DownloadTask *task : order)
            ids.append(task->id());
        const auto savedIds = [] {
            QList<QUuid> ids;
            for (const TaskRecord &record : TestDownloads::readQueueFile().value_or(QList<TaskRecord>()))
                ids.append(record.id);
            return ids;
        };
        QTRY_COMPARE(savedIds(), ids);
    }
};

QTEST_GUILESS_MAIN(TestDownloadRun)
#include "tst_downloadrun.moc"
