#include "freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pizarra {

namespace {

// Deleted objects go on the next passes of the event loop; a second is long after them and
// short enough that a board never sits on its garbage.
constexpr int kAfterBurstMs = 1000;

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

FreedMemoryReturn::FreedMemoryReturn(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kAfterBurstMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_holds > 0) {
            m_waiting = true;
            return;
        }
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
