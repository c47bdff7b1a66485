/*
 * Decides whether the status endpoint may run and, if so, builds it: the address is parsed, a
 * token is read or found unneeded, the module's entry function is looked up, and then the source
 * and the server that reads it are made. A step that fails logs why and returns null, so later
 * steps can rely on earlier ones.
 */
#include "status_watch.h"

#include "app_root.h"
#include "listen_address.h"
#include "log_categories.h"
#include "program_module.h"
#include "status_pages.h"
#include "status_source.h"
#include "status_token.h"

namespace pizarra {

StatusWatch::StatusWatch(std::unique_ptr<StatusSource> source,
                         std::unique_ptr<StatusServer> endpoint)
    : m_source(std::move(source)), m_endpoint(std::move(endpoint)) {}

StatusWatch::~StatusWatch() {
    // The endpoint's threads call into the source, so they must be joined while it still exists;
    // deleting the endpoint does that.
    m_endpoint.reset();
}

std::unique_ptr<StatusWatch> startStatusWatch(const WatchOptions& options, AppRoot& root,
                                              QQuickWindow& window) {
    if (options.statusListen.isEmpty())
        return nullptr;
    QString error;
    const std::optional<ListenAddress> address = parseListenAddress(options.statusListen, &error);
    if (!address) {
        qCWarning(lcStatus).noquote() << "status endpoint off:" << error;
        return nullptr;
    }
    QByteArray token;
    // A named token file must yield a token even on loopback: a refused file ends the start
    // instead of leaving the endpoint open without one.
    if (!options.statusTokenFile.isEmpty()) {
        const TokenFile file = readTokenFile(options.statusTokenFile);
        if (file.token.isEmpty()) {
            qCWarning(lcStatus).noquote() << "status endpoint off:" << file.error;
            return nullptr;
        }
        token = file.token;
    } else if (!address->loopback) {
        qCWarning(lcStatus).noquote()
            << "status endpoint off:" << options.statusListen
            << "is not a loopback address, and listening there needs a bearer token "
               "(--status-token-file, or PIZARRA_STATUS_TOKEN_FILE in the environment file)";
        return nullptr;
    }
#ifndef PIZARRA_STATUS_MODULE
    qCWarning(lcStatus).noquote() << "status endpoint off: this build has no HTTP server for it "
                                     "(it was built without libmicrohttpd)";
    Q_UNUSED(root);
    Q_UNUSED(window);
    Q_UNUSED(token);
    return nullptr;
#else
    const auto start = reinterpret_cast<StartStatusServer>(programModuleFunction(
        QStringLiteral(PIZARRA_STATUS_MODULE), kStartStatusServerSymbol, &error));
    if (!start) {
        qCWarning(lcStatus).noquote() << "status endpoint off:" << error;
        return nullptr;
    }
    auto source = std::make_unique<StatusSource>(root, window, displayNameOf(options));
    // The server is given a reference to the source itself. Moving the unique_ptr below leaves
    // that object where it is, so the reference stays good.
    std::unique_ptr<StatusServer> endpoint(start(*source, token, *address, &error));
    if (!endpoint) {
        qCWarning(lcStatus).noquote() << "status endpoint off:" << error;
        return nullptr;
    }
    qCInfo(lcStatus).noquote() << "status endpoint at" << options.statusListen
                               << (token.isEmpty() ? "(no token)" : "(bearer token required)");
    return std::make_unique<StatusWatch>(std::move(source), std::move(endpoint));
#endif
}

} // namespace pizarra
