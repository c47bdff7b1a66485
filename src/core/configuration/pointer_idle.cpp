#include "pointer_idle.h"

#include <algorithm>

namespace pizarra {

PointerIdle::PointerIdle(qint64 hideAfterMs, qint64 nowMs)
    : m_hideAfterMs(std::max<qint64>(0, hideAfterMs)), m_lastMoveMs(nowMs) {}

bool PointerIdle::reported(QPoint pos, qint64 nowMs) {
    // Without an earlier position a report cannot be told from a movement: it counts as one.
    const bool moved = !m_knownPos || pos != m_lastPos;
    m_knownPos = true;
    m_lastPos = pos;
    if (moved)
        m_lastMoveMs = std::max(m_lastMoveMs, nowMs);
    return moved;
}

bool PointerIdle::hiddenAt(qint64 nowMs) const {
    return msUntilHidden(nowMs) == 0;
}

qint64 PointerIdle::msUntilHidden(qint64 nowMs) const {
    return std::max<qint64>(0, m_lastMoveMs + m_hideAfterMs - nowMs);
}

} // namespace pizarra
