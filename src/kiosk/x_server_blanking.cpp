/*
 * Switches the X server's screen saver and DPMS off in suspend() and back on in resume(), over the
 * connection that Qt owns. m_suspended pairs the two calls, and m_dpmsTurnedOff remembers whether
 * DPMS has to be turned on again. Without an X connection suspend() returns early, which makes
 * resume() do nothing too. The destructor calls resume(), so a suspended object must go before the
 * QGuiApplication closes the connection.
 */
#include "x_server_blanking.h"

#include "log_categories.h"

#include <QGuiApplication>

#ifdef PIZARRA_HAVE_XCB_BLANKING
#include <xcb/dpms.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace pizarra {

#ifdef PIZARRA_HAVE_XCB_BLANKING

namespace {

// Asked before any request of an extension, since xcb shuts the connection down when one is sent
// to a server that lacks it. The data belongs to xcb and is not freed here.
bool present(xcb_connection_t* connection, xcb_extension_t* extension) {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
    return data && data->present;
}

// Whether DPMS is on (and so would power the screen down); a server without it has none.
bool dpmsOn(xcb_connection_t* connection) {
    if (!present(connection, &xcb_dpms_id))
        return false;
    const std::unique_ptr<xcb_dpms_info_reply_t, decltype(&std::free)> info(
        xcb_dpms_info_reply(connection, xcb_dpms_info(connection), nullptr), &std::free);
    return info && info->state;
}

} // namespace

XServerBlanking::XServerBlanking(QObject* parent) : QObject(parent) {
    if (auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        m_connection = x11->connection();
}

void XServerBlanking::suspend() {
    // The server counts suspend requests per client, so a second one would need a second release.
    if (m_suspended || !m_connection)
        return;
    m_suspended = true;
    const bool saver = present(m_connection, &xcb_screensaver_id);
    if (saver)
        xcb_screensaver_suspend(m_connection, 1);
    // Only a DPMS that is on gets turned off and noted, so one the user had disabled stays
    // disabled after resume().
    if (dpmsOn(m_connection)) {
        xcb_dpms_disable(m_connection);
        m_dpmsTurnedOff = true;
    }
    // A screen that was already blank lights up for the board.
    xcb_force_screen_saver(m_connection, XCB_SCREEN_SAVER_RESET);
    // Requests wait in xcb's buffer until flushed.
    xcb_flush(m_connection);
    qCInfo(lcApp).noquote() << QStringLiteral("X server blanking off while the board shows: "
                                              "screen saver %1, DPMS %2")
                                   .arg(saver ? u"suspended"_qs : u"not available"_qs,
                                        m_dpmsTurnedOff ? u"turned off"_qs : u"was not on"_qs);
}

void XServerBlanking::resume() {
    if (!m_suspended)
        return;
    m_suspended = false;
    if (present(m_connection, &xcb_screensaver_id))
        xcb_screensaver_suspend(m_connection, 0);
    if (m_dpmsTurnedOff)
        xcb_dpms_enable(m_connection);
    // Cleared so that the next suspend() records the state it finds then.
    m_dpmsTurnedOff = false;
    xcb_flush(m_connection);
    qCInfo(lcApp) << "X server blanking restored";
}

#else

XServerBlanking::XServerBlanking(QObject* parent) : QObject(parent) {}

void XServerBlanking::suspend() {}

void XServerBlanking::resume() {}

#endif

XServerBlanking::~XServerBlanking() {
    resume();
}

} // namespace pizarra
