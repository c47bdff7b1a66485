// The status endpoint as a module the board loads only when an endpoint is asked for.

#include "status_endpoint.h"
#include "status_pages.h"

#include <QtGlobal>

#include <memory>

extern "C" Q_DECL_EXPORT pizarra::StatusServer*
pizarra_start_status_endpoint(pizarra::StatusPages& pages, const QByteArray& token,
                              const pizarra::ListenAddress& address, QString* error) {
    auto endpoint = std::make_unique<pizarra::StatusEndpoint>(pages, token);
    if (!endpoint->start(address, error))
        return nullptr;
    return endpoint.release();
}
