#include "inicio_sesion_state.h"

#include "account_service.h"
#include "app_root.h"
#include "log_categories.h"
#include "routing.h"

using pizarra::AccountService;

InicioSesionState::InicioSesionState(QObject* parent) : QObject(parent) {}

InicioSesionState::~InicioSesionState() = default;

void InicioSesionState::classBegin() {
    m_root = AppRoot::of(this);
    if (!m_root) {
        qCCritical(lcAccount) << "a sign-in screen made outside the application's engine";
        return;
    }
    // A service of this screen's own, so that its answers reach this screen only.
    m_account = std::make_unique<AccountService>(
        m_root->http(), m_root->baseUrl(), m_root->settings(), m_root->periods().accountDeadlineMs);
    connect(m_account.get(), &AccountService::signedIn, this, &InicioSesionState::signedIn);
    connect(m_account.get(), &AccountService::refused, this, &InicioSesionState::refused);
    // A sign-in the display could not keep shows the same dialog, with its own message.
    connect(m_account.get(), &AccountService::notStored, this, &InicioSesionState::refused);
    // A failed sign-in shows nothing: the service has logged why.
}

void InicioSesionState::signIn(const QString& user, const QString& password) {
    if (m_account)
        m_account->signIn(user, password);
}

bool InicioSesionState::choose(const QString& boardIdentifier) {
    if (!m_root || !m_root->settings().signIn().guardarPantalla(boardIdentifier)) {
        qCWarning(lcSettings) << "board identifier not stored: staying on the chooser";
        return false;
    }
    m_root->navigator().push(pizarra::navigateToScreen(boardIdentifier));
    return true;
}
