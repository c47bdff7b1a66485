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
// work on the loaded copy; a write also schedules a flush to disk on the event loop, which no
// caller waits for. Every operation returns nullopt / false when the store cannot be used.
class DeviceSettings : public QObject {
    Q_OBJECT
public:
    // Where the store lives: the scope keeps a demo display's settings apart from a real one's.
    static void configure(const QString& organization, const QString& application);
    static DeviceSettings& instance();

    // Start-up side.
    std::optional<bool> verLogueo();     // "loggedIn2", false when missing
    std::optional<QString> vepantalla(); // "selectedScreen2", "" when missing

    // Sign-in side.
    struct SignIn {
        static bool guadarid(const QString& id);                // "idUsuario2" = id
        static bool guardarStatus();                            // "loggedIn2" = true
        static bool guardarPantalla(const QString& identifier); // "selectedScreen2" = identifier
    };
    // Log-out side.
    struct LogOut {
        static std::optional<QString> verId(); // "idUsuario2", "" when missing
        static bool guardarStatus();           // "loggedIn2" = false
        static bool guardarPantalla();         // "selectedScreen2" = "inicio"
    };

    // Drops the loaded copy so that the next access opens the store again (a new launch, in tests;
    // a new scope). Values written but not yet flushed are written out first.
    void reopen();
    // Writes pending values to disk now.
    void flush();

private:
    DeviceSettings() = default;
    QSettings* store();
    std::optional<QString> readText(const QString& key);
    bool write(const QString& key, const QVariant& value);
    void scheduleFlush();

    std::unique_ptr<QSettings> m_store;
    QHash<QString, QVariant> m_loaded; // the three keys as found when the store was opened
    bool m_flushScheduled = false;
};

} // namespace pizarra
