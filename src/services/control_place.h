#pragma once

#include <QString>
#include <QtGlobal>

namespace pizarra::control {

// Where a display's control interface lives, for the board that serves it and for pizarra-ctl.
// Linux: a Unix socket in a folder of the user's own runtime folder ($XDG_RUNTIME_DIR/pizarra,
// or pizarra-demo for a demo display), 0700, never in a shared place. Windows: a named pipe of
// the user's own.
struct ControlPlace {
    QString serverName; // what QLocalServer listens on and QLocalSocket connects to
    // Held by a running board for as long as it runs, and by pizarra-ctl while it writes the
    // device settings itself: a board never starts in the middle of such a write.
    QString lockFile;
    QString error; // why there is no usable place; the rest is empty then
};

// make: create the display's folder when missing (the board, and the client before it locks).
// An existing folder is checked (a folder, not a link, owned by this user) and made 0700.
ControlPlace controlPlace(bool demo, bool make);

// Whether the process at the other end of a connected local socket runs as this process's user
// (Linux: the kernel's SO_PEERCRED). why says what did not match.
bool peerIsOwnUser(qintptr socketDescriptor, QString* why);

} // namespace pizarra::control
