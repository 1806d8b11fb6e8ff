/*
 * Pins down the argument lists YTDLPManager builds for yt-dlp, comparing them whole, so order is
 * part of what is checked. A download list has several parts in order: base arguments (six fixed
 * ones, then network options), three progress switches and the marker templates. Then come the
 * request's own options from "--retries" on, ending with "--" and the link. Info lists share the
 * same base. Data-driven cases are each a Change applied to one default request. splitArguments,
 * the shell-like parser for free-text extra arguments, is tested on its own.
 */
#include "TestEnvironment.h"
#include "TestRequests.h"
#include "core/AppPaths.h"
#include "core/SettingsStore.h"
#include "core/YTDLPManager.h"

#include <QFile>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Builds a QStringList from UTF-8 literals, so expected lists, including non-ASCII ones, read as
// plain text.
QStringList list(std::initializer_list<const char *> items)
{
    QStringList result;
    for (const char *item : items)
        result << QString::fromUtf8(item);
    return result;
}

DownloadOptions defaultRequest()
{
    return TestRequests::defaultRequest(QStringLiteral("https://example.com/watch?v=abc"),
                                        QStringLiteral("/home/u/Downloads"));
}

QStringList fixedBase()
{
    // Every list opens with these six: user config files are ignored, colours are off, and ffmpeg
    // and the cache are found in the application's own Tools and Cache/yt-dlp folders.
    return {QStringLiteral("--ignore-config"),   QStringLiteral("--no-colors"),
            QStringLiteral("--ffmpeg-location"), AppPaths::sub(QStringLiteral("Tools")),
            QStringLiteral("--cache-dir"),       AppPaths::sub(QStringLiteral("Cache/yt-dlp"))};
}

// Each template makes yt-dlp print a line that starts with a marker and splits fields by "|".
// MVPROG gives downloaded and total bytes, the estimate, speed, eta and file name. MVPP gives a
// postprocessor and its status. MVITEM gives the playlist position and count (1 when absent) and
// the title before each download. MVDEST gives the format id and file name, and MVFILE the final
// path after moving. --print alone would make yt-dlp simulate, so --no-simulate keeps the download
// real.
const QStringList markerTemplates = list({
    "--progress-template",
    "download:MVPROG|%(progress.downloaded_bytes)s|%(progress.total_bytes)s|%(progress.total_bytes_estimate)"
    "s|"
    "%(progress.speed)s|%(progress.eta)s|%(progress.filename)s",
    "--progress-template",
    "postprocess:MVPP|%(progress.postprocessor)s|%(progress.status)s",
    "--print",
    "before_dl:MVITEM|%(playlist_index|1)s|%(playlist_count|1)s|%(title)s",
    "--print",
    "before_dl:MVDEST|%(format_id)s|%(_filename)s",
    "--print",
    "after_move:MVFILE|%(filepath)s",
    "--no-simulate",
});

using Change = std::function<void(DownloadOptions &)>;

} // namespace

// Lets a Change travel in a QTest data column.
Q_DECLARE_METATYPE(Change)

