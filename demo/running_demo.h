#pragma once

#include <QUrl>

namespace pizarra::demo {

// The demo service as the board holds it for --demo. The service lives in a module of its own
// (see program_module.h), so the board reaches it only through this.
class RunningDemo {
public:
    virtual ~RunningDemo() = default;
    virtual QUrl baseUrl() const = 0;
};

// The module's one entry: a demo service listening on 127.0.0.1 whose day runs clockSpeed times
// faster than real time, or null when it cannot start (why is logged). The caller owns it.
using StartDemo = RunningDemo* (*)(double clockSpeed);
inline constexpr auto kStartDemoSymbol = "pizarra_start_demo";

} // namespace pizarra::demo
