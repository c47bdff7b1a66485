/*
 * Records when the root window of the X display changes, on a thread of its own. The constructor
 * sets up the connection and the damage object and stores m_connection only when that has worked,
 * so the pointer doubles as the availability flag. From then on watch() appends times under
 * m_mutex, which frames() takes to copy them.
 */
#include "screen_frames.h"

#include "proc_files.h"

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

ScreenFrames::ScreenFrames() {
    if (!std::getenv("DISPLAY"))
        return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, so the error is asked for and the object
    // still has to be released.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_damage_id);
    // DAMAGE expects the version to be negotiated before its other requests. The reply is
    // allocated with malloc, hence std::free.
    std::unique_ptr<xcb_damage_query_version_reply_t, decltype(&std::free)> version(
        extension && extension->present
            ? xcb_damage_query_version_reply(connection,
                                             xcb_damage_query_version(connection,
                                                                      XCB_DAMAGE_MAJOR_VERSION,
                                                                      XCB_DAMAGE_MINOR_VERSION),
                                             nullptr)
            : nullptr,
        &std::free);
    if (!version) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    m_connection = connection;
    m_firstEvent = extension->first_event;
    m_damage = xcb_generate_id(connection);
    // One event each time the screen goes from unchanged to changed; the watcher marks it
    // unchanged again at once, so every frame brings one.
    xcb_damage_create(connection, m_damage, screens.data->root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(connection);
    m_frames.reserve(36'000);
    // Started last, because watch() reads the connection, the damage id and the event base without
    // a lock.
    m_thread = std::thread([this] { watch(); });
}

ScreenFrames::~ScreenFrames() {
    if (!m_connection)
        return;
    m_stop.store(true);
    // The thread must have ended before the damage object and the connection it uses go away.
    m_thread.join();
    xcb_damage_destroy(m_connection, m_damage);
    xcb_disconnect(m_connection);
}

std::vector<std::int64_t> ScreenFrames::frames() const {
    std::lock_guard lock(m_mutex);
    return m_frames;
}

void ScreenFrames::watch() {
    pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    while (!m_stop.load() && !xcb_connection_has_error(m_connection)) {
        // The 100 ms timeout bounds how long a stop request waits on an idle screen.
        if (poll(&fd, 1, 100) <= 0)
            continue;
        bool changed = false;
        // Draining the queue turns a burst of events into one time. The mask drops the bit that
        // marks events sent by another client.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            changed = changed || (event->response_type & 0x7f) == m_firstEvent + XCB_DAMAGE_NOTIFY;
            std::free(event);
        }
        if (!changed)
            continue;
        const std::int64_t now = perf::monotonicNs();
        xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
        xcb_flush(m_connection);
        std::lock_guard lock(m_mutex);
        // The gap counts from the last recorded time: changes at 0, 3 and 5 ms leave 0 and 5.
        if (m_frames.empty() || now - m_frames.back() >= kSameFrameNs)
            m_frames.push_back(now);
    }
}
