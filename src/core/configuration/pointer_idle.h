#pragma once

#include <QPoint>
#include <QtGlobal>

namespace pizarra {

// When the mouse pointer of an unattended screen hides: once it has not moved for a while. Only a
// change of position counts as movement: windowing systems repeat the last position (when a window
// appears, or when the cursor's shape changes), and such a repeat must not bring the pointer back.
// Times are milliseconds on any one monotonic clock, given by the caller.
class PointerIdle {
public:
    PointerIdle(qint64 hideAfterMs, qint64 nowMs);

    // The pointer was reported at pos. True when that is a movement (a new position, or the first
    // report): the pointer is then shown.
    bool reported(QPoint pos, qint64 nowMs);

    // Whether the pointer should be hidden now.
    bool hiddenAt(qint64 nowMs) const;

    // How long from now until it should hide (0 when it should already be hidden).
    qint64 msUntilHidden(qint64 nowMs) const;

private:
    qint64 m_hideAfterMs;
    qint64 m_lastMoveMs;
    QPoint m_lastPos;
    bool m_knownPos = false;
};

} // namespace pizarra
