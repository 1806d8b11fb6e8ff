/*
 * Makes small media files with the ffmpeg found on PATH inside one temporary folder that lasts for
 * the test process, and registers them as routes on a TestHttpServer. generate() skips ffmpeg when
 * the output already exists, so each file is made once however often its getter is called.
 * audioFile() and dashFolder() call videoFile() first because they remux its streams. rssFeed()
 * builds feed text from the server's base URL, and serveFeed() points its enclosures at paths that
 * serve() registers, so those answer 404 unless serve() was called too.
 */
#include "TestMedia.h"

#include "TestHttpServer.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace TestMedia {

namespace {

QString mediaFolder()
{
    // Created on the first call and removed when the process exits, so every file made here shares
    // one folder.
    static QTemporaryDir folder;
    return folder.path();
}

// Runs ffmpeg with `arguments` once per output file and returns that file's path.
QString generate(const QString &output, const QStringList &arguments)
{
    const QString path = mediaFolder() + QLatin1Char('/') + output;
    // The file name alone is the cache key: a second call with the same name returns at once,
    // whatever arguments it passes.
    if (QFile::exists(path))
        return path;
    // Needed for names with a subfolder, such as "dash/manifest.mpd".
    QDir().mkpath(QFileInfo(path).path());
    QProcess ffmpeg;
    QStringList all{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                    QStringLiteral("-y")};
    all << arguments << path;
    ffmpeg.start(QStringLiteral("ffmpeg"), all);
    // A timeout after 60 s or a nonzero exit aborts the whole test process through qFatal, quoting
    // ffmpeg's error output, rather than returning a missing file.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        qFatal("ffmpeg could not make %s: %s", qPrintable(output), ffmpeg.readAllStandardError().constData());
    return path;
}

} // namespace

QString videoFile()
{
    return generate(QStringLiteral("video.mp4"),
                    {QStringLiteral("-f"),       QStringLiteral("lavfi"),
                     QStringLiteral("-i"),       QStringLiteral("testsrc=size=640x480:rate=25"),
                     QStringLiteral("-f"),       QStringLiteral("lavfi"),
                     QStringLiteral("-i"),       QStringLiteral("sine=frequency=440:sample_rate=44100"),
                     QStringLiteral("-t"),       QStringLiteral("3"),
                     QStringLiteral("-c:v"),     QStringLiteral("libx264"),
                     QStringLiteral("-preset"),  QStringLiteral("ultrafast"),
                     QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                     QStringLiteral("-c:a"),     QStringLiteral("aac"),
                     QStringLiteral("-b:a"),     QStringLiteral("64k"),
                     QStringLiteral("-shortest")});
}

QString audioFile()
{
    // -vn drops the picture and "copy" keeps the AAC stream as is, so the sound matches the
    // video's.
    return generate(QStringLiteral("audio.m4a"), {QStringLiteral("-i"), videoFile(), QStringLiteral("-vn"),
                                                  QStringLiteral("-c:a"), QStringLiteral("copy")});
}

QString dashFolder()
{
    // One-second segments of the 3 s video give several chunk files per stream; ffmpeg fills in
    // the representation id and number in each name.
    const QString manifest =
        generate(QStringLiteral("dash/manifest.mpd"),
                 {QStringLiteral("-i"), videoFile(), QStringLiteral("-map"), QStringLiteral("0:v"),
                  QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-c"), QStringLiteral("copy"),
                  QStringLiteral("-f"), QStringLiteral("dash"), QStringLiteral("-seg_duration"), QStringLiteral("1"),
                  QStringLiteral("-init_seg_name"), QStringLiteral("init-$RepresentationID$.m4s"),
                  QStringLiteral("-media_seg_name"), QStringLiteral("chunk-$RepresentationID$-$Number%05d$.m4s")});
    return QFileInfo(manifest).path();
}

