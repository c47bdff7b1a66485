#pragma once

#include "routing.h"

#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <optional>

// The screen type as QML sees it: Screens.InicioSesion, Screens.Animalitos, ...
namespace ScreensForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(pizarra::Screens)
QML_NAMED_ELEMENT(Screens)
} // namespace ScreensForeign

// Screens ask for a new screen here; the window's StackView shows it (a board in place of
// everything on the stack, the sign-in screen over the board it covers). One per application,
// owned by its root.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's root owns the navigator")
public:
    using QObject::QObject;

    Q_INVOKABLE void push(pizarra::Screens::Screen screen);
    // The first screen, which start-up shows without a push.
    void settleFirst(pizarra::Screens::Screen screen);

    // The screen last pushed (or shown first); none while starting.
    std::optional<pizarra::Screens::Screen> shown() const { return m_shown; }
    // Counts the screens made so far: a screen that notes it when it is made is the one on top
    // for as long as it stays equal.
    quint64 screensMade() const { return m_screensMade; }

    // The board chooser over the sign-in screen on top, after a sign-in made elsewhere than on
    // that screen (the control interface): a new sign-in screen is pushed first when another
    // screen is on top.
    void openChooser();

signals:
    void pushRequested(pizarra::Screens::Screen screen);
    void shownChanged();
    // The sign-in screen on top opens its board chooser.
    void chooserRequested();

private:
    std::optional<pizarra::Screens::Screen> m_shown;
    quint64 m_screensMade = 0;
};
