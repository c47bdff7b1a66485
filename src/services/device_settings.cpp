#include "device_settings.h"

#include "log_categories.h"
#include "settings_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace pizarra {

namespace {

const QString kLoggedIn = QStringLiteral("loggedIn2");
const QString kScreen = QStringLiteral("selectedScreen2");
const QString kUserId = QStringLiteral("idUsuario2");

const char* statusText(QSettings::Status status) {
    switch (status) {
    case QSettings::NoError:
        return "no error";
    case QSettings::AccessError:
        return "access error";
    case QSettings::FormatError:
        return "format error";
    }
    return "unknown error";
}

} // namespace

DeviceSettings::DeviceSettings(QString organization, QString application, QObject* parent)
    : QObject(parent), m_organization(std::move(organization)),
      m_application(std::move(application)) {}

void DeviceSettings::configure(const QString& organization, const QString& application) {
    reopen();
    m_organization = organization;
    m_application = application;
}

namespace {

// The platform's own store: the registry on Windows, an INI file elsewhere.
#if defined(Q_OS_WIN)
constexpr auto kFormat = QSettings::NativeFormat;
#else
constexpr auto kFormat = QSettings::IniFormat;
#endif

#if !defined(Q_OS_WIN)
// What the settings file holds; empty when there is none (or it cannot be read, which opening
// the store reports by itself).
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
#endif

} // namespace

std::unique_ptr<QSettings> DeviceSettings::openSettings() const {
    auto settings =
        std::make_unique<QSettings>(kFormat, QSettings::UserScope, m_organization, m_application);
    // Saved whole (a new file renamed over the old, under QSettings' lock file): a board that
    // starts while pizarra-ctl writes the store reads the old one or the new one, never half.
    settings->setAtomicSyncRequired(true);
    return settings;
}

QSettings* DeviceSettings::store() {
    if (m_store)
        return m_store.get();
    auto settings = openSettings();
#if !defined(Q_OS_WIN)
    const QString path = settings->fileName();
    const QString fault = settings->status() == QSettings::FormatError
                              ? QStringLiteral("it does not parse")
                              : settingsTextFault(fileBytes(path));
    if (!fault.isEmpty()) {
        // Kept for whoever wants to look at it, once; the display starts from a clean store
        // rather than carrying junk keys into every later save.
        settings.reset();
        const QString aside = putDamagedFileAside(path, QDateTime::currentDateTime());
        qCWarning(lcSettings).noquote()
            << "the device settings file" << path << "was damaged (" + fault + "):"
            << (aside.isEmpty() ? QStringLiteral("it could not be moved aside")
                                : QStringLiteral("kept as %1, starting clean").arg(aside));
    } else {
        settings.reset();
    }
    // Opening creates nothing: only a file already there is tidied up and made private.
    if (QFileInfo::exists(path))
        prepareSettingsFile(path);
    settings = openSettings();
#endif
    if (settings->status() != QSettings::NoError) {
        qCWarning(lcSettings).noquote()
            << "cannot open the device settings at" << settings->fileName() << "-"
            << statusText(settings->status());
        return nullptr;
    }
    m_loaded.clear();
    for (const QString& key : {kLoggedIn, kScreen, kUserId}) {
        if (settings->contains(key))
            m_loaded.insert(key, settings->value(key));
    }
    m_store = std::move(settings);
    return m_store.get();
}

std::optional<bool> DeviceSettings::verLogueo() {
    if (!store())
        return std::nullopt;
    const QVariant value = m_loaded.value(kLoggedIn);
    if (!value.isValid())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // The INI form gives a stored boolean back as its text.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
        qCWarning(lcSettings).noquote() << kLoggedIn << "holds a text that is not a boolean";
        return std::nullopt;
    }
    qCWarning(lcSettings).noquote()
        << kLoggedIn << "holds a value of the wrong type" << value.typeName();
    return std::nullopt;
}

std::optional<QString> DeviceSettings::vepantalla() {
    return readText(kScreen);
}

std::optional<QString> DeviceSettings::readText(const QString& key) {
    if (!store())
        return std::nullopt;
    const QVariant value = m_loaded.value(key);
    if (!value.isValid())
        return QString();
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    qCWarning(lcSettings).noquote() << key << "holds a value of the wrong type" << value.typeName();
    return std::nullopt;
}

bool DeviceSettings::write(const QString& key, const QVariant& value) {
    if (!store())
        return false;
    m_loaded.insert(key, value);
    m_store->setValue(key, value);
    m_unsaved = true;
    scheduleFlush();
    return true;
}

void DeviceSettings::scheduleFlush() {
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    // Written to disk as soon as the event loop turns, so that a value stored shortly before a
    // power cut is not lost; nobody waits for it.
    QTimer::singleShot(0, this, [this] { flush(); });
}

void DeviceSettings::flush() {
    flushNow();
}

bool DeviceSettings::flushNow() {
    m_flushScheduled = false;
    if (!m_store)
        return false;
    if (!m_unsaved)
        return true;
    if (m_store->status() != QSettings::NoError) {
        // A QSettings keeps its first error for good: a fresh one holding the same values tells
        // this flush its own outcome. The old one stays while no fresh one can be opened.
        auto fresh = openSettings();
        if (fresh->status() == QSettings::NoError) {
            for (auto it = m_loaded.cbegin(); it != m_loaded.cend(); ++it)
                fresh->setValue(it.key(), it.value());
            m_store = std::move(fresh);
        }
    }
#if !defined(Q_OS_WIN)
    // Made private before the first save, which then keeps its permissions.
    prepareSettingsFile(m_store->fileName());
#endif
    m_store->sync();
    const QSettings::Status status = m_store->status();
    if (status == QSettings::NoError) {
        m_unsaved = false;
        m_failureLogged = false;
        return true;
    }
    if (!m_failureLogged) {
        m_failureLogged = true;
        qCWarning(lcSettings).noquote()
            << "could not write the device settings to" << m_store->fileName() << "-"
            << statusText(status) << "-" << unwritableReason(m_store->fileName());
    }
    return false;
}

bool DeviceSettings::writeAndFlush(const QString& key, const QVariant& value) {
    if (!store())
        return false;
    m_loaded.insert(key, value);
    m_store->setValue(key, value);
    m_unsaved = true;
    return flushNow();
}

void DeviceSettings::reopen() {
    m_store.reset();
    m_loaded.clear();
    m_flushScheduled = false;
    m_failureLogged = false;
    m_unsaved = false;
}

// The sign-in side waits for its writes: each is flushed at once and its outcome looked at, so
// that a sign-in or a choice that would be lost at the next start is never shown as done.
bool DeviceSettings::SignIn::guadarid(const QString& id) {
    return m_settings.writeAndFlush(kUserId, id);
}

bool DeviceSettings::SignIn::guardarStatus() {
    return m_settings.writeAndFlush(kLoggedIn, true);
}

bool DeviceSettings::SignIn::guardarPantalla(const QString& identifier) {
    return m_settings.writeAndFlush(kScreen, identifier);
}

std::optional<QString> DeviceSettings::LogOut::verId() {
    return m_settings.readText(kUserId);
}

bool DeviceSettings::LogOut::guardarStatus() {
    return m_settings.write(kLoggedIn, false);
}

bool DeviceSettings::LogOut::guardarPantalla() {
    return m_settings.write(kScreen, QStringLiteral("inicio"));
}

} // namespace pizarra
