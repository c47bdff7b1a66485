#pragma once

#include "account_service.h"
#include "device_settings.h"
#include "freed_memory.h"
#include "http_client.h"
#include "navigator.h"
#include "periods.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The composition root: made once by main (and by each test harness), it owns what the screens
// share (the one HTTP client, the service base URL, the periods, the device settings and the
// navigator) and hands them out. QML reaches it as the AppRoot singleton of the engine it is
// attached to; C++ objects that QML creates find it through their engine.
class AppRoot : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Navigator* navigator READ navigatorObject CONSTANT)
    Q_PROPERTY(int animationMs READ animationMs CONSTANT)
    Q_PROPERTY(int arrivalWaitMs READ arrivalWaitMs CONSTANT)
public:
    struct Config {
        QUrl baseUrl;
        QString settingsOrganization = QStringLiteral("Pizarra");
        QString settingsApplication = QStringLiteral("pizarra");
        pizarra::Periods periods;
    };

    explicit AppRoot(Config config, QObject* parent = nullptr);
    ~AppRoot() override;

    // Makes this root the AppRoot of engine's QML, and of the objects that engine creates.
    void attachTo(QQmlEngine& engine);
    // The root attached to the engine that made object; null outside such an engine.
    static AppRoot* of(const QObject* object);
    static AppRoot* create(QQmlEngine* engine, QJSEngine*);

    pizarra::HttpClient& http() { return m_http; }
    pizarra::DeviceSettings& settings() { return m_settings; }
    const pizarra::Periods& periods() const { return m_config.periods; }
    QUrl baseUrl() const { return m_config.baseUrl; }
    Navigator& navigator() { return m_navigator; }
    pizarra::FreedMemoryReturn& freedMemory() { return m_freedMemory; }
    int animationMs() const { return m_config.periods.animationMs; }
    int arrivalWaitMs() const { return m_config.periods.arrivalWaitMs; }

    // The log-out sequence. It belongs to the display, not to the board that started it, so it
    // runs to its end even when that board is gone by the time the service answers; then the
    // sign-in screen is pushed.
    void logOut();

private:
    Navigator* navigatorObject() { return &m_navigator; }

    Config m_config;
    pizarra::HttpClient m_http;
    pizarra::DeviceSettings m_settings;
    Navigator m_navigator;
    pizarra::AccountService m_logOut;
    pizarra::FreedMemoryReturn m_freedMemory;
};
