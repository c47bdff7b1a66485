#include "ad_image_provider.h"

#include "http_client.h"
#include "log_categories.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QQuickTextureFactory>
#include <QUrl>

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
    explicit AdImageResponse(QPointer<pizarra::HttpClient> http) : m_http(std::move(http)) {}

    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }
    // The engine no longer wants the picture (a board went away, the engine is closing): it
    // still waits for finished() to delete the response, so it comes now, once.
    void cancel() override { finish({}, QString(), false); }

    void start(const QUrl& url) {
        if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
            finish({}, QStringLiteral("not an http(s) URL"));
            return;
        }
        // A response can outlive the application's engine and client by a few events.
        if (!m_http) {
            finish({}, QStringLiteral("the application is closing"));
            return;
        }
        QPointer<AdImageResponse> self(this);
        m_http->get(
            url, AdImageProvider::kDeadlineMs, this,
            [self](const pizarra::HttpResult& result) {
                if (!self)
                    return;
                if (!result.ok || result.status != 200) {
                    self->finish({}, result.ok ? QStringLiteral("status %1").arg(result.status)
                                               : result.error);
                    return;
                }
                QString error;
                QImage image = decodeCapped(result.body, &error);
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
    QImage m_image;
    QString m_error;
    bool m_finished = false;
};

} // namespace

AdImageProvider::AdImageProvider(pizarra::HttpClient& http) : m_http(&http) {}

QQuickImageResponse* AdImageProvider::requestImageResponse(const QString& id, const QSize&) {
    auto* response = new AdImageResponse(m_http);
    // The response lives on the GUI thread with the network client that serves it; this function
    // runs on one of the engine's image threads, so the client is only used from there.
    response->moveToThread(QCoreApplication::instance()->thread());
    const QUrl url(QUrl::fromPercentEncoding(id.toUtf8()), QUrl::StrictMode);
    QMetaObject::invokeMethod(
        response, [response, url] { response->start(url); }, Qt::QueuedConnection);
    return response;
}
