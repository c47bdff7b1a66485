#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace pizarra {

// Hands memory that the process has freed back to the system where the C library allows it
// (glibc keeps freed blocks of other threads' arenas otherwise). A no-op elsewhere.
void returnFreedMemory();

// Makes the C library give every large block a mapping of its own, returned to the system as
// soon as it is freed. glibc otherwise raises that threshold after the first large blocks are
// freed and then carves pictures and documents out of the heap, which it rarely shrinks. Call
// once, first thing in main.
void keepLargeBlocksApart();

// Returns freed memory a moment after a burst of work (a rebuilt board, a new picture), once
// what that work dropped has been deleted; bursts that come close together share one return.
class FreedMemoryReturn : public QObject {
    Q_OBJECT
public:
    explicit FreedMemoryReturn(QObject* parent = nullptr);
    // afterBurstMs: how long after a burst the return comes; longestWaitMs: how long a return
    // that came due waits for holds at most (slides back to back must not keep memory forever).
    FreedMemoryReturn(int afterBurstMs, int longestWaitMs, QObject* parent = nullptr);

    // A burst of work has just ended.
    void afterBurst();
    // While something moves on screen (a slide), a return that comes due waits: collecting a
    // script engine's garbage and trimming the heap take whole frames. Holds nest; a return that
    // waited comes a moment after the last one is let go, or once it has waited too long.
    void hold();
    void release();
    bool held() const { return m_holds > 0; }

signals:
    // Just before the return: the moment for whoever holds garbage of its own (a script engine's
    // unreachable objects and arrays) to free it, so that it is returned too.
    void aboutToReturn();

private:
    QTimer m_timer;
    int m_holds = 0;
    bool m_waiting = false; // a return came due while held
    int m_longestWaitMs;
    QElapsedTimer m_dueSince;
};

} // namespace pizarra
