#pragma once

#include <QObject>

struct xcb_connection_t;

namespace pizarra {

// Keeps the X server's own blanking off while a board shows, for X servers where no desktop
// answers the freedesktop screen-saver request (a bare X server, a plain window manager): the
// server's screen saver is suspended for this client (the server lifts that by itself when the
// board's connection ends, even after a crash) and DPMS, a setting of the whole server, is turned
// off and turned on again on release. Does nothing off X11 or where the server lacks the
// extension; built without libxcb's screensaver and dpms libraries, it does nothing at all.
class XServerBlanking : public QObject {
    Q_OBJECT
public:
    explicit XServerBlanking(QObject* parent = nullptr); // on the application's X connection
    ~XServerBlanking() override;

    void suspend();
    void resume();

    bool suspended() const { return m_suspended; }

private:
    xcb_connection_t* m_connection = nullptr;
    bool m_suspended = false;
    bool m_dpmsTurnedOff = false; // by us, so turned on again by us
};

} // namespace pizarra
