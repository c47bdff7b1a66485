#pragma once

#include <QHash>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace pizarra {

// The three device settings over QSettings. The store is opened once per process, on first
// access; a failed opening fails that access and the next access tries again. Reads and writes
// work on the loaded copy. The sign-in side's writes are flushed at once and fail when they do
// not reach the disk; the log-out side's schedule a flush on the event loop that nobody waits
// for. The outcome of every flush is read, and a failure logged once. Every operation returns
// nullopt / false when the store cannot be used.
class DeviceSettings : public QObject {
    Q_OBJECT
public:
    // Where the store lives: the scope keeps a demo display's settings apart from a real one's.
    DeviceSettings(QString organization, QString application, QObject* parent = nullptr);
    // Moves to another scope; a store opened under the previous one is not used again.
    void configure(const QString& organization, const QString& application);

    // Start-up side.
    std::optional<bool> verLogueo();     // "loggedIn2", false when missing
    std::optional<QString> vepantalla(); // "selectedScreen2", "" when missing

    // Sign-in side.
    class SignIn {
    public:
        explicit SignIn(DeviceSettings& settings) : m_settings(settings) {}
        bool guadarid(const QString& id);                // "idUsuario2" = id
        bool guardarStatus();                            // "loggedIn2" = true
        bool guardarPantalla(const QString& identifier); // "selectedScreen2" = identifier
    private:
        DeviceSettings& m_settings;
    };
    // Log-out side.
    class LogOut {
    public:
        explicit LogOut(DeviceSettings& settings) : m_settings(settings) {}
        std::optional<QString> verId(); // "idUsuario2", "" when missing
        bool guardarStatus();           // "loggedIn2" = false
        bool guardarPantalla();         // "selectedScreen2" = "inicio"
    private:
        DeviceSettings& m_settings;
    };
    SignIn signIn() { return SignIn(*this); }
    LogOut logOut() { return LogOut(*this); }

    // Drops the loaded copy so that the next access opens the store again (a new launch, in tests;
    // a new scope). Values written but not yet flushed are written out first.
    void reopen();
    // Writes pending values to disk now.
    void flush();

private:
    QSettings* store();
    std::unique_ptr<QSettings> openSettings() const;
    std::optional<QString> readText(const QString& key);
    bool write(const QString& key, const QVariant& value);
    bool writeAndFlush(const QString& key, const QVariant& value);
    void scheduleFlush();
    bool flushNow(); // false when the values did not reach the store

    QString m_organization;
    QString m_application;
    std::unique_ptr<QSettings> m_store;
    QHash<QString, QVariant> m_loaded; // the three keys as found when the store was opened
    bool m_flushScheduled = false;
    bool m_unsaved = false;       // values written since the last successful flush
    bool m_failureLogged = false; // until a flush succeeds again
};

} // namespace pizarra
