#pragma once

#include "control_protocol.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AppRoot;
class QQuickWindow;

namespace pizarra {
class StatusSource;
}

namespace pizarra::control {

// Carries out the control interface's commands on the running board, through the same code as
// its screens: the account service's sign-in stored as the sign-in screen stores it, the
// chooser's choice, the boards' log-out sequence, a refresh tick's fetch, the status endpoint's
// status document. Everything runs on the GUI thread.
class DisplayControl : public QObject {
    Q_OBJECT
public:
    DisplayControl(AppRoot& root, QQuickWindow& window, const QString& displayName);
    ~DisplayControl() override;

    using Reply = std::function<void(const Answer&)>;
    // Starts request; reply is called exactly once, now or later, unless this object goes first.
    void run(const Request& request, Reply reply);

private:
    void signIn(const Request& request, Reply reply);
    void signOut(Reply reply);
    void refresh(Reply reply);
    Answer status() const;
    Answer chooseBoard(const QString& identifier) const;
    Answer screenshot() const;

    AppRoot& m_root;
    QPointer<QQuickWindow> m_window;
    std::unique_ptr<StatusSource> m_status;
};

} // namespace pizarra::control
