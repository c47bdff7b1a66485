/*
 * Passes credentials straight to an account service this object owns and relays that service's
 * signedIn and refused signals as its own. Choosing a board is a separate step that stores the
 * identifier first and navigates second.
 */
#include "inicio_sesion_state.h"

#include "account_service.h"
#include "device_settings.h"
#include "log_categories.h"
#include "navigator.h"
#include "service_config.h"

using pizarra::AccountService;
using pizarra::DeviceSettings;

InicioSesionState::InicioSesionState(QObject* parent)
    : QObject(parent),
      m_account(std::make_unique<AccountService>(pizarra::ServiceConfig::baseUrl())) {
    connect(m_account.get(), &AccountService::signedIn, this, &InicioSesionState::signedIn);
    connect(m_account.get(), &AccountService::refused, this, &InicioSesionState::refused);
    // A failed sign-in shows nothing: the service has logged why.
}

InicioSesionState::~InicioSesionState() = default;

void InicioSesionState::signIn(const QString& user, const QString& password) {
    m_account->signIn(user, password);
}

bool InicioSesionState::choose(const QString& boardIdentifier) {
    // A failed write returns before the push, so no board opens whose identifier was not kept, and
    // false tells the caller that nothing moved.
    if (!DeviceSettings::SignIn::guardarPantalla(boardIdentifier)) {
        qCWarning(lcSettings) << "board identifier not stored: staying on the chooser";
        return false;
    }
    Navigator::instance()->push(Navigator::instance()->screenFor(boardIdentifier));
    return true;
}
