/*
 * Drives AppState's link fetch against a local test HTTP server. Text in the link field is checked
 * first, then fetched by a yt-dlp run; the outcome shows as a FetchState and, once loaded, as
 * media info with selected playlist items. init gives each test a fresh AppStateRig made ready and
 * cleanup drops it, while the server's paths are set up once, one of them stalling so that a run
 * can be caught while it is still going. The ends of killed runs are seen only through the app
 * log.
 */
#include "AppStateRig.h"
#include "TestHttpServer.h"
#include "TestLog.h"
#include "TestMedia.h"
#include "TestToolMirror.h"
#include "core/SettingsStore.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// yt-dlp's start alone takes seconds on a loaded machine.
constexpr int ytdlpStartMs = 30000;

// The message shared by every text rejected before any run starts.
const QString invalidLink = u"That doesn’t look like a valid web address."_s;

// Loaded with an empty message. Whole FetchState values are compared, so the message must be empty
// too.
FetchState loaded()
{
    return {FetchState::Kind::Loaded, {}};
}

} // namespace

class TestLinkFetch : public QObject
{
    Q_OBJECT

    TestHttpServer m_server;
    // Held by pointer so that init can build a new rig for each test and cleanup can destroy it.
    std::unique_ptr<AppStateRig> m_rig;

    // Turns a server path into the full URL string that the link field takes.
    [[nodiscard]] QString link(const QString &path) const { return m_server.url(path).toString(); }

    AppState &state() { return *m_rig->state; }

    // Fetches `text` from the link field and waits for the answer.
    bool fetchAndWait(const QString &text)
    {
        state().setUrlText(text);
        state().fetch();
        // Waits up to 60 seconds for the state to leave Loading and returns false on a timeout, so
        // callers wrap it in QVERIFY. A fetch rejected at once returns without waiting.
        return QTest::qWaitFor([this] { return state().fetchState().kind != FetchState::Kind::Loading; }, 60000);
    }

    // Waits until the yt-dlp run for `url` has ended, killed or not.
    static bool runEnded(const QString &url)
    {
        // The log line "info <url> -> exit" is written when the run ends, whether it finished or
        // was killed; the wait is up to 30 seconds.
        return QTest::qWaitFor([&] { return TestLog::appLogText().contains(u"info "_s + url + u" -> exit"_s); }, 30000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestMedia::serve(m_server);
        TestMedia::serveFeed(m_server);
        // Requests for this path get no answer, so its yt-dlp run keeps going until it is stopped.
        m_server.stall(u"/stall.mp4"_s);
    }

    void init()
    {
        m_rig = std::make_unique<AppStateRig>();
        // A rig that fails to get ready stops the test here.
        QVERIFY(m_rig->makeReady(true));
    }

    void cleanup() { m_rig.reset(); }

    void fetches_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FetchState>("expected");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("media file") << u"/video.mp4"_s << loaded() << u"video"_s << QList<int>();
        QTest::newRow("missing page") << u"/nothing.mp4"_s
                                      << FetchState::failed(u"The media could not be found (HTTP 404)."_s) << QString()
                                      << QList<int>();
        QTest::newRow("feed") << u"/feed.xml"_s << loaded() << u"Three Clips"_s << QList<int>{1, 2, 3};
    }

    void fetches()
    {
        QFETCH(QString, path);
        QFETCH(FetchState, expected);
        QFETCH(QString, title);
        QFETCH(QList<int>, selected);
        // Set to a value other than auto so the check further down can show that a loaded fetch
        // resets it to "auto".
        state().setVideoFormatID(u"137"_s);
        QSignalSpy states(&state(), &AppState::fetchStateChanged);
        // Leading blanks and the trailing newline are trimmed before fetching.
        QVERIFY(fetchAndWait(u"  "_s + link(path) + u"\n"_s));
        QCOMPARE(state().fetchState(), expected);
        QCOMPARE(states.size(), 2); // loading, then the answer
        QCOMPARE(state().info().has_value(), expected == loaded());
        if (state().info()) {
            QCOMPARE(state().info()->title, title);
            // A feed starts with every entry selected; single media selects none.
            QCOMPARE(state().selectedItems(), QSet<int>(selected.cbegin(), selected.cend()));
            QCOMPARE(state().videoFormatID(), u"auto"_s);
        }
    }

