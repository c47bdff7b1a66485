#pragma once

#include <QString>

namespace pizarra {

// When the display goes away under a running board, Qt's X11 platform (or Xlib beneath it) ends
// the process with exit(1), the status of any failure; the unit would then retry every 5 s,
// against a display that is not there. Once armed (after the window system is up), an exit that
// does not come from main's own return, with the display no longer reachable, ends with
// kExitNoDisplay instead, after a line at error priority on stderr and in the log file at
// logPath: the same end as a start without a display, retried later.
void armDisplayLossExit(const QString& logPath);

// main returns on its own: its status stands.
void disarmDisplayLossExit();

} // namespace pizarra
