#pragma once

#include "account_service.h"
#include "advert_cache.h"
#include "device_settings.h"
#include "freed_memory.h"
#include "freshness.h"
#include "http_client.h"
#include "loading_animation.h"
#include "navigator.h"
#include "periods.h"
#include "results_document.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>
#include <optional>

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
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
public:
    struct Config {
        QUrl baseUrl;
        QString settingsOrganization = QStringLiteral("Pizarra");
        QString settingsApplication = QStringLiteral("pizarra");
        pizarra::Periods periods;
        // How long after its last fresh results a board shows their time; 0: never.
        qint64 staleMarkMs = 0;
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
    // A strip or a board starts or ends moving on screen. Meanwhile freed memory waits (see
    // FreedMemoryReturn::hold) and pictures that arrive show at once: fading one in would
    // redraw its whole moving page on every frame of the fade.
    Q_INVOKABLE void motionStarted();
    Q_INVOKABLE void motionEnded();
    bool moving() const { return m_freedMemory.held(); }
    AdvertCache& adverts() { return m_adverts; }
    LoadingAnimation& loadingAnimation() { return m_loading; }
    int animationMs() const { return m_config.periods.animationMs; }
    qint64 staleMarkMs() const { return m_config.staleMarkMs; }

    // How fresh each board's results are, as its feeds report them; kept per board kind, so that
    // it outlives the boards that come and go. Null for a board that never fetched.
    const pizarra::Freshness* freshness(pizarra::BoardKind kind) const;
    void recordFetch(pizarra::BoardKind kind, const pizarra::FetchReport& report);
    int arrivalWaitMs() const { return m_config.periods.arrivalWaitMs; }

    // The log-out sequence. It belongs to the display, not to the board that started it, so it
    // runs to its end even when that board is gone by the time the service answers; then the
    // sign-in screen is pushed. Ends with loggedOut or logOutFailed.
    void logOut();

    // A sign-in service of the caller's own (the sign-in screen's, the control interface's), so
    // that its answers reach that caller only.
    std::unique_ptr<pizarra::AccountService> makeAccountService();
    // What the board chooser's buttons do: store the board identifier, then push its board.
    // False, with nothing pushed, when the identifier did not reach the disk.
    bool chooseBoard(const QString& boardIdentifier);
    // Every board alive fetches its results now, as on a refresh tick; returns how many did.
    int fetchNow();

signals:
    void fetchRecorded();
    void loggedOut();
    void logOutFailed(const QString& reason);
    // Boards connect to it; fetchNow counts them.
    void fetchNowRequested();
    void movingChanged();

private:
    Navigator* navigatorObject() { return &m_navigator; }

    Config m_config;
    pizarra::HttpClient m_http;
    pizarra::DeviceSettings m_settings;
    Navigator m_navigator;
    pizarra::AccountService m_logOut;
    pizarra::FreedMemoryReturn m_freedMemory;
    std::array<std::optional<pizarra::Freshness>, 2> m_freshness;
    AdvertCache m_adverts;
    LoadingAnimation m_loading;
};
