// The demo service as a module the board loads for --demo only.

#include "demo_service.h"
#include "running_demo.h"

#include <QtGlobal>

#include <memory>

namespace {

// Owns the demo service and shows it to the board through the RunningDemo interface.
class ModuleDemo final : public pizarra::demo::RunningDemo {
public:
    explicit ModuleDemo(double clockSpeed) : m_service(optionsFor(clockSpeed)) {}
    bool start() { return m_service.start(); }
    QUrl baseUrl() const override { return m_service.baseUrl(); }

private:
    // Static because it runs in the initializer list, before m_service exists.
    static pizarra::demo::DemoService::Options optionsFor(double clockSpeed) {
        pizarra::demo::DemoService::Options options;
        options.clockSpeed = clockSpeed;
        return options;
    }

    pizarra::demo::DemoService m_service;
};

} // namespace

// The C name lets a loader look the function up by string. The caller owns the returned object;
// null means that the service did not start, and the object is already destroyed.
extern "C" Q_DECL_EXPORT pizarra::demo::RunningDemo* pizarra_start_demo(double clockSpeed) {
    auto demo = std::make_unique<ModuleDemo>(clockSpeed);
    return demo->start() ? demo.release() : nullptr;
}
