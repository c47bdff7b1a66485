#pragma once

#include <QPointer>
#include <QQuickAsyncImageProvider>

#include "advert_cache.h"
#include "http_client.h"

// Loads advertising images as "image://ad/<percent-encoded URL>" through the application's network
// policy (http or https only, TLS verified, deadline, body cap) and decodes them with a pixel cap,
// so that a hostile or slow advertising host can neither exhaust memory nor hold up the board. A
// picture the advert cache holds is served from there, without a request; one that failed lately
// is refused without a request until its back-off has passed.
class AdImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
    static constexpr qint64 kMaxPixels = 16 * 1024 * 1024;
    static constexpr int kDeadlineMs = 20'000;

    // http is the application's one client; it lives on the GUI thread and outlives the engine.
    // adverts too lives on the GUI thread and outlives the engine.
    AdImageProvider(pizarra::HttpClient& http, AdvertCache& adverts);

    QQuickImageResponse* requestImageResponse(const QString& id,
                                              const QSize& requestedSize) override;

private:
    QPointer<pizarra::HttpClient> m_http;
    QPointer<AdvertCache> m_adverts;
};
