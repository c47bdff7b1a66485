#pragma once

#include <QObject>
#include <QTimer>

class QQuickWindow;

namespace pizarra {

// For a display run by systemd as a notify service: READY=1 once the window has drawn its first
// frame, and, when the unit sets WatchdogSec, WATCHDOG=1 at half that interval from a timer of
// the GUI thread, so that a GUI thread that stalls stops the pings and systemd restarts the
// display. Does nothing when systemd asked for neither, or where libsystemd is absent.
class WatchdogNotifier : public QObject {
    Q_OBJECT
public:
    explicit WatchdogNotifier(QQuickWindow& window, QObject* parent = nullptr);

private:
    QTimer m_pings;
};

} // namespace pizarra
