/*
 * Tests how DownloadRequests turns a link, the stored settings and a format choice into a
 * DownloadOptions value. baseOptions reads the folder, output template and format defaults from
 * SettingsStore at each call. apply then lays a format selection, a preset and the current format
 * and network settings over it, and applyPlaylist rewrites the template for playlists and narrows
 * the items. fetched and quick build whole requests from fetched media or from bare links.
 * initTestCase registers the SettingsStore defaults once, and every test opens a TestEnvironment
 * before it touches settings, so the defaults compared here hold in each test.
 */
#include "TestEnvironment.h"
#include "coordinator/DownloadRequests.h"
#include "core/SettingsStore.h"
#include "engine/MediaInfo.h"

#include <QDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The template expected whenever no usable template is stored; the playlist templates put their
// prefix in front of it.
const QString plainTemplate = u"%(title)s [%(id)s].%(ext)s"_s;
// The format selector expected for Best Quality, and also for Advanced and for "auto" formats on
// fetched media.
const QString best = u"bv*+ba/b"_s;
// The sort that quick requests carry for every preset but Audio Only.
const QString compatibleSort = u"res,vcodec:h264,acodec:aac"_s;
const QString pageLink = u"https://a.example/x"_s;

// Builds a playlist whose entries are numbered from 1 to count, so playlistOf(5) has ids 1 to 5;
// the chosen sets in playlistItems are read against these ids.
MediaInfo playlistOf(int count)
{
    MediaInfo info;
    info.title = u"A list"_s;
    info.isPlaylist = true;
    for (int id = 1; id <= count; ++id)
        info.entries.append(PlaylistEntry{id, u"Entry %1"_s.arg(id), std::nullopt, std::nullopt});
    return info;
}

} // namespace