QString songFile(const QString &extension)
{
    QStringList arguments{QStringLiteral("-f"),  QStringLiteral("lavfi"),
                          QStringLiteral("-i"),  QStringLiteral("sine=frequency=440:sample_rate=44100:duration=12"),
                          QStringLiteral("-ac"), QStringLiteral("2")};
    // Only mp3 gets a bitrate; for other extensions ffmpeg picks the format from the file name and
    // uses its defaults.
    if (extension == QStringLiteral("mp3"))
        arguments << QStringLiteral("-b:a") << QStringLiteral("192k");
    // Each extension is a separate cache entry, so "mp3" and "wav" are made once each.
    return generate(QStringLiteral("song.") + extension, arguments);
}

QString longSongFile()
{
    return generate(QStringLiteral("long.mp3"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                 QStringLiteral("sine=frequency=440:sample_rate=22050:duration=120"),
                                                 QStringLiteral("-b:a"), QStringLiteral("32k")});
}

void serve(TestHttpServer &server)
{
    server.serveFile(QStringLiteral("/video.mp4"), videoFile(), "video/mp4");
    server.serveFile(QStringLiteral("/audio.m4a"), audioFile(), "audio/mp4");
    const QDir dash(dashFolder());
    // Every file in the folder is registered, so each segment ffmpeg wrote answers under "/dash/"
    // with its own name.
    for (const QString &name : dash.entryList(QDir::Files)) {
        const QByteArray type = name.endsWith(QStringLiteral(".mpd")) ? "application/dash+xml" : "video/iso.segment";
        server.serveFile(QStringLiteral("/dash/") + name, dash.filePath(name), type);
    }
}

void serveSlowly(TestHttpServer &server, const QString &path, int dripBytes, int intervalMs)
{
    TestHttpServer::Route slow;
    // The whole video is dripped while Content-Length still announces its full size, so the client
    // sees a transfer with a known end that is still running.
    slow.filePath = videoFile();
    slow.headers = {{"Content-Type", "video/mp4"}};
    slow.dripBytes = dripBytes;
    slow.dripIntervalMs = intervalMs;
    server.serve(path, slow);
}

QByteArray rssFeed(const TestHttpServer &server, const QString &title, const QList<FeedItem> &items)
{
    // toHtmlEscaped() replaces &, <, > and quotes, so titles and guids cannot break the markup;
    // other characters pass through as UTF-8.
    const auto escaped = [](const QString &text) { return text.toHtmlEscaped().toUtf8(); };
    QByteArray feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>" +
                      escaped(title) + "</title><link>" + server.base().toUtf8() +
                      "/</link><description>Test feed</description>\n";
    for (const FeedItem &item : items) {
        // The same absolute URL serves as both the item's link and its enclosure, whose length is
        // always written as 1.
        const QByteArray url = escaped(server.base() + item.path);
        feed += "<item><title>" + escaped(item.title) + "</title><link>" + url + "</link><guid>" + escaped(item.guid) +
                "</guid><enclosure url=\"" + url + "\" type=\"" + escaped(item.type) + "\" length=\"1\"/></item>\n";
    }
    return feed + "</channel></rss>\n";
}

void serveFeed(TestHttpServer &server)
{
    // Only the second item overrides the type with "audio/mp4"; the others keep the default
    // "video/mp4".
    const QList<FeedItem> items{{QStringLiteral("Clip one"), QStringLiteral("/video.mp4"), QStringLiteral("c1")},
                                {QStringLiteral("Clip «two»: 日本語"), QStringLiteral("/audio.m4a"),
                                 QStringLiteral("c2"), QStringLiteral("audio/mp4")},
                                {QStringLiteral("Clip three"), QStringLiteral("/video.mp4"), QStringLiteral("c3")}};
    server.serveText(QStringLiteral("/feed.xml"), rssFeed(server, QStringLiteral("Three Clips"), items),
                     "application/rss+xml");
}

} // namespace TestMedia
