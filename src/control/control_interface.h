#pragma once

#include "control_place.h"

#include "held_lock.h"

#include <memory>

class AppRoot;
class QQuickWindow;

namespace pizarra::control {

class ControlServer;
class DisplayControl;

// The running board's control interface, made by main in two steps. claim() comes before the
// device settings are first read: it takes the display's control lock, waiting a moment for a
// pizarra-ctl that is writing the settings of a board not yet running, so that the board never
// reads them half-way. serve() then listens once the window is there.
class ControlInterface {
public:
    ~ControlInterface();

    // Null when the interface is off (no private runtime folder, or another board of this user
    // and kind already serves it); the reason is logged, and the board runs without it.
    static std::unique_ptr<ControlInterface> claim(bool demo);

    // displayName: what status reports the display as (as the status endpoint does).
    void serve(AppRoot& root, QQuickWindow& window, const QString& displayName);

private:
    explicit ControlInterface(ControlPlace place);

    ControlPlace m_place;
    HeldLock m_lock;
    std::unique_ptr<DisplayControl> m_control;
    std::unique_ptr<ControlServer> m_server;
};

} // namespace pizarra::control
