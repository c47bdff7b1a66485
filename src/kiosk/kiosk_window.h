#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QScreen;
class QWindow;

namespace pizarra {

// Keeps one window frameless, covering the whole primary screen and above every other window, with
// or without a window manager. A window manager is asked in its own terms (EWMH "above" and
// "fullscreen" states, which Qt sets from Qt::WindowStaysOnTopHint and a full-screen show); on a
// bare X server nobody honours those, so the window is also given the screen's geometry. Done again
// whenever the primary screen, or its geometry, changes. When another window takes the focus or
// comes over the board (a message box, an update notifier), the board raises itself and takes the
// focus back: at once, and at most once a second should another window keep doing the same.
class KioskWindow : public QObject {
    Q_OBJECT
public:
    explicit KioskWindow(QWindow* window); // a child of the window

    void apply();

private:
    void follow(QScreen* primary);
    void frontLost();
    void takeFront();

    QPointer<QWindow> m_window;
    QMetaObject::Connection m_geometryWatch;
    QElapsedTimer m_lastTaken;
    QTimer m_takeLater; // single shot, armed only when the front is lost again at once
};

} // namespace pizarra
