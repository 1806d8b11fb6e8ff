/*
 * Fetches one thumbnail for an asynchronous image request. The constructor moves the object onto
 * the network manager's thread and queues start there. start either fails at once on an empty link
 * or sends a GET that is cut off past the size limit. On finish onFinished decodes and frames the
 * image, and every path ends by emitting finished, with m_error set on failure. The destructor
 * detaches a reply still alive when the response goes.
 */
#include "ThumbnailResponse.h"

#include "ui/downloader/ThumbnailProvider.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickTextureFactory>

ThumbnailResponse::ThumbnailResponse(QNetworkAccessManager *network, const QUrl &url)
{
    // The network manager must be used from its own thread, so start has to run there.
    moveToThread(network->thread());
    // Queued, so the reader has connected to finished() before it can come.
    QMetaObject::invokeMethod(
        this, [this, network, url] { start(network, url); }, Qt::QueuedConnection);
}

ThumbnailResponse::~ThumbnailResponse()
{
    if (!m_reply)
        return;
    // Nothing of this response may run while it goes; a reply that has failed is already ending,
    // and aborting it would report a second error.
    m_reply->disconnect(this);
    if (m_reply->error() == QNetworkReply::NoError)
        m_reply->abort();
    m_reply->deleteLater();
}

QQuickTextureFactory *ThumbnailResponse::textureFactory() const
{
    return QQuickTextureFactory::textureFactoryForImage(m_image);
}

void ThumbnailResponse::start(QNetworkAccessManager *network, const QUrl &url)
{
    // An empty link fails without any request, with the error text given here.
    if (url.isEmpty()) {
        fail(QStringLiteral("not an http or https link"));
        return;
    }
    QNetworkRequest request(url);
    // Redirects are followed except those from https to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = network->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &ThumbnailResponse::onFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // Aborting past maxBytes finishes the reply with an error, so onFinished reports a failure
        // rather than decoding a partial image.
        if (received > ThumbnailProvider::maxBytes)
            m_reply->abort();
    });
}

void ThumbnailResponse::onFinished()
{
    QNetworkReply *reply = m_reply;
    // Deleted later, not at once, because this runs inside the reply's own finished signal.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        fail(reply->errorString());
        return;
    }
    const QImage image = QImage::fromData(reply->readAll());
    if (image.isNull()) {
        fail(QStringLiteral("not an image"));
        return;
    }
    m_image = ThumbnailProvider::framed(image);
    Q_EMIT finished();
}

void ThumbnailResponse::fail(const QString &error)
{
    m_error = error;
    Q_EMIT finished();
}
