#pragma once

#include <QObject>
#include <QString>

#include <optional>

#ifdef PIZARRA_HAVE_DBUS
#include <QDBusConnection>
#endif

namespace pizarra {

// Asks the desktop not to blank the screen or start its screen saver while a board shows, through
// the freedesktop screen-saver interface (org.freedesktop.ScreenSaver Inhibit / UnInhibit) on the
// session bus. It follows the service's name: a screen saver that starts after the board (the
// usual race at login) or restarts is asked again. Where there is no session bus or no D-Bus at
// all, it does nothing. Calls never block the user interface.
class ScreenSaverInhibitor : public QObject {
    Q_OBJECT
public:
    explicit ScreenSaverInhibitor(QObject* parent = nullptr); // the session bus
#ifdef PIZARRA_HAVE_DBUS
    ScreenSaverInhibitor(const QDBusConnection& bus, QObject* parent = nullptr);
#endif
    ~ScreenSaverInhibitor() override;

    void inhibit();
    void release();

    // Whether the desktop has granted the request (and it has not been released).
    bool inhibiting() const {
        return m_cookie.has_value();
    }

signals:
    void inhibitingChanged(bool inhibiting);

private:
#ifdef PIZARRA_HAVE_DBUS
    void request(int pathIndex);
    void ownerChanged(const QString& newOwner);
    void unInhibit(const QString& path, uint cookie);

    QDBusConnection m_bus;
    QString m_path;          // the object that granted the cookie
    bool m_askAgain = false; // the service changed owner while a request was on its way
#endif
    bool m_wanted = false;
    bool m_pending = false;
    std::optional<uint> m_cookie;
};

} // namespace pizarra
