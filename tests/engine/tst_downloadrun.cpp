/*
 * Runs real downloads end to end through DownloadManager, with yt-dlp and ffmpeg installed into a
 * TestEnvironment and the media served by a local TestHttpServer. Each test builds a Setup, stores
 * any settings it needs, enqueues DownloadOptions, calls start and then waits with QTRY macros on
 * the task's status before it inspects output files, history items, the task log, the notification
 * calls and the server's record of requests. The helpers in the anonymous namespace check results
 * from outside the program: ffprobe and ffmpeg for streams, tags and whole decoding, stat for
 * inodes, directory walks for leftovers, and request headers for transfers and resumes.
 * folderAfterTheRuns reads a small step language, so one test body covers many queue scenarios
 * described by its data rows.
 */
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
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Real downloads: Debian's yt-dlp and ffmpeg in the "Tools" folder, media from the local server.
namespace {

// The wait for one download to finish; the "done" step of folderAfterTheRuns allows three times
// this, since it may wait on several tasks in a row.
constexpr int downloadTimeoutMs = 60000;

QString statusOf(const DownloadTask *task)
{
    // Comparing raw strings such as "completed" lets QTRY_COMPARE print a readable status when a
    // wait times out.
    return TaskStatuses::rawValue(task->status());
}

// Stream types of a media file ("video", "audio"), as ffprobe lists them.
QStringList streamTypes(const QString &file)
{
    QProcess ffprobe;
    // With csv=p=0 ffprobe prints one codec_type per line and no section prefix, e.g.
    // "video\naudio\n".
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    // Capped at 30 s; whatever was printed by then is read either way.
    ffprobe.waitForFinished(30000);
    // SkipEmptyParts drops the empty entry after the trailing newline.
    QStringList types = QString::fromUtf8(ffprobe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted so the result does not depend on the order of streams in the container: "audio"
    // always comes before "video".
    types.sort();
    return types;
}

// Whether ffmpeg decodes every frame of the file without a complaint.
bool decodesWhole(const QString &file)
{
    QProcess ffmpeg;
    // Merging the channels puts any error text into the one buffer that readAll reads, so empty
    // output means ffmpeg had no complaint.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    // The null muxer with "-" as output decodes every frame and writes nothing.
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                                            QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    // All three must hold: the process ends within 30 s, exits with 0 and printed nothing.
    return ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0 && ffmpeg.readAll().isEmpty();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file rewritten in place keeps its inode; one replaced whole (renamed over) has a new one.
quint64 inode(const QString &path)
{
    struct stat status = {};
    // A failed stat, e.g. for a file that is gone, gives 0.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}

// What a download still working or stopped leaves, at any depth: files in our working folders,
// partial files and yt-dlp's notes of fragments.
QStringList workingFiles(const QString &folder)
{
    QStringList found;
    // Hidden files are included because the working folders start with a dot.
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        // Three kinds count: anything under a ".morvane" folder, yt-dlp's ".part" files and its
        // ".ytdl" fragment notes.
        if (file.contains(u"/.morvane/") || file.endsWith(u".part") || file.endsWith(u".ytdl"))
            found.append(file);
    }
    return found;
}

// Every file under the folder, hidden ones too, by its path inside it, through links.
QStringList listing(const QString &folder)
{
    QStringList found;
    // Following links makes the files of a linked folder (the "link" step) appear under the link's
    // own name.
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
         it.hasNext();)
        found.append(QDir(folder).relativeFilePath(it.next()));
    // Sorted so the comparison does not depend on directory order.
    found.sort();
    return found;
}

// Requests that download media. yt-dlp's look at a link asks for it uncompressed too, but the
// downloader's request names that first, before the host.
int transfers(const TestHttpServer &server)
{
    const QList<TestHttpServer::Request> requests = server.requests();
    return int(std::count_if(requests.cbegin(), requests.cend(), [](const TestHttpServer::Request &request) {
        // Only the first header line is looked at; a request with no headers gives an empty line
        // and does not count.
        return request.headerLines.value(0).toLower().startsWith("accept-encoding: identity");
    }));
}

// The title tag of a media file, in its container or its audio stream.
QString titleTag(const QString &file)
{
    QProcess ffprobe;
    // Asks for the title in the container's tags and in every stream's tags; nw=1:nk=1 prints bare
    // values without section wrappers or keys.
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("format_tags=title:stream_tags=title"), QStringLiteral("-of"),
                   QStringLiteral("default=nw=1:nk=1"), file});
    ffprobe.waitForFinished(30000);
    // Trimmed, so a file with no title anywhere gives an empty string.
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

// Whether the server was asked for `path` from somewhere after its first byte.
bool resumed(const TestHttpServer &server, const QString &path)
{
    const QList<TestHttpServer::Request> requests = server.requestsFor(path);
    return std::any_of(requests.cbegin(), requests.cend(), [](const TestHttpServer::Request &request) {
        const QByteArray range = request.headers.value("range");
        // "bytes=0-" is a fresh start and does not count; "bytes=12345-" does.
        return range.startsWith("bytes=") && range != "bytes=0-";
    });
}

} // namespace

// yt-dlp and ffmpeg installed, challenge scripts off (the 2023 build knows no such option), and
// the test media on a local server.
struct Setup
{
    // Members initialize in declaration order: env comes first because folder and the constructor
    // use its root.
    TestEnvironment env;
    TestHttpServer server;
    TestNotificationServer notifications;
    // Declared before manager so it is built first and destroyed after the manager that holds a
    // pointer to it.
    HistoryStore history;
    DownloadManager manager{&history};
    // The folder that default requests download into; it is not created here.
    QString folder = env.root() + QStringLiteral("/Downloads");

    Setup()
    {
        // Runs after every member is built, before any test calls start on the manager.
        TestDownloads::installDebianTools(env);
        TestMedia::serve(server);
    }

    // The default request for this server's URL of `path`, downloading into folder.
    DownloadOptions options(const QString &path) const
    {
        return TestRequests::defaultRequest(server.url(path).toString(), folder);
    }
};

