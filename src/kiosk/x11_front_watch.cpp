/*
 * Listens to raw X events through a Qt native event filter and emits covered() when the board is
 * no longer the top window. The constructor collects the ids that later comparisons need and
 * installs the filter last. A stacking change is checked by reading the list back from the server,
 * while a visibility event carries its own answer. Both can emit again while the board stays
 * covered, so receivers must bear repeats.
 */
#include "x11_front_watch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#ifdef PIZARRA_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace pizarra {

#ifdef PIZARRA_HAVE_XCB

namespace {

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

constexpr char kStacking[] = "_NET_CLIENT_LIST_STACKING";

} // namespace

X11FrontWatch::X11FrontWatch(QWindow* window) : QObject(window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    m_board = quint32(window->winId());
    // The 0 creates the atom if nobody has used the name yet, so a window manager started later
    // gets the same number.
    const ReplyPtr<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(kStacking)), kStacking), nullptr),
        &std::free);
    m_stackingAtom = atom ? atom->atom : 0;
    const ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_board), nullptr),
        &std::free);
    m_root = tree ? tree->root : 0;
    // Visibility events on the board's window, besides what Qt already asked for; the root
    // window's property changes Qt asks for itself.
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection,
                                        xcb_get_window_attributes(m_connection, m_board), nullptr),
        &std::free);
    // The server replaces this client's event mask as a whole, so the bits Qt selected are read
    // first and kept; without them Qt's window would lose its events.
    if (attributes) {
        const quint32 mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
        xcb_change_window_attributes(m_connection, m_board, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11FrontWatch::~X11FrontWatch() {
    // m_connection is set only on the path that installs the filter.
    if (m_connection)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11FrontWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off before comparing
    // types.
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* changed = static_cast<const xcb_property_notify_event_t*>(message);
        // The cheap comparisons come first because lastInStackingOrder() waits for a server reply.
        if (m_stackingAtom && changed->window == m_root && changed->atom == m_stackingAtom &&
            !lastInStackingOrder())
            emit covered();
        break;
    }
    case XCB_VISIBILITY_NOTIFY: {
        const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
        if (visibility->window == m_board && visibility->state != XCB_VISIBILITY_UNOBSCURED)
            emit covered();
        break;
    }
    default:
        break;
    }
    return false; // Qt handles every event as usual
}

bool X11FrontWatch::lastInStackingOrder() const {
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, m_root, m_stackingAtom, XCB_ATOM_WINDOW, 0, 65536),
            nullptr),
        &std::free);
    // The length is in bytes and a window id takes four: 12 bytes give count 3, and the last id is
    // at index 2. A missing reply counts as 0, so the format is read only from a real one.
    const int count = reply ? xcb_get_property_value_length(reply.get()) / 4 : 0;
    if (count == 0 || reply->format != 32)
        return true; // no list: nothing says the board is covered
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    // The list runs from bottom to top, so its last entry is the top window.
    return windows[count - 1] == m_board;
}

#else

X11FrontWatch::X11FrontWatch(QWindow* window) : QObject(window) {}

X11FrontWatch::~X11FrontWatch() = default;

bool X11FrontWatch::nativeEventFilter(const QByteArray&, void*, qintptr*) {
    return false;
}

bool X11FrontWatch::lastInStackingOrder() const {
    return true;
}

#endif

} // namespace pizarra
