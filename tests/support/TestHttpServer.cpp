/*
 * Serves scripted HTTP answers from a worker thread: the constructor moves a Worker onto m_thread
 * and waits until its QTcpServer listens on a free localhost port. Each accepted socket gets a
 * TestHttpConnection, which buffers bytes until the blank line that ends the head, parses them
 * into a Request, stores it through record() and looks up its Route with routeFor(). Both calls
 * take m_mutex, because serve() and requests() run on the test's thread while connections run on
 * the worker's. answer() then shapes the reply: delay, stall, file body, redirect, byte range,
 * cut, endless refill or timed drip.
 */
#include "TestHttpServer.h"

#include <QFile>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// One accepted connection: reads the request head, then answers from the route table.
class TestHttpConnection : public QObject
{
public:
    // The connection is a child of its socket, so when the socket deletes itself after the peer
    // hangs up, the connection, its timers and its lambdas go with it.
    TestHttpConnection(QTcpSocket *socket, TestHttpServer *server)
        : QObject(socket)
        , m_socket(socket)
        , m_server(server)
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { readHead(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void readHead()
    {
        // Once answered, later bytes such as a request body are ignored, so no second answer is
        // written on the same socket.
        if (m_answered)
            return;
        // The head may arrive over several reads, so bytes accumulate until "\r\n\r\n" shows up.
        m_head += m_socket->readAll();
        const qsizetype end = m_head.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        m_answered = true;

        // Splitting on '\n' leaves a '\r' at the end of each line; the trimmed() calls below
        // remove it.
        const QList<QByteArray> lines = m_head.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        TestHttpServer::Request request;
        request.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const qsizetype question = target.indexOf('?');
        request.path = QString::fromUtf8(question < 0 ? target : target.left(question));
        request.query = question < 0 ? QString() : QString::fromUtf8(target.mid(question + 1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Lines without a colon, or starting with one, are skipped; for a repeated header name
            // the hash keeps the last value while headerLines keeps every line.
            if (colon > 0) {
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
                request.headerLines.append(lines[i].trimmed());
            }
        }
        // Recorded before answering, so a test also sees requests to stalled or delayed routes.
        m_server->record(request);
        answer(request, m_server->routeFor(request.path));
    }

    void answer(const TestHttpServer::Request &request, const TestHttpServer::Route &route)
    {
        // Nothing is written and the socket stays open until the client gives up.
        if (route.stall)
            return;
        if (route.delayMs > 0) {
            // The copy has delayMs cleared so the timed re-entry takes the normal path instead of
            // waiting again; request and route are captured by value because the caller's
            // references do not outlive this call.
            TestHttpServer::Route now = route;
            now.delayMs = 0;
            QTimer::singleShot(route.delayMs, this, [this, request, now] { answer(request, now); });
            return;
        }
        QByteArray body = route.body;
        if (!route.filePath.isEmpty()) {
            QFile file(route.filePath);
            // An unreadable file gives an empty body with the route's status, not an error status.
            body = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        int status = route.status;
        qint64 offset = 0; // of the body's first byte in the whole file
        QList<QPair<QByteArray, QByteArray>> headers = route.headers;
        if (!route.redirectTo.isEmpty()) {
            headers.append({"Location", route.redirectTo});
            body.clear();
        }

        // Byte ranges, so resumed downloads can be served.
        static const QRegularExpression rangePattern(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
        const auto range = rangePattern.match(QString::fromLatin1(request.headers.value("range")));
        // Only 200 answers honour Range, so redirects and 404s ignore it.
        if (status == 200 && range.hasMatch()) {
            const qint64 total = body.size();
            const qint64 first = range.captured(1).toLongLong();
            const qint64 last =
                range.captured(2).isEmpty() ? total - 1 : std::min(total - 1, range.captured(2).toLongLong());
            if (first >= total) {
                status = 416;
                headers.append({"Content-Range", "bytes */" + QByteArray::number(total)});
                body.clear();
            } else {
                // Example: with a 1000-byte body, "bytes=200-" gives last 999, status 206, "bytes
                // 200-999/1000" and 800 bytes at offset 200; an end past the file is clamped to
                // total - 1.
                status = 206;
                headers.append({"Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) +
                                                     '/' + QByteArray::number(total)});
                body = body.mid(first, last - first + 1);
                offset = first;
            }
        }

        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
        for (const auto &[name, value] : headers)
            head += name + ": " + value + "\r\n";
        // The length counts the body after range slicing but before the HEAD clearing and the cut
        // below, so a HEAD learns the GET's length and a cut transfer promises more than it sends.
        if (route.sendContentLength)
            head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        head += "Accept-Ranges: bytes\r\nConnection: close\r\n\r\n";
        m_socket->write(head);
        if (request.method == "HEAD")
            body.clear();
        // cutAt counts bytes of the whole file, so offset converts it: with offset 200 and cutAt
        // 500 the body keeps 300 bytes; a cut before the range's start sends nothing.
        if (route.cutAt >= 0)
            body.truncate(std::max<qint64>(0, route.cutAt - offset));

        // The connection is never closed here; each write adds to the shared atomic counter and
        // tops the buffer up whenever less than one chunk is queued, so the client never starves.
        if (route.endless) {
            m_socket->write(body);
            // Refilled as the client takes it, so the server holds little however long it runs.
            connect(m_socket, &QTcpSocket::bytesWritten, this, [this](qint64 bytes) {
                m_server->m_endlessBytesSent += bytes;
                if (m_socket->bytesToWrite() < endlessChunk)
                    m_socket->write(QByteArray(endlessChunk, 'x'));
            });
            m_socket->write(QByteArray(endlessChunk, 'x'));
            return;
        }
        // disconnectFromHost() closes only after the queued bytes are written.
        if (route.dripBytes <= 0) {
            m_socket->write(body);
            m_socket->disconnectFromHost();
            return;
        }
        // Each tick sends the next chunk: 1000 bytes with dripBytes 300 go out as 300, 300, 300
        // and 100 over four ticks, then the socket closes; a client that left stops the timer.
        m_pending = body;
        auto *timer = new QTimer(this);
        timer->setInterval(route.dripIntervalMs);
        connect(timer, &QTimer::timeout, this, [this, timer, chunk = route.dripBytes] {
            if (m_socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            m_socket->write(m_pending.left(chunk));
            m_pending.remove(0, chunk);
            if (m_pending.isEmpty()) {
                timer->stop();
                m_socket->disconnectFromHost();
            }
        });
        timer->start();
    }

    // Codes not listed get the generic reason "Status".
    static QByteArray reason(int status)
    {
        switch (status) {
        case 200: return "OK";
        case 206: return "Partial Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 416: return "Range Not Satisfiable";
        case 500: return "Internal Server Error";
        default: return "Status";
        }
    }

    static constexpr int endlessChunk = 64 * 1024;

    QTcpSocket *m_socket;
    TestHttpServer *m_server;
    QByteArray m_head;
    QByteArray m_pending;
    bool m_answered = false;
};

// Lives on m_thread, so the listening server and every socket it hands out belong to that thread
// and are served by its event loop.
class TestHttpServer::Worker : public QObject
{
public:
    explicit Worker(TestHttpServer *server)
        : m_server(server)
    {}

    quint16 listen()
    {
        m_tcp = new QTcpServer(this);
        connect(m_tcp, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_tcp->nextPendingConnection())
                new TestHttpConnection(socket, m_server);
        });
        // Port 0 lets the system choose a free port, which serverPort() then reports.
        m_tcp->listen(QHostAddress::LocalHost, 0);
        return m_tcp->serverPort();
    }

private:
    TestHttpServer *m_server;
    QTcpServer *m_tcp = nullptr;
};

TestHttpServer::TestHttpServer()
{
    m_worker = new Worker(this);
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    QSemaphore ready;
    // ready may live on the stack because acquire() keeps the constructor from returning before
    // the lambda on the worker thread has released it and set m_port.
    QMetaObject::invokeMethod(m_worker, [this, &ready] {
        m_port = m_worker->listen();
        ready.release();
    });
    ready.acquire();
}

TestHttpServer::~TestHttpServer()
{
    // finished triggers deleteLater on the worker, and the wait keeps connections from running
    // after the routes and requests are destroyed.
    m_thread.quit();
    m_thread.wait();
}

void TestHttpServer::serve(const QString &path, const Route &route)
{
    QMutexLocker lock(&m_mutex);
    // Replaces any earlier route for the same path; only heads parsed afterwards see it.
    m_routes.insert(path, route);
}

void TestHttpServer::serveText(const QString &path, const QByteArray &body, const QByteArray &contentType, int status)
{
    Route route;
    route.status = status;
    route.body = body;
    route.headers.append({"Content-Type", contentType});
    serve(path, route);
}

void TestHttpServer::serveFile(const QString &path, const QString &filePath, const QByteArray &contentType)
{
    Route route;
    route.filePath = filePath;
    route.headers.append({"Content-Type", contentType});
    serve(path, route);
}

void TestHttpServer::redirect(const QString &path, const QString &target, int status)
{
    Route route;
    route.status = status;
    route.redirectTo = target.toUtf8();
    serve(path, route);
}

void TestHttpServer::stall(const QString &path)
{
    Route route;
    route.stall = true;
    serve(path, route);
}

void TestHttpServer::streamEndlessly(const QString &path)
{
    Route route;
    route.endless = true;
    // Without Content-Length the client cannot know where the body ends.
    route.sendContentLength = false;
    route.headers.append({QByteArray("Content-Type"), QByteArray("application/octet-stream")});
    serve(path, route);
}

QString TestHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QUrl TestHttpServer::url(const QString &path) const
{
    return QUrl(base() + path);
}

QList<TestHttpServer::Request> TestHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

// Copies the list under the lock, then filters by exact path; queries are not compared.
QList<TestHttpServer::Request> TestHttpServer::requestsFor(const QString &path) const
{
    QList<Request> matching;
    for (const Request &request : requests()) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

// Returns a copy so answer() can use it after the lock is released; unknown paths get a 404 with
// body "Not Found".
TestHttpServer::Route TestHttpServer::routeFor(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_routes.constFind(path);
    if (found != m_routes.cend())
        return *found;
    Route missing;
    missing.status = 404;
    missing.body = "Not Found";
    return missing;
}

void TestHttpServer::record(const Request &request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
}
