#include "inicio_sesion_state.h"

#include "account_service.h"
#include "app_root.h"
#include "log_categories.h"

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
    m_account = m_root->makeAccountService();
    connect(m_account.get(), &AccountService::signedIn, this, &InicioSesionState::signedIn);
    connect(m_account.get(), &AccountService::refused, this, &InicioSesionState::refused);
    // A sign-in the display could not keep shows the same dialog, with its own message.
    connect(m_account.get(), &AccountService::notStored, this, &InicioSesionState::refused);
    // A failed sign-in shows nothing: the service has logged why.

    // A sign-in made from afar opens the chooser on the sign-in screen on top, which is this one
    // while no other screen has been made since.
    m_madeAs = m_root->navigator().screensMade();
    connect(&m_root->navigator(), &Navigator::chooserRequested, this, [this] {
        if (m_root->navigator().screensMade() == m_madeAs)
            emit signedIn();
    });
}

void InicioSesionState::signIn(const QString& user, const QString& password) {
    if (m_account)
        m_account->signIn(user, password);
}

bool InicioSesionState::choose(const QString& boardIdentifier) {
    // On failure the chooser stays open and says so.
    return m_root && m_root->chooseBoard(boardIdentifier);
}