class TestDownloadRequests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Must run before any test reads a setting, or the default values compared in baseValues would
    // not be there.
    void initTestCase() { SettingsStore::registerDefaults(); }

    void baseValues()
    {
        TestEnvironment env;
        DownloadOptions expected;
        expected.url = pageLink;
        expected.title = u"T"_s;
        expected.audioFormat = u"mp3"_s;
        expected.container = u"mp4"_s;
        expected.folder = SettingsStore::string(u"downloadFolder"_s);
        expected.outputTemplate = plainTemplate;
        expected.embedThumbnail = true;
        expected.embedMetadata = true;
        expected.subLangs = u"en.*"_s;
        expected.presetName = u"Best Quality"_s;
        // Keeps the comparison from passing trivially: an empty default folder would match an
        // empty result without showing that the setting was read.
        QVERIFY(!expected.folder.isEmpty());
        // Compares the whole struct, so every field not set above must keep DownloadOptions' own
        // default.
        QCOMPARE(DownloadRequests::baseOptions(pageLink, u"T"_s), expected);
    }

    // The settings a request starts from are read at each call, stored values winning.
    void baseReadsFolderAndTemplate()
    {
        TestEnvironment env;
        SettingsStore::set(u"downloadFolder"_s, u"/srv/media"_s);
        SettingsStore::set(u"outputTemplate"_s, u"%(id)s.%(ext)s"_s);
        // baseOptions leaves the network settings at their defaults; only apply copies them in, so
        // retries still reads the default of 10 below.
        SettingsStore::set(u"retries"_s, 3); // network settings wait for apply()
        const DownloadOptions options = DownloadRequests::baseOptions(pageLink, QString());
        QCOMPARE(options.folder, u"/srv/media"_s);
        QCOMPARE(options.outputTemplate, u"%(id)s.%(ext)s"_s);
        QCOMPARE(options.network.retries, 10);

        // A folder the user emptied stays empty (the download's preflight reports it).
        SettingsStore::set(u"downloadFolder"_s, QString());
        // No fallback to the default folder: the empty string is taken as it is stored.
        QCOMPARE(DownloadRequests::baseOptions(pageLink, QString()).folder, QString());
    }

    void templateWithAFolder_data()
    {
        // Each row stores a template and expects the folder that the template's leading path
        // resolves to, plus what is left of the template after that folder is split off.
        QTest::addColumn<QString>("outputTemplate");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("placed"); // "~" in the folder stands for the home folder
        const QString name = u"%(uploader)s/%(id)s.%(ext)s"_s;
        // An absolute leading folder becomes the request's folder, and only the part with fields
        // stays in the template.
        QTest::newRow("absolute") << u"/srv/v/"_s + name << u"/srv/v"_s << name;
        QTest::newRow("home") << u"~/Videos/"_s + name << u"~/Videos"_s << name;
        QTest::newRow("variable") << u"$HOME/Videos/"_s + name << u"~/Videos"_s << name;
        QTest::newRow("braced variable") << u"${HOME}/x/"_s + name << u"~/x"_s << name;
        QTest::newRow("variable not set") << u"/a/$MORVANE_UNSET/"_s + name << u"/a/$MORVANE_UNSET"_s << name;
        // A relative path resolves against the download folder: /srv/media/../v is /srv/v.
        QTest::newRow("out of the folder") << u"../v/"_s + name << u"/srv/v"_s << name;
        // A plain sub-folder stays inside the download folder, so it remains part of the template.
        QTest::newRow("sub-folder") << u"v/"_s + name << u"/srv/media"_s << u"v/"_s + name;
        QTest::newRow("no folder") << name << u"/srv/media"_s << name;
        // Read as yt-dlp reads them: a folder a field's folder undoes, variables of the child's
        // environment only.
        QTest::newRow("undone by \"..\"")
            << u"%(uploader)s/../../v/%(id)s.%(ext)s"_s << u"/srv/v"_s << u"%(id)s.%(ext)s"_s;
        // In the row above, /srv/media/<uploader>/../../v resolves to /srv/v, leaving only the
        // file name. Here TMPDIR resolves to the temp path, because it is a variable the child
        // process also has.
        QTest::newRow("variable of the child") << u"$TMPDIR/v/"_s + name << QDir::tempPath() + u"/v"_s << name;
        QTest::newRow("variable of ours only")
            << u"$MORVANE_OURS/"_s + name << u"/srv/media"_s << u"$MORVANE_OURS/"_s + name;
        QTest::newRow("a colon first is no resource") << u":m/"_s + name << u"/srv/media"_s << u":m/"_s + name;
        // Templates that name nothing are the default, in the folder they name.
        QTest::newRow("empty") << QString() << u"/srv/media"_s << plainTemplate;
        QTest::newRow("blank") << u" \t"_s << u"/srv/media"_s << plainTemplate;
        // A folder with no file name gets plainTemplate as its name, in that folder.
        QTest::newRow("a folder alone") << u"/srv/v/"_s << u"/srv/v"_s << plainTemplate;
        QTest::newRow("a sub-folder alone") << u"v/"_s << u"/srv/media"_s << u"v/"_s + plainTemplate;
    }

    // A template that names a folder outside the download folder, however yt-dlp spells it: the
    // files go there, so the request's folder is that one.
    void templateWithAFolder()
    {
        QFETCH(QString, outputTemplate);
        QFETCH(QString, folder);
        QFETCH(QString, placed);
        TestEnvironment env;
        // Set only in this test process. The "variable of ours only" row expects it to stay
        // unexpanded.
        qputenv("MORVANE_OURS", "/elsewhere");
        SettingsStore::set(u"downloadFolder"_s, u"/srv/media"_s);
        SettingsStore::set(u"outputTemplate"_s, outputTemplate);
        const DownloadOptions options = DownloadRequests::baseOptions(pageLink, QString());
        // replace edits folder in place, so "~/Videos" becomes the home path followed by "/Videos"
        // before the comparison.
        QCOMPARE(options.folder, folder.replace(u'~', QDir::homePath()));
        QCOMPARE(options.outputTemplate, placed);
    }

    void applyWritesSettings_data()
    {
        // Each row stores one setting and names the DownloadOptions field it must land in; proxy
        // and retries both land in network.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("field");
        QTest::newRow("audioFormat") << u"audioFormat"_s << QVariant(u"opus"_s) << u"audioFormat"_s;
        QTest::newRow("mergeContainer") << u"mergeContainer"_s << QVariant(u"mkv"_s) << u"container"_s;
        QTest::newRow("embedThumbnail") << u"embedThumbnail"_s << QVariant(false) << u"embedThumbnail"_s;
        QTest::newRow("embedMetadata") << u"embedMetadata"_s << QVariant(false) << u"embedMetadata"_s;
        QTest::newRow("writeSubs") << u"writeSubs"_s << QVariant(true) << u"subtitles"_s;
        QTest::newRow("autoSubs") << u"autoSubs"_s << QVariant(true) << u"autoSubs"_s;
        QTest::newRow("embedSubs") << u"embedSubs"_s << QVariant(true) << u"embedSubs"_s;
        QTest::newRow("subLangs") << u"subLangs"_s << QVariant(u"de,fr"_s) << u"subLangs"_s;
        QTest::newRow("proxy") << u"proxy"_s << QVariant(u"socks5://h:1"_s) << u"network"_s;
        QTest::newRow("retries") << u"retries"_s << QVariant(2) << u"network"_s;
    }

    // Each setting lands in its own field, and nothing else of the request changes.
    void applyWritesSettings()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, field);
        TestEnvironment env;
        const DownloadOptions base = DownloadRequests::baseOptions(pageLink, u"T"_s);
        // The selector, the optional sort and the audio-only flag, which are the three values
        // applyWritesChoice checks after apply.
        const FormatManager::Selection selection{u"ba/b"_s, std::nullopt, true};

        // Both copies start from the same base and take the same selection, so the only difference
        // between them is the stored setting. Every row's value differs from its default, which is
        // what makes the inequality check hold.
        DownloadOptions before = base;
        DownloadRequests::apply(selection, Preset::Audio, before);
        SettingsStore::set(key, value);
        DownloadOptions after = base;
        DownloadRequests::apply(selection, Preset::Audio, after);
        QVERIFY(before != after);

        using Copy = std::function<void(DownloadOptions &, const DownloadOptions &)>;
        // Copying just the named field from after into before must make the two equal, which shows
        // that the setting changed no other field.
        const QHash<QString, Copy> copyField{
            {u"audioFormat"_s, [](auto &to, auto &from) { to.audioFormat = from.audioFormat; }},
            {u"container"_s, [](auto &to, auto &from) { to.container = from.container; }},
            {u"embedThumbnail"_s, [](auto &to, auto &from) { to.embedThumbnail = from.embedThumbnail; }},
            {u"embedMetadata"_s, [](auto &to, auto &from) { to.embedMetadata = from.embedMetadata; }},
            {u"subtitles"_s, [](auto &to, auto &from) { to.subtitles = from.subtitles; }},
            {u"autoSubs"_s, [](auto &to, auto &from) { to.autoSubs = from.autoSubs; }},
            {u"embedSubs"_s, [](auto &to, auto &from) { to.embedSubs = from.embedSubs; }},
            {u"subLangs"_s, [](auto &to, auto &from) { to.subLangs = from.subLangs; }},
            {u"network"_s, [](auto &to, auto &from) { to.network = from.network; }},
        };
        // Every field in the data must be a key here: QHash::value returns an empty std::function
        // for an unknown key, and calling an empty std::function throws.
        copyField.value(field)(before, after);
        QCOMPARE(before, after);
        // apply takes the whole network snapshot at once, not single values from it.
        QCOMPARE(after.network, SettingsStore::networkSnapshot());
    }

    void applyWritesChoice()
    {
        TestEnvironment env;
        DownloadOptions options = DownloadRequests::baseOptions(pageLink, u"T"_s);
        // The Custom preset is named "Advanced", and the sort in the selection is carried over as
        // given.
        DownloadRequests::apply({u"137+140"_s, u"res"_s, false}, Preset::Custom, options);
        QCOMPARE(options.formatSelector, u"137+140"_s);
        QCOMPARE(options.formatSort, u"res"_s);
        QVERIFY(!options.audioOnly);
        QCOMPARE(options.presetName, u"Advanced"_s);
        // Defaults of the format settings, and the untouched fields.
        QCOMPARE(options.audioFormat, u"mp3"_s);
        QCOMPARE(options.container, u"mp4"_s);
        QVERIFY(options.embedThumbnail && options.embedMetadata);
        QVERIFY(!options.subtitles && !options.autoSubs && !options.embedSubs);
        QCOMPARE(options.title, u"T"_s);
        QCOMPARE(options.outputTemplate, plainTemplate);

        // Applying a second time overwrites the earlier choice instead of merging with it, so the
        // sort goes back to nullopt.
        DownloadRequests::apply({u"ba/b"_s, std::nullopt, true}, Preset::Audio, options);
        QCOMPARE(options.formatSort, std::nullopt);
        QVERIFY(options.audioOnly);
        QCOMPARE(options.presetName, u"Audio Only"_s);
    }

    void playlistTemplates_data()
    {
        QTest::addColumn<bool>("numbering");
        QTest::addColumn<QString>("setting"); // the template of the settings; null: none stored
        QTest::addColumn<QString>("expected");
        // The playlist title folder comes first, then the zero-padded index, then the plain name.
        QTest::newRow("numbered") << true << QString()
                                  << u"%(playlist_title|Playlist)s/%(playlist_index)03d - "_s + plainTemplate;
        QTest::newRow("unnumbered") << false << QString() << u"%(playlist_title|Playlist)s/"_s + plainTemplate;
        // The number goes in front of the file's name, not of the folder the template names.
        QTest::newRow("numbered in a folder")
            << true << u"Clips/"_s << u"%(playlist_title|Playlist)s/Clips/%(playlist_index)03d - "_s + plainTemplate;
    }

    void playlistTemplates()
    {
        QFETCH(bool, numbering);
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        TestEnvironment env;
        SettingsStore::set(u"playlistNumbering"_s, numbering);
        // A null string means nothing is stored. Setting it would store an empty template instead.
        if (!setting.isNull())
            SettingsStore::set(u"outputTemplate"_s, setting);
        DownloadOptions options = DownloadRequests::baseOptions(pageLink, u"L"_s);
        // Set beforehand to show that applyPlaylist with no media leaves the items alone.
        options.playlistItems = u"2"_s;
        // With no media and no selection, only the template and isPlaylist change.
        DownloadRequests::applyPlaylist(options, nullptr, {});
        QVERIFY(options.isPlaylist);
        QCOMPARE(options.outputTemplate, expected);
        // Without fetched media the items are left as they were.
        QCOMPARE(options.playlistItems, u"2"_s);
    }

    void playlistItems_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<std::optional<QString>>("expected");
        // Choosing every entry gives nullopt, meaning no restriction on the items.
        QTest::newRow("all five") << 5 << QList<int>{1, 2, 3, 4, 5} << std::optional<QString>();
        // The ids are sorted and runs of consecutive ids are collapsed: {5,1,3,2} becomes 1,2,3,5,
        // then "1-3,5".
        QTest::newRow("1, 2, 3, 5") << 5 << QList<int>{5, 1, 3, 2} << std::optional<QString>(u"1-3,5"_s);
        QTest::newRow("one of one") << 1 << QList<int>{1} << std::optional<QString>();
        QTest::newRow("second of three") << 3 << QList<int>{2} << std::optional<QString>(u"2"_s);
    }

    void playlistItems()
    {
        QFETCH(int, entries);
        QFETCH(QList<int>, chosen);
        QFETCH(std::optional<QString>, expected);
        TestEnvironment env;
        const MediaInfo info = playlistOf(entries);
        // A QSet does not keep order, so the order in which ids were listed has no effect.
        const QSet<int> items(chosen.cbegin(), chosen.cend());
        DownloadOptions options = DownloadRequests::baseOptions(pageLink, u"L"_s);
        DownloadRequests::applyPlaylist(options, &info, items);
        QCOMPARE(options.playlistItems, expected);

        // fetched must agree with applyPlaylist on the items, and takes its title from the media,
        // not the link.
        const auto fetched = DownloadRequests::fetched(pageLink, info, Preset::Best, u"auto"_s, u"auto"_s, items);
        QVERIFY(fetched);
        QVERIFY(fetched->isPlaylist);
        QCOMPARE(fetched->playlistItems, expected);
        QCOMPARE(fetched->title, u"A list"_s);
    }

    void fetchedMedia()
    {
        TestEnvironment env;
        MediaInfo info;
        info.title = u"Clip"_s;
        info.uploader = u"Maker"_s;
        info.thumbnail = QUrl(u"http://127.0.0.1:8/thumb%20one.jpg"_s);
        // The video and audio ids are joined with "+" to form the selector.
        const auto options = DownloadRequests::fetched(pageLink, info, Preset::Custom, u"137"_s, u"140"_s, {});
        QVERIFY(options);
        QCOMPARE(options->url, pageLink);
        QCOMPARE(options->title, u"Clip"_s);
        QCOMPARE(options->uploader, u"Maker"_s);
        // The thumbnail URL is kept in its encoded form, "%20" included.
        QCOMPARE(options->thumbnail, u"http://127.0.0.1:8/thumb%20one.jpg"_s);
        QCOMPARE(options->formatSelector, u"137+140"_s);
        QCOMPARE(options->presetName, u"Advanced"_s);
        QVERIFY(!options->isPlaylist);
        QCOMPARE(options->outputTemplate, plainTemplate);

        info.thumbnail.reset();
        // With no thumbnail and both formats "auto", the result has no thumbnail and uses the Best
        // selector.
        const auto automatic = DownloadRequests::fetched(pageLink, info, Preset::Custom, u"auto"_s, u"auto"_s, {});
        QCOMPARE(automatic->thumbnail, std::nullopt);
        QCOMPARE(automatic->formatSelector, best);

        // A playlist with nothing chosen is no request.
        QCOMPARE(DownloadRequests::fetched(pageLink, playlistOf(3), Preset::Best, u"auto"_s, u"auto"_s, {}),
                 std::nullopt);
    }

    void quickLinks_data()
    {
        // A link with a v parameter on a watch path is a single item even when it also carries a
        // list; a list alone, or the playlist path, makes it a playlist. The match is
        // case-sensitive.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("playlist");
        QTest::newRow("watch pageLink") << u"https://www.youtube.com/watch?v=abc"_s << false;
        QTest::newRow("watch pageLink with list") << u"https://www.youtube.com/watch?v=abc&list=PL1"_s << false;
        QTest::newRow("list only") << u"https://www.youtube.com/watch?list=PL1"_s << true;
        QTest::newRow("playlist path") << u"https://www.youtube.com/playlist?list=PL1&v=x"_s << true;
        QTest::newRow("other site") << u"https://media.example/clip.mp4"_s << false;
        QTest::newRow("upper case is no playlist") << u"https://a.example/PLAYLIST?LIST=1"_s << false;
    }

    void quickLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, playlist);
        TestEnvironment env;
        // Between two plain links: one batch, one reading of the settings, each link its own kind.
        const QString plain = u"https://media.example/plain.mp4"_s;
        // The two identical plain links must give equal requests, which shows that one settings
        // reading serves the whole batch and that the middle link's kind does not carry over to
        // its neighbours.
        const QList<DownloadOptions> batch = DownloadRequests::quick({plain, url, plain});
        QCOMPARE(batch.size(), 3);
        QCOMPARE(batch[0], batch[2]);
        QVERIFY(!batch[0].isPlaylist);
        QCOMPARE(batch[0].outputTemplate, plainTemplate);
        const DownloadOptions &options = batch[1];
        QCOMPARE(options.url, url);
        QCOMPARE(options.title, QString());
        QCOMPARE(options.isPlaylist, playlist);
        // Only playlist links get the playlist template. Nothing was fetched for any of them, so
        // none has items.
        QCOMPARE(options.outputTemplate.startsWith(u"%(playlist_title|Playlist)s/"), playlist);
        QCOMPARE(options.playlistItems, std::nullopt);
    }

    void quickPresets_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("audioOnly");
        QTest::addColumn<QString>("presetName");
        // An unset, empty or unknown default preset falls back to Best Quality.
        QTest::newRow("unset") << QVariant() << best << false << u"Best Quality"_s;
        QTest::newRow("empty") << QVariant(QString()) << best << false << u"Best Quality"_s;
        QTest::newRow("bogus") << QVariant(u"bogus"_s) << best << false << u"Best Quality"_s;
        QTest::newRow("Advanced chooses like Best") << QVariant(u"Advanced"_s) << best << false << u"Advanced"_s;
        QTest::newRow("Audio Only") << QVariant(u"Audio Only"_s) << u"ba/b"_s << true << u"Audio Only"_s;
        // 720p tries to cap the height, then falls back to the Best selector.
        QTest::newRow("720p") << QVariant(u"720p"_s) << u"bv*[height<=720]+ba/b[height<=720]/bv*+ba/b"_s << false
                              << u"720p"_s;
    }

    void quickPresets()
    {
        QFETCH(QVariant, setting);
        QFETCH(QString, format);
        QFETCH(bool, audioOnly);
        QFETCH(QString, presetName);
        TestEnvironment env;
        // An invalid QVariant marks the "unset" row: nothing is stored for it.
        if (setting.isValid())
            SettingsStore::set(u"defaultPreset"_s, setting);
        const DownloadOptions options = DownloadRequests::quick({pageLink}).first();
        QCOMPARE(options.formatSelector, format);
        QCOMPARE(options.audioOnly, audioOnly);
        QCOMPARE(options.presetName, presetName);
        // "Advanced" takes the sort of the compatible Best Quality choice too.
        QCOMPARE(options.formatSort, audioOnly ? std::nullopt : std::optional<QString>(compatibleSort));
    }

    // A request is a value: settings changed after it was built never reach it.
    void laterSettingsLeaveRequestAlone()
    {
        TestEnvironment env;
        // The request is copied, and then two settings it was built from are changed.
        const DownloadOptions queued = DownloadRequests::quick({pageLink}).first();
        const DownloadOptions copy = queued;
        SettingsStore::set(u"audioFormat"_s, u"flac"_s);
        SettingsStore::set(u"outputTemplate"_s, u"%(id)s"_s);
        QCOMPARE(queued, copy);
        // A new quick request does pick up the change, which shows that the setting was stored and
        // that building reads it.
        QCOMPARE(DownloadRequests::quick({pageLink}).first().audioFormat, u"flac"_s);
    }
};

QTEST_GUILESS_MAIN(TestDownloadRequests)
#include "tst_downloadrequests.moc"
