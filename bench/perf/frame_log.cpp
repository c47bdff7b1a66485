/*
 * Records when frames are swapped and pairs each with the mark that held when its scene was
 * synchronized. Both handlers are connected directly: queued, they would run later on the GUI
 * thread, with late times and perhaps a newer mark.
 */
#include "frame_log.h"

#include "proc_files.h"

#include <QQuickWindow>

FrameLog::FrameLog(QQuickWindow* window, QObject* parent) : QObject(parent) {
    // Enough for ten minutes at 60 Hz without reallocating on the swapping thread.
    m_swaps.reserve(36'000);
    connect(
        window, &QQuickWindow::beforeSynchronizing, this,
        [this] { m_frameMarked.store(m_mark.load()); }, Qt::DirectConnection);
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            const std::int64_t now = perf::monotonicNs();
            {
                // Released before the signal goes out, so a directly connected receiver can call
                // swaps() without a deadlock.
                std::lock_guard lock(m_mutex);
                m_swaps.push_back(now);
            }
            emit frameShown(now, m_frameMarked.load());
        },
        Qt::DirectConnection);
}

std::vector<std::int64_t> FrameLog::swaps() const {
    std::lock_guard lock(m_mutex);
    return m_swaps;
}
