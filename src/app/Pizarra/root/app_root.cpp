#include "app_root.h"

#include "asset_paths.h"
#include "log_categories.h"
#include "routing.h"

#include <QQmlEngine>

namespace {
// Where an engine keeps its root: a dynamic property of the engine itself, so that two engines
// (two test launches) never share one.
constexpr char kRootProperty[] = "_pizarraRoot";
} // namespace

AppRoot::AppRoot(Config config, QObject* parent)
    : QObject(parent), m_config(std::move(config)),
      m_settings(m_config.settingsOrganization, m_config.settingsApplication),
      m_logOut(m_http, m_config.baseUrl, m_settings, m_config.periods.accountDeadlineMs),
      m_adverts(AdvertCache::kDefaultBudgetBytes, m_config.periods.advertRetryMs),
      m_loading(QStringLiteral(":/") + QLatin1String(pizarra::kLoadingImage)) {
    connect(&m_logOut, &pizarra::AccountService::loggedOut, this, [this] {
        m_navigator.push(pizarra::Screen::InicioSesion);
        emit loggedOut();
    });
    // A failed log-out is logged by the service; the board simply stays, ready for another press.
    connect(&m_logOut, &pizarra::AccountService::logOutFailed, this, &AppRoot::logOutFailed);
}

AppRoot::~AppRoot() = default;

void AppRoot::attachTo(QQmlEngine& engine) {
    engine.setProperty(kRootProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    // A rebuilt board leaves the script engine's garbage (the arrays its bindings made, the
    // objects it owned) to a collection that may come much later: collected before the return,
    // it goes back to the system with the rest.
    connect(&m_freedMemory, &pizarra::FreedMemoryReturn::aboutToReturn, &engine,
            [&engine] { engine.collectGarbage(); });
}

void AppRoot::motionStarted() {
    const bool wasMoving = moving();
    m_freedMemory.hold();
    if (!wasMoving)
        emit movingChanged();
}

void AppRoot::motionEnded() {
    if (!moving())
        return;
    m_freedMemory.release();
    if (!moving())
        emit movingChanged();
}

AppRoot* AppRoot::of(const QObject* object) {
    const QQmlEngine* engine = object ? qmlEngine(object) : nullptr;
    return engine ? qobject_cast<AppRoot*>(engine->property(kRootProperty).value<QObject*>())
                  : nullptr;
}

AppRoot* AppRoot::create(QQmlEngine* engine, QJSEngine*) {
    auto* root = engine ? qobject_cast<AppRoot*>(engine->property(kRootProperty).value<QObject*>())
                        : nullptr;
    if (!root) {
        qCCritical(lcApp) << "no AppRoot attached to this engine";
        return nullptr;
    }
    // Owned by whoever built it, never by the engine.
    QQmlEngine::setObjectOwnership(root, QQmlEngine::CppOwnership);
    return root;
}

const pizarra::Freshness* AppRoot::freshness(pizarra::BoardKind kind) const {
    const auto& f = m_freshness[static_cast<std::size_t>(kind)];
    return f ? &*f : nullptr;
}

void AppRoot::recordFetch(pizarra::BoardKind kind, const pizarra::FetchReport& report) {
    auto& f = m_freshness[static_cast<std::size_t>(kind)];
    if (!f)
        f.emplace();
    f->record(report);
    emit fetchRecorded();
}

void AppRoot::logOut() {
    m_logOut.logOut();
}

std::unique_ptr<pizarra::AccountService> AppRoot::makeAccountService() {
    return std::make_unique<pizarra::AccountService>(m_http, m_config.baseUrl, m_settings,
                                                     m_config.periods.accountDeadlineMs);
}

bool AppRoot::chooseBoard(const QString& boardIdentifier) {
    if (!m_settings.signIn().guardarPantalla(boardIdentifier)) {
        qCWarning(lcSettings) << "board identifier not stored: no board opened";
        return false;
    }
    m_navigator.push(pizarra::navigateToScreen(boardIdentifier));
    return true;
}

int AppRoot::fetchNow() {
    const int boards = receivers(SIGNAL(fetchNowRequested()));
    emit fetchNowRequested();
    return boards;
}
