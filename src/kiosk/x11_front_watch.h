#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWindow;
struct xcb_connection_t;

namespace pizarra {

// Tells when another window comes over the board on X11, which Qt does not report when the board
// keeps the focus: the window manager's stacking order (_NET_CLIENT_LIST_STACKING on the root
// window) no longer ends with the board, or the X server reports the board obscured (with no
// window manager, or one that keeps no such list). Event-driven: nothing is polled. Does nothing
// off X11 or when built without libxcb.
class X11FrontWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11FrontWatch(QWindow* window); // a child of the window
    ~X11FrontWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void covered();

private:
    bool lastInStackingOrder() const;

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_board = 0;
    quint32 m_stackingAtom = 0;
};

} // namespace pizarra
