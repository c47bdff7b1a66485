#pragma once

#include "routing.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class AppRoot;

// The two-stage start-up gate: reads the signed-in flag, then (only when it is exactly true) the
// board identifier, each as an asynchronous step, and settles on the first screen.
class StartupGate : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Stage stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(pizarra::Screens::Screen screen READ screen NOTIFY stageChanged)
public:
    enum class Stage { ReadingFlag, ReadingScreen, Done };
    Q_ENUM(Stage)

    explicit StartupGate(QObject* parent = nullptr) : QObject(parent) {}

    Stage stage() const { return m_stage; }
    // The chosen screen, once stage is Done.
    pizarra::Screens::Screen screen() const { return m_screen; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void stageChanged();

private:
    void readFlag();
    void readScreen();
    void settle(pizarra::Screen screen);

    AppRoot* m_root = nullptr;
    Stage m_stage = Stage::ReadingFlag;
    pizarra::Screen m_screen = pizarra::Screen::InicioSesion;
};