// A QtTest class: each private slot is a test, and a slot named with "_data" supplies the rows
// that its namesake reads with QFETCH.
class TestDownloadRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singleFile_data()
    {
        // The server path to download.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("setting"); // the file name template of the settings; null: none stored
        // The expected file, relative to the download folder, or beginning with "~" for the home
        // folder or ".." for one outside.
        QTest::addColumn<QString>("name");
        // The default template gives the title and then the id in brackets; for "/video.mp4" both
        // are "video".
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
        // Each row's path serves the same video, so only the name of the link differs between
        // rows.
        setup.server.serveFile(path, TestMedia::videoFile(), "video/mp4");
        // The page and its subtitles are served for every row, though only the page row asks for
        // them.
        setup.server.serveText(QStringLiteral("/page.html"),
                               "<html><title>Clip</title><video src=\"/video.mp4\">"
                               "<track kind=\"subtitles\" srclang=\"en\" src=\"/en.vtt\"></video></html>",
                               "text/html");
        setup.server.serveText(QStringLiteral("/en.vtt"), "WEBVTT\n\n00:00.000 --> 00:02.000\nHello\n", "text/vtt");
        // The completion notice is checked at the end, so the notification server must be
        // registered before the run.
        QVERIFY(setup.notifications.isRegistered());
        DownloadOptions options = setup.options(path);
        // Subtitles are on only for the page row.
        options.subtitles = path.endsWith(QLatin1String(".html"));
        // With a null setting the folder and template stay as the default request made them.
        if (!setting.isNull()) {
            SettingsStore::set(QStringLiteral("downloadFolder"), setup.folder);
            SettingsStore::set(QStringLiteral("outputTemplate"), setting);
            // baseOptions builds options from the stored settings; only its folder and template
            // are taken, so the rest of the default request stays.
            const DownloadOptions placed = DownloadRequests::baseOptions(options.url, QString());
            options.folder = placed.folder;
            options.outputTemplate = placed.outputTemplate;
        }
        DownloadTask *task = setup.manager.enqueue(options);
        QStringList stages;
        QList<double> whileDownloading; // the bar's steps
        // Connected with the task as context, so the lambdas go when the task is deleted.
        connect(task, &DownloadTask::stageChanged, task, [&] { stages.append(task->stage()); });
        // Only progress reported while the status is Downloading counts as a step of the bar.
        connect(task, &DownloadTask::progressChanged, task, [&] {
            if (task->status() == TaskStatus::Downloading)
                whileDownloading.append(task->progress());
        });
        // Started after the connections, so no early signal is missed.
        setup.manager.start();
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("completed"), downloadTimeoutMs);
        // At least one "Downloading" stage and no text with "stream": a single file must never be
        // reported as one of streams to merge.
        QVERIFY2(stages.contains(QStringLiteral("Downloading")) && !stages.join(QString()).contains(u"stream"),
                 qPrintable(stages.join(QLatin1String(", "))));
        QVERIFY(!whileDownloading.isEmpty());
        // The bar must start low and end high: steps [0.1, 0.6, 1.0] pass, while [1.0] alone fails
        // because its first step is not below 0.5.
        QVERIFY2(whileDownloading.first() < 0.5 && std::ranges::max(whileDownloading) > 0.9,
                 qPrintable(QString::number(whileDownloading.first()) + u' ' +
                            QString::number(std::ranges::max(whileDownloading))));

        // "~" becomes the home folder; otherwise the name is joined to the download folder and
        // cleanPath folds ".." away, so "../Out/video.mp4" gives the environment root plus
        // "/Out/video.mp4".
        const QString file =
            QDir::cleanPath(name.startsWith(u'~') ? QDir::homePath() + name.mid(1) : setup.folder + u'/' + name);
        // For a file outside the download folder the history row records the file's own folder
        // instead.
        const bool elsewhere = name.startsWith(u'~') || name.startsWith(u"..");
        QCOMPARE(task->outputFiles(), QStringList{file});
        QCOMPARE(task->progress(), 1.0);
        QCOMPARE(task->finalSize(), QFileInfo(file).size());
        QVERIFY(!task->error());
        QCOMPARE(setup.history.items().size(), 1);
        QCOMPARE(setup.history.items().first().filePath, file);
        QCOMPARE(setup.history.items().first().folder, elsewhere ? QFileInfo(file).path() : setup.folder);
        // Looked for under the whole environment root, so a template that leaves the download
        // folder must leave no working files anywhere either.
        QCOMPARE(workingFiles(setup.env.root()), QStringList());

        // The log must hold the start and exit markers, the command line and the progress and
        // post-processing lines the runner reads.
        const QString log = LogManager::read(task->id());
        for (const QString &expected :
             {QStringLiteral("] \u2014\u2014 start \u2014\u2014\n"), QStringLiteral("] $ yt-dlp --ignore-config "),
              QStringLiteral("] MVPROG|"), QStringLiteral("] MVPP|"),
              QStringLiteral("] \u2014\u2014 exit 0 \u2014\u2014\n")})
            QVERIFY2(log.contains(expected), qPrintable(expected));

        // The notice can arrive after the status changes, hence the retrying compare.
        QTRY_COMPARE(setup.notifications.calls().size(), 1);
        QCOMPARE(setup.notifications.calls().first().summary, QStringLiteral("Download complete"));
        // As the row: the title, which the name begins with.
        QCOMPARE(setup.notifications.calls().first().body,
                 QFileInfo(name).completeBaseName().section(QStringLiteral(" ["), 0, 0));
    }

    // Repeated: the merge's stage line and the last progress lines come a moment apart on two
    // streams, and the stage must never go back to downloading once the merge has begun.
    void dashStreamsAreMerged_data()
    {
        // The run number only names the row; each run repeats the same download.
        QTest::addColumn<int>("run");
        for (int run = 1; run <= 10; ++run)
            QTest::addRow("run %d", run) << run;
    }
    void dashStreamsAreMerged()
    {
        Setup setup;
        DownloadOptions options = setup.options(QStringLiteral("/dash/manifest.mpd"));
        // yt-dlp's selector for the best video plus the best audio, or else the best single file.
        options.formatSelector = QStringLiteral("bv*+ba/b");
        // The two streams are merged into an mkv file.
        options.container = QStringLiteral("mkv");
        DownloadTask *task = setup.manager.enqueue(options);
        QStringList stages;
        connect(task, &DownloadTask::stageChanged, task, [&] { stages.append(task->stage()); });
        setup.manager.start();
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("completed"), downloadTimeoutMs);

        QCOMPARE(task->outputFiles().size(), 1);
        const QString file = task->outputFiles().first();
        QVERIFY(file.endsWith(QLatin1String(".mkv")));
        // The folder holds only the merged file: the downloaded streams are gone.
        QCOMPARE(QDir(setup.folder).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
        // The merged file has both kinds of stream.
        QCOMPARE(streamTypes(file), (QStringList{QStringLiteral("audio"), QStringLiteral("video")}));
        QCOMPARE(task->finalSize(), QFileInfo(file).size());
        for (const QString &stage : {QStringLiteral("Downloading stream 1/2"), QStringLiteral("Downloading stream 2/2"),
                                     QStringLiteral("Merging with FFmpeg")})
            QVERIFY2(stages.contains(stage), qPrintable(stages.join(QLatin1String(", "))));
        // The check above guarantees the merge stage is in the list, so this is everything from it
        // on.
        const QStringList afterMerge = stages.mid(stages.indexOf(QStringLiteral("Merging with FFmpeg")));
        for (const QString &stage : afterMerge)
            QVERIFY2(!stage.startsWith(QLatin1String("Downloading")), qPrintable(stages.join(QLatin1String(", "))));
    }

    // The items of a feed, through the request the settings make: with a template that names
    // nothing they keep the default name too.
    void feedWithAMissingItem_data()
    {
        QTest::addColumn<QString>("setting"); // null: none stored
        // Null means nothing stored; the others are stored as they are.
        QTest::addColumn<QString>("sub");     // the folder the template names in the playlist's
        QTest::newRow("default template") << QString() << QString();
        QTest::newRow("empty template") << u""_s << QString();
        QTest::newRow("blank template") << u"  "_s << QString();
        // A template that names only a folder keeps the default names inside that folder.
        QTest::newRow("template of a folder alone") << u"Clips/"_s << u"Clips/"_s;
    }
    void feedWithAMissingItem()
    {
        QFETCH(QString, setting);
        QFETCH(QString, sub);
        Setup setup;
        // The second item's path is never served, so that item fails; the third has its own MIME
        // type.
        const QList<TestMedia::FeedItem> items{
            {QStringLiteral("First"), QStringLiteral("/video.mp4"), QStringLiteral("one")},
            {QStringLiteral("Second"), QStringLiteral("/missing.mp4"), QStringLiteral("two")},
            {QStringLiteral("Third"), QStringLiteral("/audio.m4a"), QStringLiteral("three"),
             QStringLiteral("audio/mp4")},
        };
        setup.server.serveText(QStringLiteral("/feed.xml"),
                               TestMedia::rssFeed(setup.server, QStringLiteral("Feed"), items), "application/rss+xml");
        // The download folder is stored so baseOptions builds paths from it.
        SettingsStore::set(QStringLiteral("downloadFolder"), setup.folder);
        if (!setting.isNull())
            SettingsStore::set(QStringLiteral("outputTemplate"), setting);
        DownloadOptions options = setup.options(QStringLiteral("/feed.xml"));
        // Only the template comes from the stored settings; the rest stays as the default request
        // made it.
        options.outputTemplate = DownloadRequests::baseOptions(options.url, QString()).outputTemplate;
        // Turns the request into a playlist download; the expected paths below show numbered names
        // under a folder named after the feed's title.
        DownloadRequests::applyPlaylist(options, nullptr, {});
        DownloadTask *task = setup.manager.enqueue(options);
        setup.manager.start();
        // The task completes even though one item failed.
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("completed"), downloadTimeoutMs);

        QCOMPARE(task->error(), QStringLiteral("Some playlist items failed \u2014 see the log."));
        const QString feed = setup.folder + QStringLiteral("/Feed/");
        // Items are numbered by their place in the feed, so the failed second item leaves a gap
        // between 001 and 003.
        QCOMPARE(task->outputFiles(),
                 (QStringList{feed + sub + u"001 - First [one].mp4"_s, feed + sub + u"003 - Third [three].m4a"_s}));
        for (const QString &file : task->outputFiles())
            QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        // Checked only under the download folder this time.
        QCOMPARE(workingFiles(setup.folder), QStringList());
        QCOMPARE(task->progress(), 1.0);
        // yt-dlp exited with 1 because of the failed item, yet the task still completed.
        QVERIFY(LogManager::read(task->id()).contains(QStringLiteral("\u2014\u2014 exit 1 \u2014\u2014")));
        QTRY_COMPARE(setup.notifications.summaries(), QStringList{QStringLiteral("Download complete")});
    }

    // yt-dlp's sentence for a media request that keeps failing begins with a CR after "ERROR: ".
    void failureExplained_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // A 404 on the media becomes a plain sentence.
        QTest::newRow("missing") << QStringLiteral("/missing.mp4")
                                 << QStringLiteral("The media could not be found (HTTP 404).");
        // A 500 on the media yields yt-dlp's own sentence, kept as it stands.
        QTest::newRow("server error") << QStringLiteral("/broken.html")
                                      << QStringLiteral("[download] Got error: HTTP Error 500: Internal Server Error. "
                                                        "Giving up after 10 retries");
    }
    void failureExplained()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        Setup setup;
        // The page's video points at "/broken.mp4", which answers 500 with an empty body.
        setup.server.serveText(QStringLiteral("/broken.html"), "<html><video src=\"/broken.mp4\"></video></html>",
                               "text/html");
        setup.server.serveText(QStringLiteral("/broken.mp4"), "", "video/mp4", 500);
        DownloadTask *task = setup.manager.enqueue(setup.options(path));
        setup.manager.start();
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("failed"), downloadTimeoutMs);

        // value_or makes a missing error compare as an empty string and fail.
        QCOMPARE(task->error().value_or(QString()), message);
        QCOMPARE(task->stage(), QStringLiteral("Failed"));
        // The failure's message is stored with the history row as well.
        QCOMPARE(setup.history.items().first().error, message);
        QTRY_COMPARE(setup.notifications.calls().size(), 1);
        QCOMPARE(setup.notifications.calls().first().summary, QStringLiteral("Download failed"));
        // The notice's body is the same message the row shows.
        QCOMPARE(setup.notifications.calls().first().body, message);
    }

    // Typos in the Network settings: the user reads what yt-dlp refused, in its own words.
    void refusedOptionFails_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");
        // The ending of yt-dlp's own message.
        QTest::addColumn<QString>("error");
        // The exit code the log must show: 2 for the rows yt-dlp refuses while reading its
        // options, 1 for the bad selector.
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
        // Stored before the task is queued and started, so the run takes it up.
        SettingsStore::set(setting, value);
        DownloadTask *task = setup.manager.enqueue(setup.options(QStringLiteral("/video.mp4")));
        setup.manager.start();
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("failed"), downloadTimeoutMs);
        // yt-dlp's own words, ending as the row says.
        const QString shown = task->error().value_or(QString());
        // Compared by ending only, since what comes before it may vary.
        QVERIFY2(shown.endsWith(error), qPrintable(shown));
        QVERIFY(LogManager::read(task->id()).contains(QStringLiteral("\u2014\u2014 exit %1 \u2014\u2014").arg(exit)));
    }

    // A partial file already whole (left by a run that died before renaming it): the server answers
    // its resume with HTTP 416. Debian's yt-dlp sees the file is complete; a current one gives up
    // (stood in for), and the run starts the file over.
    void wholePartialFileCompletes_data()
    {
        // Empty keeps the installed yt-dlp; otherwise this script is installed in its place.
        QTest::addColumn<QByteArray>("ytdlp");
        QTest::newRow("Debian's yt-dlp") << QByteArray();
        // The script reads each "-P" value, taking "temp:…" as the working folder and any other as
        // the output folder; for a ".part" file there it prints the destination line and a 416
        // error and exits 1, while with no ".part" the glob stays literal, the test fails and the
        // real yt-dlp runs.
        QTest::newRow("a yt-dlp that gives up") << QByteArray(
            "#!/bin/sh\n"
            "for arg do [ \"$prev\" = -P ] && case $arg in temp:*) work=${arg#temp:};; *) out=$arg;; esac\n"
            "  prev=$arg; done\n"
            "for part in \"$work\"/*.part; do\n"
            "  [ -e \"$part\" ] || exec /usr/bin/yt-dlp \"$@\"\n"
            "  name=${part##*/}; echo \"MVDEST|0|$out/${name%.part}\"\n"
            "  echo 'ERROR: unable to download video data: HTTP Error 416: Requested Range Not "
            "Satisfiable' >&2\n"
            "  exit 1\n"
            "done\n");
    }
    void wholePartialFileCompletes()
    {
        QFETCH(QByteArray, ytdlp);
        Setup setup;
        // Installed under the same name, so the runner starts the script instead.
        if (!ytdlp.isEmpty())
            setup.env.installScript(QStringLiteral("yt-dlp"), ytdlp);
        const QString file = setup.folder + QStringLiteral("/video [video].mp4");
        DownloadTask *task = setup.manager.enqueue(setup.options(QStringLiteral("/video.mp4")));
        // In the working folder of its options, as its killed run left it.
        const QString part = DownloadRunner::workFolderOf(task->options()) + QStringLiteral("/video [video].mp4.part");
        // A full copy of the video, so the partial file is already whole.
        QVERIFY(QDir().mkpath(QFileInfo(part).path()) && QFile::copy(TestMedia::videoFile(), part));
        setup.manager.start();
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(task), QStringLiteral("completed"), downloadTimeoutMs);
        QCOMPARE(task->outputFiles(), QStringList{file});
        QCOMPARE(streamTypes(file), (QStringList{QStringLiteral("audio"), QStringLiteral("video")}));
        // A resume from past the last byte: for a 100000-byte video the range is "bytes=100000-".
        bool resumedAtTheEnd = false;
        for (const TestHttpServer::Request &request : setup.server.requestsFor(QStringLiteral("/video.mp4")))
            resumedAtTheEnd |= request.headers.value("range") ==
                               "bytes=" + QByteArray::number(QFileInfo(TestMedia::videoFile()).size()) + '-';
        // Only the installed yt-dlp asks from the end; with the script the run starts the file
        // over, which never sends that range.
        QCOMPARE(resumedAtTheEnd, ytdlp.isEmpty());
    }

    // The gate folder of a process killed before it could remove it goes at the next start, and a
    // shell still waiting to open one of its pipes is let go.
    void abandonedGateFolderGoes()
    {
        TestEnvironment env;
        const QString temp = env.root() + QStringLiteral("/tmp");
        // TMPDIR is pointed into the environment and the scope guard puts it back even when a
        // QVERIFY returns early.
        const QByteArray savedTemp = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&savedTemp] { qputenv("TMPDIR", savedTemp); });
        qputenv("TMPDIR", QFile::encodeName(temp));
        // Shaped like a gate folder: the prefix, six characters and a pipe named "1" inside.
        const QString pipe = temp + QStringLiteral("/morvane-AbCdEf/1");
        QVERIFY(QDir().mkpath(QFileInfo(pipe).path()) && ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        QProcess reader;
        // The shell opens the pipe for reading, which blocks until something opens it for writing;
        // "$0" is the pipe's path.
        reader.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read -r _ < \"$0\""), pipe});
        QVERIFY(reader.waitForStarted());
        // Until the kernel holds it waiting for a writer to open the pipe.
        const QString waitsIn = QStringLiteral("/proc/%1/wchan").arg(reader.processId());
        // /proc/PID/wchan names the kernel function the process sleeps in; either word shows it is
        // blocked opening the pipe.
        QTRY_VERIFY(fileBytes(waitsIn).contains("partner") || fileBytes(waitsIn).contains("fifo"));
        // Folders that only share the prefix, or hold more than pipes, are someone else's: they stay.
        const QStringList others{temp + QStringLiteral("/morvane-test.AbCdEf/home"),
                                 temp + QStringLiteral("/morvane-Keep01/notes")};
        for (const QString &other : others)
            QVERIFY(QDir().mkpath(other));

        HistoryStore history;
        // Building the manager is the "next start" that must clean up the abandoned folder.
        DownloadManager manager(&history);
        // The reader ending within 5 s shows its wait on the pipe was ended.
        QVERIFY(reader.waitForFinished(5000));
        for (const QString &other : others)
            QVERIFY(QFileInfo::exists(other));
        const QStringList gates = QDir(temp).entryList({QStringLiteral("morvane-??????")}, QDir::Dirs);
        QCOMPARE(gates.size(), 2); // its own, and the one that holds notes
        // The abandoned folder is gone.
        QVERIFY(!gates.contains(QStringLiteral("morvane-AbCdEf")));
    }

    // One item asked for in many ways, by steps separated by ";":
    //   add KIND PATH [list|subs|embed|bare]  queues PATH as mp4, mkv (video in that container) or
    //       as sound alone in mp3, aac or vorbis; as a playlist, with subtitles beside or in the
    //       video, or without metadata and thumbnail
    //   many N PATH     queues N spellings of PATH at once     limit N    downloads at once
    //   slow PATH       serves PATH slowly                     rate       the rate limit on
    //   got N           waits for task N's first bytes         item N I   waits for its item I
    //   pause|resume|cancel|retry|remove N, clear              the controls
    //   quit            the queue quits and a new one restores it, not started
    //   done            waits until no task is queued or running
    //   tmpl TEXT       the file name template (\s: a blank)   link NAME  NAME links out of the folder
    //   zero|junk NAME  an empty or a broken file under NAME
    // Then the folder (hidden files too, through links), the media transfers (-1: any), the rows'
    // states and what else the row checks: "kept" (what the first "done" found keeps its inode and
    // bytes), "whole" (...or was replaced whole and still has its tags), "same" (...or its bytes),
    // "tagged", "subtitled", "resumed" (a partial was taken up), "outside" (the file landed there).
    void folderAfterTheRuns_data()
    {
        QTest::addColumn<QString>("steps");
        // Expected listing of the download folder, sorted as listing() sorts it.
        QTest::addColumn<QStringList>("files");
        // Expected media transfers; -1 skips the check.
        QTest::addColumn<int>("transfers");
        // The status of each task left, in queue order, joined by blanks; empty when none is left.
        QTest::addColumn<QString>("states");
        QTest::addColumn<QStringList>("checks");
        // The names the default template gives the video and its sound alone.
        const QString mp4 = u"video [video].mp4"_s, mp3 = u"video [video].mp3"_s;
        const QStringList both{mp3, mp4}, none, kept{u"kept"_s};
        const QString two = u"completed completed"_s;
        // One transfer: making the mp3 after the mp4 fetches no media again.
        QTest::newRow("best, then audio")
            << u"add mp4 /video.mp4; done; add mp3 /video.mp4; done"_s << both << 1 << two << kept;
        // Two transfers: the mp3 first leaves nothing the mp4 can be made from.
        QTest::newRow("audio, then best")
            << u"add mp3 /video.mp4; done; add mp4 /video.mp4; done"_s << both << 2 << two << kept;
        // The "?a" and "?b" spellings make two distinct links, so both are queued and run side by
        // side.
        QTest::newRow("best and audio at once")
            << u"limit 2; add mp4 /video.mp4?a; add mp3 /video.mp4?b; done"_s << both << -1 << two << none;
        QTest::newRow("two containers at once")
            << u"limit 2; add mp4 /dash/manifest.mpd?a; add mkv /dash/manifest.mpd?b; done"_s
            << QStringList{u"manifest [manifest].mkv"_s, u"manifest [manifest].mp4"_s} << -1 << two << none;
        const QStringList feed{u"Three Clips/001 - Clip one [c1].mp4"_s,
                               u"Three Clips/002 - Clip «two»： 日本語 [c2].m4a"_s,
                               u"Three Clips/003 - Clip three [c3].mp4"_s};
        // Four transfers: the three feed items and the single video.
        QTest::newRow("a playlist and its item at once")
            << u"limit 2; add mp4 /feed.xml list; add mp4 /video.mp4; done"_s << feed + QStringList{mp4} << 4 << two
            << none;
        // Twenty spellings of the slow video and one more task: 21 completed rows, but only one
        // video file and two transfers.
        QTest::newRow("twenty spellings")
            << u"slow /video.mp4; limit 3; many 20 /video.mp4; add mp4 /audio.m4a; done"_s
            << QStringList{u"audio [audio].m4a"_s, mp4} << 2 << QStringList(21, u"completed"_s).join(u' ') << none;
        // The rate limit keeps the first run slow enough to cancel mid-transfer; the retry must
        // take up its partial file.
        QTest::newRow("cancel, retry") << u"rate; add mp4 /video.mp4; got 0; cancel 0; retry 0; done"_s
                                       << QStringList{mp4} << 2 << u"completed"_s << QStringList{u"resumed"_s};
        QTest::newRow("cancel, clear, again")
            << u"rate; add mp4 /video.mp4; got 0; cancel 0; clear; add mp4 /video.mp4; done"_s << QStringList{mp4} << 2
            << u"completed"_s << QStringList{u"resumed"_s};
        QTest::newRow("cancel, clear, another spelling")
            << u"rate; add mp4 /video.mp4; got 0; cancel 0; clear; add mp4 /video.mp4?share; done"_s << QStringList{mp4}
            << 2 << u"completed"_s << QStringList{u"resumed"_s};
        // Removing the task leaves no row and no file.
        QTest::newRow("remove running") << u"rate; add mp4 /video.mp4; got 0; remove 0; done"_s << none << 1
                                        << QString() << none;
        QTest::newRow("remove paused") << u"rate; add mp4 /video.mp4; got 0; pause 0; remove 0; done"_s << none << 1
                                       << QString() << none;
        // No "done": the restored queue is not started, and removing its task must still clear
        // everything.
        QTest::newRow("remove restored") << u"rate; add mp4 /video.mp4; got 0; quit; remove 0"_s << none << 1
                                         << QString() << none;
        QTest::newRow("remove retried, still queued")
            << u"rate; limit 1; add mp4 /video.mp4; got 0; cancel 0; slow /v2.mp4; add mp4 /v2.mp4; got 1; retry 0; "
               "remove 0; remove 1; done"_s
            << none << 2 << QString() << none;
        // The second run finds the file there and leaves its bytes as they were.
        QTest::newRow("again, nothing new") << u"add mp4 /video.mp4; done; add mp4 /video.mp4; done"_s
                                            << QStringList{mp4} << 1 << two << QStringList{u"same"_s};
        const QString page = u"Clip (1) [page-1]"_s;
        // Subtitles asked for beside the video come as an ".en.srt" file next to it.
        QTest::newRow("again, subtitles") << u"add mp4 /page.html; done; add mp4 /page.html subs; done"_s
                                          << QStringList{page + u".en.srt"_s, page + u".mp4"_s} << 2 << two << none;
        QTest::newRow("again, subtitles in the video")
            << u"add mp4 /page.html; done; add mp4 /page.html embed; done"_s
            << QStringList{page + u".en.vtt"_s, page + u".mp4"_s} << 2 << two << QStringList{u"subtitled"_s};
        // A run without metadata followed by one with it: the file must end up with a title tag.
        QTest::newRow("again, metadata") << u"add mp4 /video.mp4 bare; done; add mp4 /video.mp4; done"_s
                                         << QStringList{mp4} << 1 << two << QStringList{u"tagged"_s};
        for (const QString &format : {u"mp3"_s, u"aac"_s, u"vorbis"_s}) {
            // aac is stored as m4a and vorbis as ogg; mp3 keeps its own name.
            const QString extension = format == u"aac" ? u"m4a"_s : format == u"vorbis" ? u"ogg"_s : format;
            QStringList songs;
            for (const QString &file : feed)
                songs.append(file.section(u'.', 0, -2) + u'.' + extension);
            // The second run may replace each file only whole, and the files must keep their tags.
            QTest::addRow("feed twice in %s", qPrintable(format))
                << u"add %1 /feed.xml list; done; add %1 /feed.xml list; done"_s.arg(format) << songs << -1 << two
                << QStringList{u"whole"_s, u"tagged"_s};
        }
        QStringList single;
        for (const QString &file : feed)
            single.append(file.section(u'/', 1).mid(6));
        single.sort();
        // The feed as a single link, without the playlist folder or numbers; pausing at item 2 and
        // resuming must still give every file, and the second run changes none.
        QTest::newRow("feed as one link, paused at item 2, twice")
            << u"add mp4 /feed.xml; item 0 2; pause 0; resume 0; done; add mp4 /feed.xml; done"_s << single << -1 << two
            << QStringList{u"same"_s};
        // One run with the template, or two when count is above 1.
        const auto templated = [](const QString &text, int count = 1) {
            return u"tmpl %1; add mp4 /video.mp4; done"_s.arg(text) +
                   (count > 1 ? u"; add mp4 /video.mp4; done"_s : QString());
        };
        QTest::newRow("empty template") << templated(QString()) << QStringList{mp4} << 1 << u"completed"_s << none;
        // "\s" stands for a blank in the step text, so this template is two blanks.
        QTest::newRow("blank template") << templated(u"\\s\\s"_s) << QStringList{mp4} << 1 << u"completed"_s << none;
        QTest::newRow("folder template") << templated(u"Clips/"_s) << QStringList{u"Clips/"_s + mp4} << 1
                                         << u"completed"_s << none;
        // A literal ".mp4" in the template must not become ".mp4.mp4", and the second run finds
        // the same file.
        QTest::newRow("literal extension")
            << templated(u"%(title)s - clip.mp4"_s, 2) << QStringList{u"video - clip.mp4"_s} << 1 << two << none;
        // The file lands under "#music" within the download folder.
        QTest::newRow("colon folder") << templated(u":music/%(title)s.%(ext)s"_s) << QStringList{u"#music/video.mp4"_s}
                                      << 1 << u"completed"_s << none;
        // Nothing lands in the download folder; the last checks look for the file under the home
        // folder.
        QTest::newRow("home template") << templated(u"$HOME/Clips/%(title)s.%(ext)s"_s) << none << 1 << u"completed"_s
                                       << QStringList{u"outside"_s};
        // Through the link, the file lands in the folder the link points to, outside the download
        // folder.
        QTest::newRow("linked folder") << u"link Music; "_s + templated(u"Music/%(title)s [%(id)s].%(ext)s"_s, 2)
                                       << QStringList{u"Music/"_s + mp4} << 1 << two << QStringList{u"outside"_s};
        QTest::newRow("folder template, numbered playlist")
            << u"tmpl Clips/; add mp4 /feed.xml list; done"_s
            << QStringList{u"Three Clips/Clips/001 - Clip one [c1].mp4"_s,
                           u"Three Clips/Clips/002 - Clip «two»： 日本語 [c2].m4a"_s,
                           u"Three Clips/Clips/003 - Clip three [c3].mp4"_s}
            << 3 << u"completed"_s << none;
        // A file already under the final name makes the run fail with no transfer, and the file
        // stays.
        QTest::newRow("empty file there")
            << u"zero video [video].mp4; add mp4 /video.mp4; done"_s << QStringList{mp4} << 0 << u"failed"_s << none;
        QTest::newRow("broken file there")
            << u"junk video [video].mp4; add mp4 /video.mp4; done"_s << QStringList{mp4} << 0 << u"failed"_s << none;
    }
    void folderAfterTheRuns()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, files);
        QFETCH(int, transfers);
        QFETCH(QString, states);
        QFETCH(QStringList, checks);
        Setup setup;
        // The feed is served next to the media that Setup serves.
        TestMedia::serveFeed(setup.server);
        setup.server.serveText(u"/page.html"_s,
                               "<html><title>Clip</title><video src=\"/video.mp4\">"
                               "<track kind=\"subtitles\" srclang=\"en\" src=\"/en.vtt\"></video></html>",
                               "text/html");
        setup.server.serveText(u"/en.vtt"_s, "WEBVTT\n\n00:00.000 --> 00:02.000\nHello\n", "text/vtt");
        // Stored so that every add step builds its paths from this folder.
        SettingsStore::set(u"downloadFolder"_s, setup.folder);
        // Created up front so the link, zero and junk steps can write into it before any download.
        QVERIFY(QDir().mkpath(setup.folder));
        // Owns the manager built by the "quit" step; manager always points at the one in use.
        std::unique_ptr<DownloadManager> restored;
        DownloadManager *manager = &setup.manager;
        // QPointer turns a deleted task into null instead of a dangling pointer.
        QList<QPointer<DownloadTask>> tasks;
        // The file's bytes and inode, keyed by the path relative to the folder.
        QHash<QString, std::pair<QByteArray, quint64>> first; // what the first "done" found, by file
        int mostChildren = 0;
        QTimer watch;
        // Every 5 ms, counts the tasks whose child process runs; the highest count is checked
        // against the limit at the end.
        connect(&watch, &QTimer::timeout, &watch, [&] {
            mostChildren = std::max(mostChildren, int(std::count_if(tasks.cbegin(), tasks.cend(), [](const auto &task) {
                                        return task && task->process() && task->process()->isRunning();
                                    })));
        });
        watch.start(5);
        manager->start();
        const auto add = [&](const QString &kind, const QString &path, const QString &how) {
            // Built from the stored settings, so tmpl and the download folder apply; the network
            // settings are taken as they stand when the step runs.
            DownloadOptions options = DownloadRequests::baseOptions(setup.server.url(path).toString(), QString());
            options.network = SettingsStore::networkSnapshot();
            // Any kind other than mp4 or mkv is an audio format.
            options.audioOnly = !QStringList{u"mp4"_s, u"mkv"_s}.contains(kind);
            options.formatSelector = options.audioOnly ? u"ba/b"_s : u"bv*+ba/b"_s;
            (options.audioOnly ? options.audioFormat : options.container) = kind;
            options.subtitles = how == u"subs" || how == u"embed";
            options.embedSubs = how == u"embed";
            // Only "bare" turns both metadata and thumbnail off.
            options.embedMetadata = options.embedThumbnail = how != u"bare";
            if (how == u"list")
                DownloadRequests::applyPlaylist(options, nullptr, {});
            return options;
        };
        for (const QString &step : steps.split(u';')) {
            const QStringList words = step.trimmed().split(u' ');
            // rest is the text after the verb, with each "\s" made a blank again: "tmpl \s\s"
            // gives a template of two blanks.
            const QString verb = words.value(0), rest = step.trimmed().section(u' ', 1).replace(u"\\s"_s, u" "_s);
            // The task the step names by number; a step without one, or past the end, gets
            // whatever value() gives for it, possibly null, and does not use it.
            DownloadTask *task = tasks.value(words.value(1).toInt());
            if (verb == u"add") {
                tasks.append(manager->enqueue(add(words[1], words[2], words.value(3))));
            } else if (verb == u"many") {
                QList<DownloadOptions> requests;
                // Each "?from=N" makes a different link to the same media.
                for (int spelling = 0; spelling < words[1].toInt(); ++spelling)
                    requests.append(add(u"mp4"_s, words[2] + u"?from=%1"_s.arg(spelling), QString()));
                // All queued in one call.
                for (DownloadTask *added : manager->enqueueAll(requests))
                    tasks.append(added);
            } else if (verb == u"limit") {
                SettingsStore::set(u"maxConcurrent"_s, words[1].toInt());
            } else if (verb == u"rate") {
                // A low rate so steps like "got" and "cancel" catch the task mid-transfer.
                SettingsStore::set(u"rateLimit"_s, u"25K"_s);
            } else if (verb == u"slow") {
                TestMedia::serveSlowly(setup.server, words[1], 512, 50);
            } else if (verb == u"tmpl") {
                SettingsStore::set(u"outputTemplate"_s, rest);
            } else if (verb == u"link") {
                QVERIFY(QDir().mkpath(setup.env.root() + u"/Elsewhere"_s));
                // The link sits in the download folder and points into "Elsewhere" under the
                // environment root.
                QVERIFY(QFile::link(setup.env.root() + u"/Elsewhere"_s, setup.folder + u'/' + rest));
            } else if (verb == u"zero" || verb == u"junk") {
                QFile file(setup.folder + u'/' + rest);
                // "zero" writes nothing; "junk" writes a line that is no media.
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write(verb == u"junk" ? "junk\n" : "") >= 0);
            } else if (verb == u"got") {
                QTRY_VERIFY_WITH_TIMEOUT(task->currentBytes() > 0, downloadTimeoutMs);
                // Once bytes are flowing the limit is cleared, so later runs go at full speed.
                SettingsStore::set(u"rateLimit"_s, QString());
            } else if (verb == u"item") {
                QTRY_VERIFY_WITH_TIMEOUT(task->itemIndex() >= words[2].toInt(), downloadTimeoutMs);
            } else if (verb == u"quit") {
                // The queue shuts down and the child must have stopped; a new manager over the
                // same history restores the queue without being started, and the task list is
                // replaced by its tasks.
                manager->prepareForTermination();
                QTRY_VERIFY_WITH_TIMEOUT(!task->process()->isRunning(), downloadTimeoutMs);
                restored = std::make_unique<DownloadManager>(&setup.history);
                manager = restored.get();
                tasks = {manager->tasks().cbegin(), manager->tasks().cend()};
            } else if (verb == u"clear") {
                manager->clearFinished();
            } else if (verb == u"done") {
                // Done means every task is finished, none is active and no task still owns a
                // process.
                QTRY_VERIFY_WITH_TIMEOUT(
                    std::all_of(manager->tasks().cbegin(), manager->tasks().cend(),
                                [](const DownloadTask *each) { return TaskStatuses::isFinished(each->status()); }) &&
                        manager->activeCount() == 0 &&
                        !std::any_of(tasks.cbegin(), tasks.cend(),
                                     [](const auto &each) { return each && each->process(); }),
                    3 * downloadTimeoutMs);
                // Only the first "done" takes the snapshot that the "kept", "same" and "whole"
                // checks compare with.
                if (first.isEmpty()) {
                    for (const QString &file : listing(setup.folder))
                        first.insert(file, {fileBytes(setup.folder + u'/' + file), inode(setup.folder + u'/' + file)});
                }
            } else {
                // Each control verb maps to the manager method it calls with the task.
                static const QHash<QString, void (DownloadManager::*)(DownloadTask *)> controls{
                    {u"pause"_s, &DownloadManager::pause},
                    {u"resume"_s, &DownloadManager::resume},
                    {u"cancel"_s, &DownloadManager::cancel},
                    {u"retry"_s, &DownloadManager::retry},
                    {u"remove"_s, &DownloadManager::remove}};
                QVERIFY2(controls.contains(verb), qPrintable(step));
                (manager->*controls.value(verb))(task);
                // Waits until the child is gone, so the next step sees the task stopped.
                if (verb == u"pause" || verb == u"cancel")
                    QTRY_VERIFY_WITH_TIMEOUT(!task->process(), downloadTimeoutMs);
            }
        }
        QCOMPARE(listing(setup.folder), files);
        if (transfers >= 0)
            QCOMPARE(::transfers(setup.server), transfers);
        QStringList shown;
        for (const DownloadTask *task : manager->tasks())
            shown.append(statusOf(task));
        QCOMPARE(shown.join(u' '), states);
        // Read back from the settings, so the limit set by a "limit" step applies.
        const int limit = int(SettingsStore::integer(u"maxConcurrent"_s));
        QVERIFY2(mostChildren <= limit, qPrintable(QString::number(mostChildren)));
        // What the first runs left: kept as it was, or with its bytes, or at least never rewritten in place.
        for (auto it = first.cbegin(); it != first.cend(); ++it) {
            const QString file = setup.folder + u'/' + it.key();
            const bool sameBytes = fileBytes(file) == it.value().first, sameInode = inode(file) == it.value().second;
            if (checks.contains(u"kept"))
                QVERIFY2(sameBytes && sameInode, qPrintable(it.key()));
            if (checks.contains(u"same"))
                QVERIFY2(sameBytes, qPrintable(it.key()));
            // A file with other bytes must have a new inode: replaced whole by a rename, never
            // rewritten in place.
            if (checks.contains(u"whole"))
                QVERIFY2(sameBytes || !sameInode, qPrintable(it.key()));
        }
        for (const QString &file : files) {
            const QString path = setup.folder + u'/' + file;
            // Failed rows keep the broken file that was there, and subtitle files are not media,
            // so neither is decoded.
            if (!states.contains(u"failed") && !file.contains(u".en."))
                QVERIFY2(decodesWhole(path), qPrintable(file));
            if (checks.contains(u"tagged"))
                QVERIFY2(!titleTag(path).isEmpty(), qPrintable(file));
            // Only the mp4 is checked for a subtitle stream.
            if (checks.contains(u"subtitled") && file.endsWith(u".mp4"))
                QVERIFY(streamTypes(path).contains(u"subtitle"_s));
            if (checks.contains(u"outside"))
                QVERIFY(!QFileInfo(path).canonicalFilePath().startsWith(setup.folder));
        }
        // With nothing in the download folder, the home template's file must be under the home
        // folder.
        if (checks.contains(u"outside") && files.isEmpty())
            QVERIFY(QFileInfo::exists(QDir::homePath() + u"/Clips/video.mp4"_s));
        if (checks.contains(u"resumed"))
            QVERIFY(resumed(setup.server, u"/video.mp4"_s));
    }

    // Five slow downloads, two at a time, through every control.
    void controlsOnRealDownloads()
    {
        Setup setup;
        // Two at a time, and slow enough that each control catches its task mid-transfer.
        SettingsStore::set(QStringLiteral("maxConcurrent"), 2);
        SettingsStore::set(QStringLiteral("rateLimit"), QStringLiteral("25K"));
        QList<DownloadTask *> tasks;
        for (int i = 1; i <= 5; ++i) {
            const QString path = QStringLiteral("/v%1.mp4").arg(i);
            // Five links to the same video, one task each.
            setup.server.serveFile(path, TestMedia::videoFile(), "video/mp4");
            tasks.append(setup.manager.enqueue(setup.options(path)));
        }
        DownloadTask *a = tasks[0], *b = tasks[1], *c = tasks[2], *d = tasks[3], *e = tasks[4];

        // Watch every change: never more than two children, started in list order.
        int mostRunning = 0;
        QStringList started;
        // Counts the tasks whose child runs; called on every stage and progress change, so any
        // moment with three children would be seen.
        const auto countRunning = [&] {
            int running = 0;
            for (const DownloadTask *each : setup.manager.tasks())
                running += each->process() && each->process()->isRunning();
            mostRunning = std::max(mostRunning, running);
        };
        for (DownloadTask *task : tasks) {
            connect(task, &DownloadTask::stageChanged, task, [&, task] {
                // The stage "Starting…" marks each start, recorded by file name in order.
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
        // In the working folder of its options until done.
        const QString partial = DownloadRunner::workFolderOf(a->options()) + QStringLiteral("/v1 [v1].mp4.part");
        // Pausing keeps the partial file with its bytes.
        QVERIFY(QFileInfo(partial).size() > 0);

        QTRY_VERIFY_WITH_TIMEOUT(receiving(b), downloadTimeoutMs);
        setup.manager.cancel(b);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(b), QStringLiteral("cancelled"), downloadTimeoutMs);
        // The cancelled task's row is the first in history.
        QCOMPARE(setup.history.items().first().id, b->id());
        QCOMPARE(TaskStatuses::rawValue(setup.history.items().first().status), QStringLiteral("cancelled"));

        QTRY_VERIFY_WITH_TIMEOUT(receiving(c), downloadTimeoutMs);
        const auto leftOfC = [&] { return workingFiles(setup.folder).filter(QStringLiteral("/v3 [v3].")); };
        // c must have working files before it is removed, so their absence at the end means the
        // removal took them.
        QTRY_VERIFY(!leftOfC().isEmpty());
        const QUuid removedId = c->id();
        setup.manager.remove(c);
        // Removing drops the task from the list at once.
        QCOMPARE(setup.manager.tasks().size(), 4);
        // With a paused, b cancelled and c removed, d runs and e takes the freed slot.
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(e), QStringLiteral("downloading"), downloadTimeoutMs);

        // Both rejoin the queue and start again, after d and e.
        setup.manager.resume(a);
        setup.manager.retry(b);
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(setup.manager.tasks().cbegin(), setup.manager.tasks().cend(),
                        [](const DownloadTask *task) { return task->status() == TaskStatus::Completed; }),
            downloadTimeoutMs);

        QCOMPARE(mostRunning, 2);
        // Every task starts in list order, then a and b start a second time after resume and
        // retry.
        QCOMPARE(started, (QStringList{QStringLiteral("v1.mp4"), QStringLiteral("v2.mp4"), QStringLiteral("v3.mp4"),
                                       QStringLiteral("v4.mp4"), QStringLiteral("v5.mp4"), QStringLiteral("v1.mp4"),
                                       QStringLiteral("v2.mp4")}));
        // The resumed and the retried download each continued where they stopped; the removed one
        // took its working files with it.
        for (const QString &path : {QStringLiteral("/v1.mp4"), QStringLiteral("/v2.mp4")})
            QVERIFY2(resumed(setup.server, path), qPrintable(path));
        QCOMPARE(workingFiles(setup.folder), QStringList());
        // The size reported for the resumed task matches its final file.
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
        // The ids in the saved queue file, in order; a missing or unreadable file gives none.
        const auto savedIds = [] {
            QList<QUuid> ids;
            for (const TaskRecord &record : TestDownloads::readQueueFile().value_or(QList<TaskRecord>()))
                ids.append(record.id);
            return ids;
        };
        // Retried, since saving may happen after the moves return.
        QTRY_COMPARE(savedIds(), ids);
    }
};

// Runs the tests with a non-GUI application object, whose event loop the QTRY waits and the
// processes' signals need.
QTEST_GUILESS_MAIN(TestDownloadRun)
#include "tst_downloadrun.moc"
