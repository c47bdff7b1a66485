#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AppRoot;
namespace pizarra {
class AccountService;
}

// The sign-in screen's state: runs the sign-in and the board chooser's choice.
class InicioSesionState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
public:
    explicit InicioSesionState(QObject* parent = nullptr);
    ~InicioSesionState() override;

    // One sign-in per call, with the texts exactly as typed.
    Q_INVOKABLE void signIn(const QString& user, const QString& password);
    // Stores the board identifier and pushes its screen; false (nothing opened, the chooser
    // shows why) when the identifier did not reach the disk.
    Q_INVOKABLE bool choose(const QString& boardIdentifier);

    void classBegin() override;
    void componentComplete() override {}

signals:
    void signedIn();                      // open the board chooser
    void refused(const QString& message); // show the sign-in error dialog

private:
    AppRoot* m_root = nullptr;
    std::unique_ptr<pizarra::AccountService> m_account;
    quint64 m_madeAs = 0; // the navigator's count of screens made when this screen was made
};
