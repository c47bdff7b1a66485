#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class QQuickWindow;

// The time of every frame a window swaps to the screen, taken on the thread that swaps (the
// render thread under the threaded render loop), on the monotonic clock.
//
// A mark set on the GUI thread is carried by the next frame whose scene is synchronized after
// it: the scene is synchronized while the GUI thread waits, after the items were polished, so
// that frame is the first to show whatever the mark stands for.
class FrameLog : public QObject {
    Q_OBJECT
public:
    explicit FrameLog(QQuickWindow* window, QObject* parent = nullptr);

    void setMark(bool on) { m_mark.store(on); }
    std::vector<std::int64_t> swaps() const;

signals:
    // Emitted from the swapping thread; queued to receivers on the GUI thread.
    void frameShown(qint64 swapNs, bool marked);

private:
    std::atomic<bool> m_mark{false};
    std::atomic<bool> m_frameMarked{false};
    mutable std::mutex m_mutex;
    std::vector<std::int64_t> m_swaps;
};
