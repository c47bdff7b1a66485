/*
 * Finds out whether a display can be opened and which start mode follows from that. On Linux,
 * probeDisplay reads the environment, tries real connections and returns either success or the
 * reasons for failure; elsewhere it reports success untried. chooseStartMode works only from the
 * facts it is given.
 */
#include "display_check.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif
#ifdef PIZARRA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace pizarra {

StartMode chooseStartMode(const DisplayFacts& facts) {
    if (facts.displayReachable)
        return StartMode::OnScreen;
    // Only fullscreen without a screenshot gives NoDisplay; fullscreen with a screenshot still
    // runs Offscreen.
    if (facts.screenshot || !facts.fullscreen)
        return StartMode::Offscreen;
    return StartMode::NoDisplay;
}

#if defined(Q_OS_LINUX)

namespace {

// The open connection when the display opens, null when it does not.
std::shared_ptr<void> openXDisplay() {
#ifdef PIZARRA_HAVE_XCB
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        // xcb_connect returns an object even on failure, and that must be disconnected too.
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::shared_ptr<void>(
        connection, [](void* c) { xcb_disconnect(static_cast<xcb_connection_t*>(c)); });
#else
    return std::make_shared<int>(0); // nothing to try it with: Qt will
#endif
}

bool waylandDisplayOpens(const QString& name) {
    const QString path = QDir::isAbsolutePath(name)
                             ? name
                             : QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(name);
    const QByteArray file = QFile::encodeName(path);
    // The zeroed address supplies the terminating NUL, so the name must be shorter than sun_path:
    // with 108 bytes there, 107 fit.
    sockaddr_un address{};
    if (file.isEmpty() || size_t(file.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, file.constData(), size_t(file.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // Connecting, not just looking for the file, tells a listening compositor from a socket file
    // left behind by one that ended.
    const bool opened =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socket);
    return opened;
}

} // namespace

DisplayProbe probeDisplay() {
    // Qt takes the first platform of a list it can start; a window-system one needs a display.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(u';', 0, 0);
    // With "wayland;xcb" only wayland counts, so DISPLAY is ignored; with "offscreen" neither
    // counts, and no display is needed.
    const bool xcb = platform.isEmpty() || platform.startsWith(u"xcb");
    const bool wayland = platform.isEmpty() || platform.startsWith(u"wayland");
    if (!xcb && !wayland)
        return {true, {}, {}};

    const QString x = qEnvironmentVariable("DISPLAY");
    const QString w = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (xcb && !x.isEmpty()) {
        // Moving the connection into the result keeps it open for as long as the caller holds a
        // copy.
        if (std::shared_ptr<void> connection = openXDisplay())
            return {true, {}, std::move(connection)};
    }
    if (wayland && !w.isEmpty() && waylandDisplayOpens(w))
        return {true, {}, {}};

    QStringList why;
    if (xcb && !x.isEmpty())
        why << QStringLiteral("the X display %1 cannot be opened").arg(x);
    if (wayland && !w.isEmpty())
        why << QStringLiteral("the Wayland display %1 cannot be opened").arg(w);
    // Still empty means that no variable was set for the platforms considered; a display that
    // failed to open is already named.
    if (why.isEmpty()) {
        why << (xcb && wayland ? QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")
                : xcb          ? QStringLiteral("DISPLAY is not set")
                               : QStringLiteral("WAYLAND_DISPLAY is not set"));
    }
    return {false, why.join(QStringLiteral(", ")), {}};
}

#else

DisplayProbe probeDisplay() {
    return {true, {}, {}};
}

#endif

} // namespace pizarra
