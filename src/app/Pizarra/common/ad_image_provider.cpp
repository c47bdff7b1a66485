#include "ad_image_provider.h"

#include "http_client.h"
#include "log_categories.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QQuickTextureFactory>
#include <QUrl>

#include <optional>

namespace {

QImage decodeCapped(const QByteArray& bytes, QString* error) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() ||
        static_cast<qint64>(size.width()) * size.height() > AdImageProvider::kMaxPixels) {
        *error = QStringLiteral("image too large or unreadable: %1x%2")
                     .arg(size.width())
                     .arg(size.height());
        return {};
    }
    QImage image = reader.read();
    if (image.isNull())
        *error = reader.errorString();
    return image;
}

class AdImageResponse : public QQuickImageResponse {
public:
    AdImageResponse(QPointer<pizarra::HttpClient> http, QPointer<AdvertCache> adverts)
        : m_http(std::move(http)), m_adverts(std::move(adverts)) {}

    // Called on the engine's image thread: a picture held as its file is decoded there, not on
    // the GUI thread that runs the board's slides. It decoded when it was fetched.
    QQuickTextureFactory* textureFactory() const override {
        if (!m_held.isEmpty()) {
            QString error;
            return QQuickTextureFactory::textureFactoryForImage(decodeCapped(m_held, &error));
        }
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }
    // The engine no longer wants the picture (a board went away, the engine is closing): it
    // still waits for finished() to delete the response, so it comes now, once.
    void cancel() override { finish({}, QString(), false); }

    void start(const QString& address) {
        const QUrl url(address, QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
            finish({}, QStringLiteral("not an http(s) URL"));
            return;
        }
        // A response can outlive the application's engine and client by a few events.
        if (!m_http || !m_adverts) {
            finish({}, QStringLiteral("the application is closing"));
            return;
        }
        if (std::optional<QByteArray> held = m_adverts->find(address)) {
            m_held = std::move(*held);
            finish({}, QString());
            return;
        }
        // Said once, when it failed: its blank turns while it waits are not news.
        if (!m_adverts->mayFetch(address)) {
            finish({}, QStringLiteral("failed lately, not asked for again yet"), false);
            return;
        }
        QPointer<AdImageResponse> self(this);
        m_http->get(
            url, AdImageProvider::kDeadlineMs, this,
            [self, address](const pizarra::HttpResult& result) {
                if (!self)
                    return;
                if (!result.ok || result.status != 200) {
                    if (self->m_adverts)
                        self->m_adverts->recordFailure(address);
                    self->finish({}, result.ok ? QStringLiteral("status %1").arg(result.status)
                                               : result.error);
                    return;
                }
                QString error;
                QImage image = decodeCapped(result.body, &error);
                if (self->m_adverts) {
                    if (image.isNull())
                        self->m_adverts->recordFailure(address);
                    else
                        self->m_adverts->store(address, result.body);
                }
                self->finish(std::move(image), error);
            },
            AdImageProvider::kMaxBytes, pizarra::HttpClient::Hosts::AnyHttp);
    }

private:
    void finish(QImage image, const QString& error, bool logged = true) {
        if (m_finished)
            return;
        m_finished = true;
        m_image = std::move(image);
        m_error = error;
        if (logged && !error.isEmpty())
            qCWarning(lcNet) << "advertising image not shown:" << error;
        emit finished();
    }

    QPointer<pizarra::HttpClient> m_http; // checked on the GUI thread, where it is destroyed
    QPointer<AdvertCache> m_adverts;      // the same
    QImage m_image;
    QByteArray m_held; // the file of a picture the cache holds, decoded by textureFactory()
    QString m_error;
    bool m_finished = false;
};

} // namespace

AdImageProvider::AdImageProvider(pizarra::HttpClient& http, AdvertCache& adverts)
    : m_http(&http), m_adverts(&adverts) {}

QQuickImageResponse* AdImageProvider::requestImageResponse(const QString& id, const QSize&) {
    auto* response = new AdImageResponse(m_http, m_adverts);
    // The response lives on the GUI thread with the network client that serves it; this function
    // runs on one of the engine's image threads, so the client is only used from there.
    response->moveToThread(QCoreApplication::instance()->thread());
    const QString address = QUrl::fromPercentEncoding(id.toUtf8());
    QMetaObject::invokeMethod(
        response, [response, address] { response->start(address); }, Qt::QueuedConnection);
    return response;
}