    void rejectedWithoutFetching_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FetchState>("expected");
        // Blank text clears the state without an error; every other row fails with invalidLink,
        // and no run is started.
        QTest::newRow("blank") << u" \n\t"_s << FetchState();
        QTest::newRow("a word") << u"hello"_s << FetchState::failed(invalidLink);
        QTest::newRow("ftp") << u"ftp://files.example/x"_s << FetchState::failed(invalidLink);
        QTest::newRow("host without a dot") << u"http://localhost/x"_s << FetchState::failed(invalidLink);
        QTest::newRow("space inside") << u"https://a.example/a b"_s << FetchState::failed(invalidLink);
    }

    void rejectedWithoutFetching()
    {
        QFETCH(QString, text);
        QFETCH(FetchState, expected);
        QSignalSpy states(&state(), &AppState::fetchStateChanged);
        // A stalled fetch is started first, then replaced by the rejected text. The two signals
        // are that fetch's Loading and then the rejection.
        state().setUrlText(link(u"/stall.mp4"_s));
        state().fetch();
        state().setUrlText(text);
        state().fetch();
        QCOMPARE(state().fetchState(), expected);
        QCOMPARE(states.size(), 2);
        QVERIFY(!state().info());
        QVERIFY(!state().canDownload());
        // The stalled fetch was stopped, and says nothing when its killed run ends.
        QVERIFY(runEnded(link(u"/stall.mp4"_s)));
        QCOMPARE(state().fetchState(), expected);
    }

    // A link fetched while the tools are checked shows as under way and runs nothing. A check that
    // fails says so in its place, at once for a fetch after it, and a check that ends well later
    // fetches the link.
    void fetchWaitsForTheToolCheck()
    {
        // This rig is not made ready, so its tools are still being checked: the fetch shows
        // Loading but starts no run.
        AppStateRig fresh;
        AppState &waiting = *fresh.state;
        waiting.setUrlText(link(u"/video.mp4"_s));
        waiting.fetch();
        QCOMPARE(waiting.fetchState(), FetchState({FetchState::Kind::Loading, {}}));
        QVERIFY(!waiting.canDownload());
        const FetchState toolsFailed =
            FetchState::failed(u"The tools Morvane needs failed their check. The link is fetched once they work."_s);
        {
            // The mirror goes out of scope once the retry is done, so nothing serves the tools
            // afterwards.
            TestToolMirror mirror(fresh.environment.root()); // serves nothing: the check fails
            QCoro::waitFor(waiting.retrySetup());
        }
        QCOMPARE(waiting.fetchState(), toolsFailed);
        // A fetch after the failed check gets the same failure at once.
        waiting.fetch();
        QCOMPARE(waiting.fetchState(), toolsFailed);
        QVERIFY(!TestLog::appLogText().contains(u"info "_s + link(u"/video.mp4"_s)));

        // The check now passes, and the link that was waiting is fetched without another call to
        // fetch.
        QVERIFY(fresh.makeReady());
        // The stand-in answers no "-J": the fetch ran, and failed as yt-dlp did.
        QTRY_VERIFY_WITH_TIMEOUT(TestLog::appLogText().contains(u"info "_s + link(u"/video.mp4"_s) + u" -> exit 2"_s),
                                 ytdlpStartMs);
        QCOMPARE(waiting.fetchState().kind, FetchState::Kind::Failed);
        // A different failure from the tools message shows that the failure came from the run
        // itself.
        QVERIFY(waiting.fetchState() != toolsFailed);
    }

    // The first fetch would fail (its yt-dlp is killed); only the second one's answer shows.
    void newerFetchWins()
    {
        QSignalSpy states(&state(), &AppState::fetchStateChanged);
        state().setUrlText(link(u"/stall.mp4"_s));
        // Requests are counted beforehand so that the wait below sees this fetch's own request
        // arrive, which means its run is under way.
        const qsizetype asked = m_server.requestsFor(u"/stall.mp4"_s).size();
        state().fetch();
        QVERIFY(!state().canDownload());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor(u"/stall.mp4"_s).size(), asked + 1, ytdlpStartMs);
        QVERIFY(fetchAndWait(link(u"/video.mp4"_s)));
        QCOMPARE(state().fetchState(), loaded());
        QCOMPARE(state().info()->title, u"video"_s);
        QVERIFY(runEnded(link(u"/stall.mp4"_s)));
        QCOMPARE(state().fetchState(), loaded());
        // Only the first fetch's Loading and the second fetch's Loaded were signalled; the killed
        // run added nothing.
        QCOMPARE(states.size(), 2);
        QVERIFY(state().canDownload());
    }

    void resetStopsTheFetch()
    {
        state().setUrlText(link(u"/stall.mp4"_s));
        const qsizetype asked = m_server.requestsFor(u"/stall.mp4"_s).size();
        state().fetch();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor(u"/stall.mp4"_s).size(), asked + 1, ytdlpStartMs);
        // Reset clears the state at once and stops the run; the killed run's end changes nothing
        // afterwards.
        state().info_reset();
        QCOMPARE(state().fetchState(), FetchState());
        QVERIFY(runEnded(link(u"/stall.mp4"_s)));
        QCOMPARE(state().fetchState(), FetchState());
        QVERIFY(state().canDownload());
    }

    void downloadOfFetchedMedia()
    {
        QVERIFY(fetchAndWait(link(u"/video.mp4"_s) + u" "_s));
        // The preset chosen on screen, not this stored default, decides the request.
        SettingsStore::set(u"defaultPreset"_s, u"720p"_s); // the screen's preset counts, not this
        state().setPreset(Preset::Audio);
        state().downloadPressed();
        const QList<DownloadOptions> requests = m_rig->queued();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].url, link(u"/video.mp4"_s));
        QCOMPARE(requests[0].title, u"video"_s);
        QCOMPARE(requests[0].presetName, u"Audio Only"_s);
        QVERIFY(requests[0].audioOnly);
        // A queued request clears the field, the fetch state and the info.
        QCOMPARE(state().toastText(), u"Added to queue"_s);
        QCOMPARE(state().urlText(), QString());
        QCOMPARE(state().fetchState(), FetchState());
        QVERIFY(!state().info());
    }

    void playlistNeedsAnEntry()
    {
        QVERIFY(fetchAndWait(link(u"/feed.xml"_s)));
        // With an empty selection nothing is queued, and the fetch and the link stay as they were.
        state().setSelectedItems({});
        state().downloadPressed();
        QVERIFY(m_rig->queued().isEmpty());
        QCOMPARE(state().toastText(), u"Select at least one playlist item."_s);
        QCOMPARE(state().fetchState(), loaded());
        QCOMPARE(state().urlText(), link(u"/feed.xml"_s));

        state().setSelectedItems({1, 3});
        state().downloadPressed();
        QCOMPARE(m_rig->queued().size(), 1);
        QVERIFY(m_rig->queued()[0].isPlaylist);
        // Ids 1 and 3 are not consecutive, so they stay a list rather than a range.
        QCOMPARE(m_rig->queued()[0].playlistItems, u"1,3"_s);
    }

    // The field was edited after its fetch, and the download was pressed before the screen
    // fetched again: the new link goes out on its own, not under the old link's title and items.
    void editedLinkIsNotSentWithTheOldFetch()
    {
        QVERIFY(fetchAndWait(link(u"/feed.xml"_s)));
        state().setSelectedItems({2});
        // The field now holds a different link from the one fetched, so pressing download queues
        // the new link as a bare request.
        state().setUrlText(link(u"/audio.m4a"_s));
        state().downloadPressed();
        QCOMPARE(m_rig->queued().size(), 1);
        QCOMPARE(m_rig->queued()[0].url, link(u"/audio.m4a"_s));
        QCOMPARE(m_rig->queued()[0].title, QString());
        QVERIFY(!m_rig->queued()[0].isPlaylist);
        QCOMPARE(m_rig->queued()[0].playlistItems, std::nullopt);
        QCOMPARE(state().toastText(), u"Added to queue"_s);
        QCOMPARE(state().urlText(), QString());
        QVERIFY(!state().info());

        // The form's own button queues what was fetched, under the link it was fetched for.
        QVERIFY(fetchAndWait(link(u"/feed.xml"_s)));
        state().setUrlText(link(u"/audio.m4a"_s));
        // enqueueCurrent queues the fetched media under its own link, whatever the field now says.
        state().enqueueCurrent();
        QCOMPARE(m_rig->queued().size(), 2);
        QCOMPARE(m_rig->queued()[1].url, link(u"/feed.xml"_s));
        QVERIFY(m_rig->queued()[1].isPlaylist);
    }

    void downloadWithoutFetchedMedia_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fetchFirst");
        // For "after a failed fetch", the failed fetch leaves no media, so the link is queued
        // bare.
        QTest::addColumn<QString>("queuedLink"); // empty: nothing queued
        QTest::newRow("after a failed fetch") << link(u"/nothing.mp4"_s) << true << link(u"/nothing.mp4"_s);
        // The leading space is trimmed, and the percent-encoding is kept as written.
        QTest::newRow("unfetched, encoded")
            << u" https://media.example/a%20b.mp4"_s << false << u"https://media.example/a%20b.mp4"_s;
        QTest::newRow("no link") << u"words"_s << false << QString();
    }

    void downloadWithoutFetchedMedia()
    {
        QFETCH(QString, text);
        QFETCH(bool, fetchFirst);
        QFETCH(QString, queuedLink);
        // With Advanced as the default, a bare link gets the Best selector under the name
        // Advanced, as in quickPresets.
        SettingsStore::set(u"defaultPreset"_s, u"Advanced"_s);
        if (fetchFirst)
            QVERIFY(fetchAndWait(text));
        state().setUrlText(text);
        state().downloadPressed();
        if (queuedLink.isEmpty()) {
            QVERIFY(m_rig->queued().isEmpty());
            // Text that is not a link is reported in the fetch state, not in a toast.
            QCOMPARE(state().fetchState(), FetchState::failed(u"Enter a valid http(s) link first."_s));
            QCOMPARE(state().toastText(), QString());
            return;
        }
        QCOMPARE(m_rig->queued().size(), 1);
        QCOMPARE(m_rig->queued()[0].url, queuedLink);
        QCOMPARE(m_rig->queued()[0].formatSelector, u"bv*+ba/b"_s);
        QCOMPARE(m_rig->queued()[0].presetName, u"Advanced"_s);
        QCOMPARE(state().toastText(), u"Added to queue"_s);
        QCOMPARE(state().urlText(), QString());
        QCOMPARE(state().fetchState(), FetchState());
    }
};

QTEST_GUILESS_MAIN(TestLinkFetch)
#include "tst_linkfetch.moc"
