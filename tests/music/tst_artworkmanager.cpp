/*
 * Exercises ArtworkManager against a local TestHttpServer: each test serves image or non-image
 * bodies, asks for pictures by one link or by a list of links, waits on the returned QCoro tasks,
 * and then checks both the picture and the server's log of requests. The tests cover callers
 * sharing one download, failures never being cached, cancellation through a CancelToken, falling
 * back along a list of links, cropping to a centred square capped by setLargestSide,
 * least-recently-used limits on count and bytes, and pending callers being released when the
 * manager is destroyed. All tests share one QNetworkAccessManager member, while each builds its
 * own server and manager.
 */
#include "TestHttpServer.h"
#include "TestImages.h"
#include "music/ArtworkManager.h"
#include "music/Track.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>

namespace {

// Serves a solid-colour picture at the path; the tests that call this expect a 3 by 3 image whose
// pixels are the given colour, red by default.
void servePng(TestHttpServer &server, const QString &path, const QColor &color = Qt::red)
{
    server.serveText(path, TestImages::solid(color), "image/png");
}

// Cancels its token from inside a reply's error signal, before the reply has finished.
class FailureCancellingNetwork : public QNetworkAccessManager
{
public:
    // Each reply's error handler captures a copy of this token when the request is made, and the
    // test reads isCancelled() on this member afterwards, so cancelling through a copy must show
    // here.
    CancelToken onFailure;

protected:
    // Every request made through this manager passes here; the base class builds the reply, and
    // the only change is the extra error hook.
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *data) override
    {
        QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, request, data);
        // The token is captured at request time, and the connection's context is this manager, so
        // the hook goes away together with the manager.
        connect(reply, &QNetworkReply::errorOccurred, this, [token = onFailure] { token.cancel(); });
        return reply;
    }
};

} // namespace

// The thumbnail loader against the local server.
class TestArtworkManager : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;

