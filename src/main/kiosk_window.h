#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QScreen;
class QWindow;

namespace pizarra {

// Keeps one window frameless and covering the whole primary screen, with or without a window
// manager: on a bare X server nobody honours a full-screen request, so the window is also given
// the screen's geometry. Done again whenever the primary screen, or its geometry, changes.
class KioskWindow : public QObject {
    Q_OBJECT
public:
    explicit KioskWindow(QWindow* window); // a child of the window

    void apply();

private:
    void follow(QScreen* primary);

    QPointer<QWindow> m_window;
    QMetaObject::Connection m_geometryWatch;
};

} // namespace pizarra
