#pragma once

#include "pointer_idle.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace pizarra {

// Hides the mouse pointer over every window of the application once it has rested for a while,
// and shows it again as soon as it moves: an unattended board has nobody pointing at anything.
// Nothing runs while the pointer rests hidden.
class PointerHider : public QObject {
    Q_OBJECT
public:
    explicit PointerHider(int hideAfterMs, QObject* parent = nullptr);
    ~PointerHider() override;

    bool pointerHidden() const { return m_hidden; }

signals:
    void pointerHiddenChanged(bool hidden);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();
    void setHidden(bool hidden);

    QElapsedTimer m_clock;
    PointerIdle m_idle;
    QTimer m_timer;
    bool m_hidden = false;
};

} // namespace pizarra
