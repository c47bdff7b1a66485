#include "freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pizarra {

namespace {

// Deleted objects go on the next passes of the event loop; a second is long after them and
// short enough that a board never sits on its garbage.
constexpr int kAfterBurstMs = 1000;
// Slides come every 30 s and last 5: a return waits through one, never through many.
constexpr int kLongestWaitMs = 10000;

#if defined(__GLIBC__)
// glibc's starting threshold: blocks this large and larger get mappings of their own.
constexpr int kLargeBlockBytes = 128 * 1024;
#endif

} // namespace

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void keepLargeBlocksApart() {
#if defined(__GLIBC__)
    // Setting it at all fixes it: glibc stops adjusting a threshold that was set by hand.
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

FreedMemoryReturn::FreedMemoryReturn(QObject* parent)
    : FreedMemoryReturn(kAfterBurstMs, kLongestWaitMs, parent) {}

FreedMemoryReturn::FreedMemoryReturn(int afterBurstMs, int longestWaitMs, QObject* parent)
    : QObject(parent), m_longestWaitMs(longestWaitMs) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(afterBurstMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_waiting)
            m_dueSince.start();
        if (m_holds > 0 && m_dueSince.elapsed() < m_longestWaitMs) {
            m_waiting = true;
            // Asked again later: holds that never end must not keep the memory for good.
            m_timer.start();
            return;
        }
        m_waiting = false;
        emit aboutToReturn();
        returnFreedMemory();
    });
}

void FreedMemoryReturn::hold() {
    ++m_holds;
}

void FreedMemoryReturn::release() {
    if (m_holds == 0)
        return;
    if (--m_holds == 0 && m_waiting) {
        m_waiting = false;
        m_timer.start();
    }
}

void FreedMemoryReturn::afterBurst() {
    // Not restarted by later bursts: a board that rebuilds often still returns once a second.
    if (!m_timer.isActive())
        m_timer.start();
}

} // namespace pizarra
