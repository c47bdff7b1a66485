#pragma once

#include "watch_options.h"

#include <memory>

class AppRoot;
class QQuickWindow;

namespace pizarra {

class StatusSource;
class StatusServer;

// The status endpoint with what it reads, made by main only when asked for. It reads the
// display's state and never changes it.
class StatusWatch {
public:
    StatusWatch(std::unique_ptr<StatusSource> source, std::unique_ptr<StatusServer> endpoint);
    ~StatusWatch(); // the endpoint stops before its source goes

private:
    std::unique_ptr<StatusSource> m_source;
    std::unique_ptr<StatusServer> m_endpoint;
};

// Starts the endpoint that options ask for, or returns null: when none is asked for, or when it
// cannot start (a bad address, a taken port, no usable token off loopback, its module missing),
// which is logged in one line. The board runs either way.
std::unique_ptr<StatusWatch> startStatusWatch(const WatchOptions& options, AppRoot& root,
                                              QQuickWindow& window);

} // namespace pizarra
