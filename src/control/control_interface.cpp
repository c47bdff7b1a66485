/*
 * Gives a running board its control interface in two steps. claim() works out the place and takes
 * the lock, and serve() later makes the command target and the server that passes requests to it.
 * The lock is a member, so it is held for as long as the object from claim() lives, and the server
 * relies on that when it replaces a leftover socket. A failure in either step is logged and leaves
 * the board without the interface.
 */
#include "control_interface.h"

#include "control_server.h"
#include "display_control.h"
#include "log_categories.h"

namespace pizarra::control {

namespace {
// pizarra-ctl holds the lock while it signs a display in for its next start: at most its sign-in
// deadline (30 s), after which the settings are complete.
constexpr int kClaimWaitMs = 40'000;
} // namespace

// The lock is built from m_place because the parameter has already been moved from; this needs
// m_place to be declared before m_lock.
ControlInterface::ControlInterface(ControlPlace place)
    : m_place(std::move(place)), m_lock(m_place.lockFile) {}

ControlInterface::~ControlInterface() {
    m_server.reset(); // stops listening before the commands' target goes
    m_control.reset();
}

std::unique_ptr<ControlInterface> ControlInterface::claim(bool demo) {
    ControlPlace place = controlPlace(demo, true);
    if (!place.error.isEmpty()) {
        qCWarning(lcControl).noquote() << "control interface off:" << place.error;
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<ControlInterface> interface(new ControlInterface(std::move(place)));
    // The first try does not wait, so that the log can explain the pause before the second one
    // blocks start-up for up to 40 s.
    bool locked = interface->m_lock.tryLock(0);
    if (!locked) {
        qCInfo(lcControl).noquote() << "waiting for" << interface->m_place.lockFile
                                    << "(pizarra-ctl may be writing the settings)";
        locked = interface->m_lock.tryLock(kClaimWaitMs);
    }
    if (!locked) {
        // An error text means that locking itself failed; without one, the lock is simply held by
        // another process.
        if (!interface->m_lock.error().isEmpty()) {
            qCWarning(lcControl).noquote() << "control interface off:" << interface->m_lock.error();
            return nullptr;
        }
        const qint64 pid = interface->m_lock.holderPid();
        qCWarning(lcControl).noquote()
            << "control interface off:" << interface->m_place.lockFile
            << "is held by another process"
            << (pid > 0 ? QStringLiteral("(pid %1)").arg(pid) : QString())
            << "(another board of this account runs?)";
        return nullptr;
    }
    return interface;
}

void ControlInterface::serve(AppRoot& root, QQuickWindow& window, const QString& displayName) {
    m_control = std::make_unique<DisplayControl>(root, window, displayName);
    m_server = std::make_unique<ControlServer>(*m_control, ControlServer::Limits{});
    QString error;
    if (!m_server->listen(m_place, &error)) {
        qCWarning(lcControl).noquote()
            << "control interface off:" << m_place.serverName << "-" << error;
        // The server goes first because it holds a reference to the control object. The lock stays
        // held.
        m_server.reset();
        m_control.reset();
        return;
    }
    qCInfo(lcControl).noquote() << "control interface at" << m_place.serverName;
}

} // namespace pizarra::control