class TestYTDLPArguments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultRequest()
    {
        TestEnvironment env;
        // The default request produces several parts in order. Remote components are on, as the
        // settings leave them, with a 30 second socket timeout. There are ten retries for files
        // and fragments, four fragments at once, and mp4 as the merge container. Then come the
        // naming options, metadata and thumbnail embedding with thumbnails converted to jpg, and
        // no playlist.
        const QStringList expected = fixedBase() +
                                     list({"--remote-components", "ejs:github", "--socket-timeout", "30", "--newline",
                                           "--progress", "--continue"}) +
                                     markerTemplates +
                                     list({"--retries",
                                           "10",
                                           "--fragment-retries",
                                           "10",
                                           "--concurrent-fragments",
                                           "4",
                                           "--merge-output-format",
                                           "mp4",
                                           "--parse-metadata",
                                           "%(title)S/%(id)S:(?P<mv_title>[^/]*)/(?P<mv_id>[^/]*)",
                                           "-P",
                                           "/home/u/Downloads",
                                           "-o",
                                           "%(mv_title,title).96B [%(mv_id,id).64B].%(ext)s",
                                           "--windows-filenames",
                                           "--no-playlist",
                                           "--embed-metadata",
                                           "--embed-thumbnail",
                                           "--convert-thumbnails",
                                           "jpg",
                                           "--",
                                           "https://example.com/watch?v=abc"});
        // The leading :: picks the helper from the anonymous namespace, because this slot of the
        // same name hides it inside the class.
        QCOMPARE(YTDLPManager::downloadArguments(::defaultRequest()), expected);
    }

    // A run of the queue: yt-dlp waits at the gate before each item and works in the working
    // folder; a run of sound alone keeps its source and then clears it from the working folder.
    void runFiles()
    {
        TestEnvironment env;
        DownloadOptions options = ::defaultRequest();
        // The second argument holds the gate file and the working folder.
        const QStringList video = YTDLPManager::downloadArguments(options, {u"/g/1"_s, u"/w/ab"_s});
        // Before each item a shell reads one line from the gate file, so the item cannot start
        // until a line can be read. The {} that yt-dlp fills in sits after #, where the shell
        // ignores it.
        QCOMPARE(video.mid(video.indexOf(u"--exec"_s), 2), list({"--exec", "before_dl:read -r _ < '/g/1' # {}"}));
        // The final folder comes first and the working folder follows as yt-dlp's temp path, both
        // before -o.
        QCOMPARE(video.mid(video.indexOf(u"-P"_s), 5), list({"-P", "/home/u/Downloads", "-P", "temp:/w/ab", "-o"}));
        QVERIFY(!video.contains(u"--keep-video"_s));
        options.audioOnly = true;
        const QStringList audio = YTDLPManager::downloadArguments(options, {QString(), u"/w/ab"_s});
        // With sound only, --keep-video keeps the downloaded source. A post-process --exec follows
        // that quotes the file name with %(...)q and strips the download folder from its front to
        // get a path relative to it.
        QCOMPARE(audio.mid(audio.indexOf(u"--keep-video"_s), 2), list({"--keep-video", "--exec"}));
        QVERIFY(audio.at(audio.indexOf(u"--keep-video"_s) + 2)
                    .startsWith(u"post_process:s=%(_filename)q; r=${s#'/home/u/Downloads'/}"));
    }

    // Everything from "--retries" on, for requests that differ from the default one.
    void downloadOptions_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("tail");
        // The default retry block and the default naming block, shared by most rows.
        const QStringList retries =
            list({"--retries", "10", "--fragment-retries", "10", "--concurrent-fragments", "4"});
        const QStringList output =
            list({"--parse-metadata", "%(title)S/%(id)S:(?P<mv_title>[^/]*)/(?P<mv_id>[^/]*)", "-P",
                  "/home/u/Downloads", "-o", "%(mv_title,title).96B [%(mv_id,id).64B].%(ext)s", "--windows-filenames"});
        const QStringList link = list({"--", "https://example.com/watch?v=abc"});
        // Embedding is on in the default request; most rows switch it off so their tails show only
        // the options under test.
        const auto plain = [](DownloadOptions &o) {
            o.embedMetadata = false;
            o.embedThumbnail = false;
        };

        QTest::newRow("selector, sort, rate, retries")
            << Change([&](DownloadOptions &o) {
                   plain(o);
                   o.formatSelector = QStringLiteral("bv*+ba/b");
                   o.formatSort = QStringLiteral("res:1080");
                   o.network.rateLimit = QStringLiteral("300K");
                   o.network.retries = 3;
                   o.network.fragments = 1;
               })
            << list({"--retries", "3", "--fragment-retries", "3", "--concurrent-fragments", "1", "--limit-rate", "300K",
                     "-f", "bv*+ba/b", "-S", "res:1080", "--merge-output-format", "mp4"}) +
                   output + list({"--no-playlist"}) + link;
        // An empty selector or sort adds nothing, rather than an empty -f or -S.
        QTest::newRow("empty selector and sort are left out") << Change([&](DownloadOptions &o) {
            plain(o);
            o.formatSelector = QString();
            o.formatSort = QString();
        }) << retries + list({"--merge-output-format", "mp4"}) + output + list({"--no-playlist"}) + link;
        // With no container there is no --merge-output-format.
        QTest::newRow("no container") << Change([&](DownloadOptions &o) {
            plain(o);
            o.container.clear();
        }) << retries + output + list({"--no-playlist"}) + link;
        QTest::newRow("audio only, subtitles to embed become srt")
            << Change([](DownloadOptions &o) {
                   o.formatSelector = QStringLiteral("ba/b");
                   o.audioOnly = true;
                   o.subtitles = true;
                   o.embedSubs = true;
                   o.autoSubs = true;
               })
            << retries + list({"-f", "ba/b", "-x", "--audio-format", "mp3", "--audio-quality", "0"}) + output +
                   list({"--no-playlist", "--embed-metadata", "--embed-thumbnail", "--convert-thumbnails", "jpg",
                         "--write-subs", "--sub-langs", "en.*", "--write-auto-subs", "--convert-subs", "srt"}) +
                   link;
        QTest::newRow("video with embedded subtitles, empty languages")
            << Change([&](DownloadOptions &o) {
                   plain(o);
                   o.subtitles = true;
                   o.embedSubs = true;
                   o.subLangs.clear();
               })
            << retries + list({"--merge-output-format", "mp4"}) + output +
                   list({"--no-playlist", "--write-subs", "--sub-langs", "en.*", "--embed-subs"}) + link;
        QTest::newRow("subtitles kept beside the video")
            << Change([&](DownloadOptions &o) {
                   plain(o);
                   o.subtitles = true;
                   o.subLangs = QStringLiteral("de,fr");
               })
            << retries + list({"--merge-output-format", "mp4"}) + output +
                   list({"--no-playlist", "--write-subs", "--sub-langs", "de,fr", "--convert-subs", "srt"}) + link;
        // autoSubs and embedSubs add nothing while subtitles is off.
        QTest::newRow("automatic captions and embedding need subtitles on") << Change([&](DownloadOptions &o) {
            plain(o);
            o.autoSubs = true;
            o.embedSubs = true;
        }) << retries + list({"--merge-output-format", "mp4"}) + output + list({"--no-playlist"}) + link;
        // A playlist turns --no-playlist into --yes-playlist, and the item ranges pass through
        // unchanged.
        QTest::newRow("playlist with items") << Change([&](DownloadOptions &o) {
            plain(o);
            o.isPlaylist = true;
            o.playlistItems = QStringLiteral("1-3,7");
        })
                                             << retries + list({"--merge-output-format", "mp4"}) + output +
                                                    list({"--yes-playlist", "--playlist-items", "1-3,7"}) + link;
        // Empty items leave out --playlist-items.
        QTest::newRow("playlist with empty items") << Change([&](DownloadOptions &o) {
            plain(o);
            o.isPlaylist = true;
            o.playlistItems = QString();
        }) << retries + list({"--merge-output-format", "mp4"}) + output + list({"--yes-playlist"}) + link;
        QTest::newRow("extra arguments come last, before the link")
            << Change([&](DownloadOptions &o) {
                   plain(o);
                   o.network.extraArgs = QStringLiteral(" --retries 2  --sleep-interval 'one two' ");
                   o.url = QStringLiteral("-looks-like-an-option");
               })
            << retries + list({"--merge-output-format", "mp4"}) + output +
                   list({"--no-playlist", "--retries", "2", "--sleep-interval", "one two", "--",
                         "-looks-like-an-option"});

        // Text fields of templates are cut by bytes once made fit for a name, so names keep their
        // ids; yt-dlp's cut by characters only guards templates with other text fields.
        const auto templated = [&](const char *name, const char *given, const char *fitted, const char *bounded,
                                   bool trimmed) {
            // Each row changes only the output template. The expected tail pairs two things: a
            // --parse-metadata that copies each recognised field, made fit for a file name by
            // %(...)S, into an mv_ field, and an -o that cuts those fields by bytes.
            QTest::newRow(name) << Change([=](DownloadOptions &o) {
                plain(o);
                o.outputTemplate = QString::fromUtf8(given);
            })
                                << retries +
                                       list({"--merge-output-format", "mp4", "--parse-metadata", fitted, "-P",
                                             "/home/u/Downloads", "-o", bounded, "--windows-filenames"}) +
                                       (trimmed ? list({"--trim-filenames", "50"}) : QStringList()) +
                                       list({"--no-playlist"}) + link;
        };
        // Artist gets 40 bytes, title 96 and id 64. The original fields stay as fallbacks after
        // each mv_ name, and the fields are parsed in the order title, id, then the rest.
        templated("song", "%(artist,uploader)s - %(title)s [%(id)s].%(ext)s",
                  "%(title)S/%(id)S/%(artist,uploader)S:(?P<mv_title>[^/]*)/(?P<mv_id>[^/]*)/(?P<mv_artist>[^/]*)",
                  "%(mv_artist,artist,uploader).40B - %(mv_title,title).96B [%(mv_id,id).64B].%(ext)s", false);
        // A request stored with a template that names nothing gets the default name.
        const char *fittedDefault = "%(title)S/%(id)S:(?P<mv_title>[^/]*)/(?P<mv_id>[^/]*)";
        // A template that is empty gets the default name; the next row shows a blank one does too.
        templated("empty", "", fittedDefault, "%(mv_title,title).96B [%(mv_id,id).64B].%(ext)s", false);
        templated("blank", " ", fittedDefault, "%(mv_title,title).96B [%(mv_id,id).64B].%(ext)s", false);
        // A leading folder is kept, with the default name placed inside it.
        templated("a folder alone", "Clips/", fittedDefault, "Clips/%(mv_title,title).96B [%(mv_id,id).64B].%(ext)s",
                  false);
        // Only title is recognised here, so the uploader folder and the year keep their own form
        // and only title is bounded. Because other text fields remain, --trim-filenames 50 is
        // added.
        templated("other text", "%(uploader)s/%(upload_date>%Y)s %(title)s.%(ext)s", "%(title)S:(?P<mv_title>[^/]*)",
                  "%(uploader)s/%(upload_date>%Y)s %(mv_title,title).96B.%(ext)s", true);
    }

    void downloadOptions()
    {
        QFETCH(Change, change);
        QFETCH(QStringList, tail);
        TestEnvironment env;
        DownloadOptions options = ::defaultRequest();
        change(options);
        const QStringList args = YTDLPManager::downloadArguments(options);
        const qsizetype start = args.indexOf(QStringLiteral("--retries"));
        QVERIFY(start > 0);
        // Everything before --retries must equal the base arguments for the request's network
        // options, the three progress switches and the markers; the tail is compared on its own.
        QCOMPARE(args.mid(0, start), YTDLPManager::baseArguments(options.network) +
                                         list({"--newline", "--progress", "--continue"}) + markerTemplates);
        QCOMPARE(args.mid(start), tail);
    }

    void baseArguments_data()
    {
        QTest::addColumn<Change>("change");
        // Remote components follow the remoteEJS setting, which is written before the arguments
        // are built.
        QTest::addColumn<bool>("remoteEJS");
        QTest::addColumn<QStringList>("tail"); // after the six fixed arguments
        QTest::newRow("defaults") << Change([](DownloadOptions &) {}) << true
                                  << list({"--remote-components", "ejs:github", "--socket-timeout", "30"});
        QTest::newRow("remote components off, timeout 0")
            << Change([](DownloadOptions &o) { o.network.timeout = 0; }) << false << QStringList();
        QTest::newRow("empty cookies browser is like none")
            << Change([](DownloadOptions &o) { o.network.cookiesBrowser.clear(); }) << false
            << list({"--socket-timeout", "30"});
        QTest::newRow("network values passed as stored")
            << Change([](DownloadOptions &o) {
                   o.network.cookiesBrowser = QStringLiteral("firefox");
                   o.network.userAgent = QStringLiteral(" Agent/1.0 ");
                   o.network.proxy = QStringLiteral("socks5://127.0.0.1:9050");
                   o.network.timeout = 1;
                   o.network.rateLimit = QStringLiteral("1M"); // download-only
                   o.network.extraArgs = QStringLiteral("--no-part");
               })
            << false
            << list({"--cookies-from-browser", "firefox", "--user-agent", " Agent/1.0 ", "--proxy",
                     "socks5://127.0.0.1:9050", "--socket-timeout", "1"});
    }

    void baseArguments()
    {
        QFETCH(Change, change);
        QFETCH(bool, remoteEJS);
        QFETCH(QStringList, tail);
        TestEnvironment env;
        SettingsStore::set(QStringLiteral("remoteEJS"), remoteEJS);
        DownloadOptions options = ::defaultRequest();
        change(options);
        QCOMPARE(YTDLPManager::baseArguments(options.network), fixedBase() + tail);
    }

    void denoOnlyWhenExecutable()
    {
        TestEnvironment env;
        // With remoteEJS off, the remote components stay out of both compared lists.
        SettingsStore::set(QStringLiteral("remoteEJS"), false);
        const NetworkOptions net;
        const QString deno = env.toolsDir() + QStringLiteral("/deno");
        QFile file(deno);
        // An empty file that is not executable must not be offered as a runtime.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(YTDLPManager::baseArguments(net), fixedBase() + list({"--socket-timeout", "30"}));
        env.installScript(QStringLiteral("deno"), "#!/bin/sh\n");
        const QStringList runtime{QStringLiteral("--js-runtimes"), QStringLiteral("deno:") + deno};
        // After installScript puts a script at that path, --js-runtimes with the full path appears
        // after the fixed six and before the timeout.
        QCOMPARE(YTDLPManager::baseArguments(net), fixedBase() + runtime + list({"--socket-timeout", "30"}));
    }

    void infoArguments()
    {
        TestEnvironment env;
        NetworkOptions net;
        net.proxy = QStringLiteral("http://127.0.0.1:1");
        // Info lists share the base, then ask for a single JSON dump with playlist entries left
        // unresolved and warnings off; the link again follows "--".
        QCOMPARE(YTDLPManager::infoArguments(QStringLiteral("https://a.b/c"), net),
                 YTDLPManager::baseArguments(net) +
                     list({"-J", "--flat-playlist", "--no-warnings", "--", "https://a.b/c"}));
    }

    void splitArguments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("words, quotes and escapes") << QStringLiteral("  -N 8   --foo 'a b' \"c\\\"d\" e\\ f '' ")
                                                   << list({"-N", "8", "--foo", "a b", "c\"d", "e f", ""});
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("blanks only") << QStringLiteral("  \t \n ") << QStringList();
        // Inside single quotes a backslash is literal, so the quote after it closes the string,
        // and the s joins the same word.
        QTest::newRow("backslash literal in single quotes") << QStringLiteral("'it\\'s") << list({"it\\s"});
        // A backslash with nothing after it is dropped; the next row shows that alone it still
        // opens an empty argument.
        QTest::newRow("trailing backslash dropped") << QStringLiteral("abc\\") << list({"abc"});
        QTest::newRow("lone backslash begins an empty argument") << QStringLiteral("\\") << list({""});
        QTest::newRow("escaped backslash and quote") << QStringLiteral("a\\\\b \\'x") << list({"a\\b", "'x"});
        QTest::newRow("escapes inside double quotes") << QStringLiteral("\"a\\\\b\\ c\"") << list({"a\\b c"});
        // Quoted and bare parts with no blank between them form one argument.
        QTest::newRow("adjacent quoted parts join") << QStringLiteral("--x='1 2'\"3\"4") << list({"--x=1 234"});
        // An unclosed quote is not an error; it runs to the end of the text.
        QTest::newRow("unclosed quote runs to the end") << QStringLiteral("-o \"a b") << list({"-o", "a b"});
        QTest::newRow("quote of the other kind is literal")
            << QStringLiteral("\"it's\" 'say \"hi\"'") << list({"it's", "say \"hi\""});
        QTest::newRow("line breaks and tabs separate") << QStringLiteral("a\nb\r\nc\td") << list({"a", "b", "c", "d"});
        QTest::newRow("unicode whitespace separates")
            << QStringLiteral("a\u00a0b\u3000c\u2028d") << list({"a", "b", "c", "d"});
        QTest::newRow("escaped blank is kept") << QStringLiteral("\\ ") << list({" "});
        QTest::newRow("non-ASCII words") << QStringLiteral("--title 日本語 😀x") << list({"--title", "日本語", "😀x"});
    }

    void splitArguments()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, arguments);
        QCOMPARE(YTDLPManager::splitArguments(text), arguments);
    }
};

QTEST_GUILESS_MAIN(TestYTDLPArguments)
#include "tst_ytdlparguments.moc"
