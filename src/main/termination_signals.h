#pragma once

class QCoreApplication;

namespace pizarra {

// Ends the event loop on SIGTERM, SIGINT and SIGHUP (systemd stops a unit with SIGTERM), so that
// a board stopped from outside undoes what it changed on the way out (the X server's DPMS, the
// desktop's screen-saver request) as at any other end. Does nothing where there are no signals.
void quitOnTerminationSignals(QCoreApplication& app);

} // namespace pizarra
