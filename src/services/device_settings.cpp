#include "device_settings.h"

#include "log_categories.h"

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

QSettings* DeviceSettings::store() {
    if (m_store)
        return m_store.get();
        // The platform's own store: the registry on Windows, an INI file elsewhere.
#if defined(Q_OS_WIN)
    constexpr auto format = QSettings::NativeFormat;
#else
    constexpr auto format = QSettings::IniFormat;
#endif
    auto settings =
        std::make_unique<QSettings>(format, QSettings::UserScope, m_organization, m_application);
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
    m_flushScheduled = false;
    if (!m_store)
        return;
    m_store->sync();
    if (m_store->status() != QSettings::NoError)
        qCWarning(lcSettings).noquote()
            << "could not write the device settings to" << m_store->fileName() << "-"
            << statusText(m_store->status());
}

void DeviceSettings::reopen() {
    m_store.reset();
    m_loaded.clear();
    m_flushScheduled = false;
}

bool DeviceSettings::SignIn::guadarid(const QString& id) {
    return m_settings.write(kUserId, id);
}

bool DeviceSettings::SignIn::guardarStatus() {
    return m_settings.write(kLoggedIn, true);
}

bool DeviceSettings::SignIn::guardarPantalla(const QString& identifier) {
    return m_settings.write(kScreen, identifier);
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
