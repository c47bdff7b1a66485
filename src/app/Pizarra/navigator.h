#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Screens ask for a new screen on top of the stack here; the window's StackView does the push.
// Nothing is ever popped or replaced.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // One navigator per process: QML gets the same instance through create().
    static Navigator* create(QQmlEngine*, QJSEngine*);
    static Navigator* instance();

    // screen: "InicioSesion", "Animalitos", "Loteria" or "LotteryResultsPage".
    Q_INVOKABLE void push(const QString& screen);
    // The screen a board identifier routes to.
    Q_INVOKABLE QString screenFor(const QString& boardIdentifier) const;

signals:
    void pushRequested(const QString& screen);

private:
    Navigator() = default;
};