private Q_SLOTS:
    // Two image() calls for the same link, made before either completes, must produce one HTTP
    // request and the same picture; cached() only reports what is held and never starts a fetch.
    void concurrentRequestsShareOneLoad()
    {
        TestHttpServer server;
        servePng(server, QStringLiteral("/a.png"));
        ArtworkManager artwork(&m_network);

        // Only what is held already: asking starts nothing.
        QVERIFY(artwork.cached(server.url(QStringLiteral("/a.png"))).isNull());
        // An empty request log proves that the cached() call above started no download.
        QVERIFY(server.requests().isEmpty());

        // The first task is awaited directly, while the second gets its result through a
        // continuation, so its wake-up passes through the event loop.
        auto first = artwork.image(server.url(QStringLiteral("/a.png")));
        std::optional<QImage> two;
        artwork.image(server.url(QStringLiteral("/a.png"))).then([&two](const QImage &image) { two = image; });
        const QImage one = QCoro::waitFor(first);
        QCOMPARE(one.size(), QSize(3, 3));
        QCOMPARE(one.pixelColor(0, 0), QColor(Qt::red));
        // The second caller's wake-up is still queued; deferred deletions flushed before it is
        // delivered, as a long pass of the event loop does, must not lose it.
        QVERIFY(!two);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // QTRY_VERIFY spins the event loop until the continuation has stored the picture, or the
        // default timeout runs out.
        QTRY_VERIFY(two);
        QCOMPARE(*two, one);

        // A third request after the load has finished is answered from the cache, which is why the
        // server log still holds exactly one request below.
        const QImage again = QCoro::waitFor(artwork.image(server.url(QStringLiteral("/a.png"))));
        QCOMPARE(again, one);
        QCOMPARE(artwork.cached(server.url(QStringLiteral("/a.png"))), one);
        const auto requests = server.requestsFor(QStringLiteral("/a.png"));
        QCOMPARE(requests.size(), 1);
        // The request must carry the manager's own user-agent string; the server log is read with
        // a lower-case header name.
        QCOMPARE(requests[0].headers.value("user-agent"), QByteArray("Morvane/1.0"));
    }

    // Every row is a response that must give a null picture: an error status with a valid image
    // body, an HTML body, an empty 200, and a 204.
    void failuresAreNotRemembered_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404") << 404 << TestImages::solid(Qt::blue);
        QTest::newRow("not an image") << 200 << QByteArray("<html>nope</html>");
        QTest::newRow("empty body") << 200 << QByteArray();
        QTest::newRow("204") << 204 << QByteArray();
    }

    void failuresAreNotRemembered()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        TestHttpServer server;
        // The content type always claims PNG, so the outcome depends on the status and on whether
        // the body decodes, never on the header.
        server.serveText(QStringLiteral("/x"), body, "image/png", status);
        ArtworkManager artwork(&m_network);
        QVERIFY(QCoro::waitFor(artwork.image(server.url(QStringLiteral("/x")))).isNull());
        // Nothing is cached after a failure, so the second call below goes to the server again and
        // the log shows two requests.
        QCOMPARE(artwork.cachedCount(), 0);
        QVERIFY(QCoro::waitFor(artwork.image(server.url(QStringLiteral("/x")))).isNull());
        QCOMPARE(server.requestsFor(QStringLiteral("/x")).size(), 2);
    }

    void unreachableHostGivesNone()
    {
        // The server in the inner block is destroyed at once, leaving a port the test expects
        // nothing to listen on, so the connection fails.
        quint16 port = 0;
        {
            TestHttpServer closed;
            port = closed.port();
        }
        ArtworkManager artwork(&m_network);
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/a.png").arg(port));
        QVERIFY(QCoro::waitFor(artwork.image(url)).isNull());

        // A view that goes away while the connection fails gets none either, and no second error.
        FailureCancellingNetwork network;
        ArtworkManager cancelled(&network);
        // From here on, any warning at all fails the test, which catches a second error report for
        // the cancelled request.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        // The token is cancelled from inside the reply's error signal, so the cancellation and the
        // failure arrive together; the caller must still get a null picture.
        QVERIFY(QCoro::waitFor(cancelled.image(QList{url}, network.onFailure)).isNull());
        QVERIFY(network.onFailure.isCancelled());
    }

    // A caller that gives up just after the 404 reached the network thread, before the reply has
    // told of it: the reply ends by itself, with no second error, and the link is not remembered.
    void givingUpAsTheFailureComes()
    {
        TestHttpServer server;
        TestHttpServer::Route late;
        late.status = 404;
        // The 404 only arrives 300 ms after the request, and the sleep below lasts longer than
        // that, so the answer is in while the main thread is blocked and before the reply has been
        // processed.
        late.delayMs = 300;
        server.serve(QStringLiteral("/late.png"), late);
        const QUrl url = server.url(QStringLiteral("/late.png"));
        ArtworkManager artwork(&m_network);
        CancelToken gaveUp;
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        auto loading = artwork.image(QList{url}, gaveUp);
        // Waits until the server has logged the request, so the sleep starts only once the request
        // is really out.
        QTRY_COMPARE(server.requestsFor(QStringLiteral("/late.png")).size(), 1);
        QThread::msleep(800); // the answer comes in; what the network thread makes of it waits for us
        gaveUp.cancel();
        QVERIFY(QCoro::waitFor(loading).isNull());
        // The failed link was not remembered: asking again fetches it again, which makes two
        // requests in the log.
        QVERIFY(QCoro::waitFor(artwork.image(url)).isNull());
        QCOMPARE(server.requestsFor(QStringLiteral("/late.png")).size(), 2);
    }

    // The first link is never served, so it fails, and the second one is green; the third must
    // never be requested, and only one picture ends up cached.
    void listStopsAtTheFirstImage()
    {
        TestHttpServer server;
        servePng(server, QStringLiteral("/second.png"), Qt::green);
        servePng(server, QStringLiteral("/third.png"));
        ArtworkManager artwork(&m_network);
        const QList<QUrl> urls{server.url(QStringLiteral("/first.png")), server.url(QStringLiteral("/second.png")),
                               server.url(QStringLiteral("/third.png"))};
        const QImage found = QCoro::waitFor(artwork.image(urls));
        QCOMPARE(found.pixelColor(0, 0), QColor(Qt::green));
        QCOMPARE(artwork.cachedCount(), 1);
        QCOMPARE(server.requestsFor(QStringLiteral("/third.png")).size(), 0);

        // The unserved first link on its own still gives null and is fetched again, so its failure
        // was not cached during the list walk.
        QVERIFY(QCoro::waitFor(artwork.image(urls.first())).isNull());
        QCOMPARE(server.requestsFor(QStringLiteral("/first.png")).size(), 2);

        // An empty list completes with a null picture.
        QVERIFY(QCoro::waitFor(artwork.image(QList<QUrl>())).isNull());
    }

    void trackArtworkFallsBackToSmallerImages()
    {
        TestHttpServer server;
        servePng(server, QStringLiteral("/vi/abcdefghijk/mqdefault.jpg"));
        // The environment variable points the artwork links at the local server; it is removed
        // straight after artwork() is called, so it only affects how the links are built.
        qputenv("MORVANE_IMAGE_HOST", server.base().toUtf8());
        // An eleven-character id and empty optional fields; artwork(true) gives the candidate
        // links, largest first.
        const QList<QUrl> links = Track{QStringLiteral("abcdefghijk"), {}, {}, {}, {}, {}}.artwork(true);
        qunsetenv("MORVANE_IMAGE_HOST");
        ArtworkManager artwork(&m_network);
        QVERIFY(!QCoro::waitFor(artwork.image(links)).isNull());
        QStringList paths;
        for (const auto &request : server.requests())
            paths.append(request.path);
        // Only the third size is served, so the manager must try the links strictly in list order
        // and stop at the first success.
        QCOMPARE(paths, (QStringList{QStringLiteral("/vi/abcdefghijk/maxresdefault.jpg"),
                                     QStringLiteral("/vi/abcdefghijk/sddefault.jpg"),
                                     QStringLiteral("/vi/abcdefghijk/mqdefault.jpg")}));
    }

    // Pictures are kept as their middle square, no larger than the largest view shows them.
    void picturesAreKeptAtTheLargestSideShown_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("served");
        QTest::addColumn<int>("largestSide");
        QTest::addColumn<QSize>("kept");
        // 1280 by 720 is cropped to its middle 720 by 720 square, which is then scaled down to the
        // 380 limit.
        QTest::newRow("video picture, PNG") << QByteArray("PNG") << QSize(1280, 720) << 380 << QSize(380, 380);
        QTest::newRow("video picture, JPEG") << QByteArray("JPEG") << QSize(1280, 720) << 380 << QSize(380, 380);
        // A 760 limit is larger than the 720 square, so the picture keeps 720: pictures are never
        // scaled up.
        QTest::newRow("high density") << QByteArray("JPEG") << QSize(1280, 720) << 760 << QSize(720, 720);
        // A 300 by 600 portrait gives a 300 square, halved to the 150 limit.
        QTest::newRow("portrait") << QByteArray("PNG") << QSize(300, 600) << 150 << QSize(150, 150);
        // 320 by 180 crops to 180 square, already under the 380 limit, so it stays 180.
        QTest::newRow("small") << QByteArray("PNG") << QSize(320, 180) << 380 << QSize(180, 180);
        // A limit of 0 means no limit, so the full 720 square is kept.
        QTest::newRow("no limit") << QByteArray("PNG") << QSize(1280, 720) << 0 << QSize(720, 720);
    }

    void picturesAreKeptAtTheLargestSideShown()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, served);
        QFETCH(int, largestSide);
        QFETCH(QSize, kept);
        TestHttpServer server;
        // The format column picks the encoder, and the content type is generic, so decoding has to
        // go by the bytes.
        server.serveText(QStringLiteral("/a"), TestImages::solid(Qt::blue, served, format.constData()), "image/*");
        ArtworkManager artwork(&m_network);
        artwork.setLargestSide(largestSide);
        const QImage image = QCoro::waitFor(artwork.image(server.url(QStringLiteral("/a"))));
        QCOMPARE(image.size(), kept);
        // The cached copy has already been reduced, not just the picture that was returned.
        QCOMPARE(artwork.cached(server.url(QStringLiteral("/a"))).size(), kept);
        // A JPEG shifts colours a little.
        QVERIFY(image.pixelColor(kept.width() / 2, kept.height() / 2).blue() > 240);
    }

    // The cache holds at most 400 pictures and at most its budget in bytes, whichever comes first.
    void cacheIsBounded_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("held");
        // 401 tiny pictures: the count limit evicts before the byte budget matters, so exactly
        // cacheLimit pictures remain.
        QTest::newRow("by count") << QSize(4, 3) << 401 << ArtworkManager::cacheLimit;
        // Counts 720 by 720 pictures at 4 bytes a pixel, which is 2,073,600 bytes each; one more
        // picture than the budget fits must evict one.
        const int large = int(ArtworkManager::cacheBudget / (720 * 720 * 4));
        QTest::newRow("by bytes") << QSize(720, 720) << large + 1 << large;
    }

    void cacheIsBounded()
    {
        QFETCH(QSize, size);
        QFETCH(int, count);
        QFETCH(int, held);
        TestHttpServer server;
        const QByteArray image = TestImages::solid(Qt::red, size);
        for (int i = 0; i < count; ++i)
            server.serveText(QStringLiteral("/%1.png").arg(i), image, "image/png");
        ArtworkManager artwork(&m_network);
        // The pictures are loaded one after another, so the order of use equals the request order
        // and /0.png is the least recently used.
        for (int i = 0; i < count; ++i)
            QVERIFY(!QCoro::waitFor(artwork.image(server.url(QStringLiteral("/%1.png").arg(i)))).isNull());
        QCOMPARE(artwork.cachedCount(), held);
        // The least recently used link made room and is fetched anew; the newest is still held.
        const QString last = QStringLiteral("/%1.png").arg(count - 1);
        QVERIFY(!QCoro::waitFor(artwork.image(server.url(QStringLiteral("/0.png")))).isNull());
        QCOMPARE(server.requestsFor(QStringLiteral("/0.png")).size(), 2);
        QVERIFY(!QCoro::waitFor(artwork.image(server.url(last))).isNull());
        // The newest picture comes from the cache, so its request count stays at 1.
        QCOMPARE(server.requestsFor(last).size(), 1);
    }

    void waitersAreReleasedWhenTheLoaderGoes()
    {
        TestHttpServer server;
        TestHttpServer::Route slow;
        slow.body = TestImages::solid(Qt::red);
        // Sends the body 16 bytes every 20 ms, so the transfer is still running when the manager
        // is destroyed.
        slow.dripBytes = 16;
        slow.dripIntervalMs = 20;
        server.serve(QStringLiteral("/slow.png"), slow);
        auto artwork = std::make_unique<ArtworkManager>(&m_network);

        // The loader task owns the download, and the waiter joins it as a second caller of the
        // same link.
        auto loader = artwork->image(server.url(QStringLiteral("/slow.png")));
        auto waiter = artwork->image(server.url(QStringLiteral("/slow.png")));
        // Destroying the manager while both tasks are pending must wake the waiter with a null
        // picture and must not crash.
        artwork.reset();
        QVERIFY(QCoro::waitFor(waiter).isNull());
        // The transfer itself still completes; its result just has nowhere to be kept.
        QVERIFY(!QCoro::waitFor(loader).isNull());
    }
};

// Builds a main() with a QCoreApplication and no GUI, which is enough for network replies and
// timers.
QTEST_GUILESS_MAIN(TestArtworkManager)
#include "tst_artworkmanager.moc"
