/*
 * Blanks the application's cursor after a rest and restores it on movement. The event filter
 * passes mouse positions to m_idle with the time on m_clock; check then asks it whether to hide
 * now or to set the timer for what is left.
 */
#include "pointer_hider.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

namespace pizarra {

PointerHider::PointerHider(int hideAfterMs, QObject* parent)
    : QObject(parent), m_idle(hideAfterMs, 0) {
    m_clock.start(); // the idle clock's zero
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PointerHider::check);
    qApp->installEventFilter(this);
    check();
}

PointerHider::~PointerHider() {
    // An override cursor left in place would outlive this object and keep the pointer blank.
    setHidden(false);
}

bool PointerHider::eventFilter(QObject* watched, QEvent* event) {
    // A move reaches the window first and then its items: the window's copy is enough.
    if (event->type() == QEvent::MouseMove && watched->isWindowType()) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (m_idle.reported(move->globalPosition().toPoint(), m_clock.elapsed())) {
            setHidden(false);
            // A running timer is left alone: when it fires, check waits out whatever remains.
            if (!m_timer.isActive())
                check();
        }
    }
    return QObject::eventFilter(watched, event);
}

void PointerHider::check() {
    const qint64 now = m_clock.elapsed();
    if (m_idle.hiddenAt(now)) {
        setHidden(true);
        return;
    }
    m_timer.start(int(m_idle.msUntilHidden(now)));
}

void PointerHider::setHidden(bool hidden) {
    // Qt stacks override cursors, so each set needs exactly one restore.
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    if (hidden)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    emit pointerHiddenChanged(hidden);
}

} // namespace pizarra
