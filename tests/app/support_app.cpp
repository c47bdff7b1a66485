#include "support_app.h"

#include "app_setup.h"
#include "device_settings.h"
#include "periods.h"
#include "service_config.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(PizarraPlugin)

namespace {
int launches = 0;
}

AppHarness::AppHarness(double periodsDivisor) {
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    pizarra::Periods::current() = pizarra::Periods{};
    pizarra::Periods::scaleDown(periodsDivisor);
    m_scope = QStringLiteral("harness-%1").arg(++launches);
    pizarra::DeviceSettings::configure(QStringLiteral("PizarraTest"), m_scope);
    pizarra::DeviceSettings::instance().reopen();
    m_service = std::make_unique<pizarra::demo::DemoService>();
    m_service->start();
    pizarra::ServiceConfig::setBaseUrl(m_service->baseUrl());
}

std::unique_ptr<AppHarness> AppHarness::withTicksByHand() {
    auto app = std::make_unique<AppHarness>(1.0);
    auto& p = pizarra::Periods::current();
    p.refreshMs = 3'600'000;
    p.advertisingMs = 3'600'000;
    p.alternationMs = 3'600'000;
    p.animationMs = 100;
    return app;
}

AppHarness::~AppHarness() {
    closeWindow();
    m_service->stop();
}

QList<pizarra::demo::SeenRequest> AppHarness::requestsTo(const QByteArray& method,
                                                         const QByteArray& path) const {
    QList<pizarra::demo::SeenRequest> out;
    for (const auto& request : m_service->seenRequests())
        if (request.method == method && request.path == path)
            out.append(request);
    return out;
}

QString AppHarness::settingsFile() const {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("PizarraTest"),
                     m_scope)
        .fileName();
}

void AppHarness::store(const QString& key, const QVariant& value) {
    pizarra::DeviceSettings::instance().flush();
    {
        QSettings raw(settingsFile(), QSettings::IniFormat);
        raw.setValue(key, value);
    }
    pizarra::DeviceSettings::instance().reopen();
}

QVariant AppHarness::stored(const QString& key) {
    pizarra::DeviceSettings::instance().flush();
    return QSettings(settingsFile(), QSettings::IniFormat).value(key);
}

bool AppHarness::launch(QSize size) {
    closeWindow();
    pizarra::DeviceSettings::instance().reopen();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    pizarra::setUpEngine(*m_engine);
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Pizarra/Main.qml")));
    if (m_engine->rootObjects().isEmpty())
        return false;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
    if (!m_window)
        return false;
    m_window->resize(size);
    return QTest::qWaitForWindowExposed(m_window);
}

void AppHarness::closeWindow() {
    m_window = nullptr;
    m_engine.reset();
}

QObject* AppHarness::stack() const {
    return m_window ? m_window->property("stack").value<QObject*>() : nullptr;
}

QString AppHarness::topScreen() const {
    QObject* s = stack();
    return s ? s->property("topScreen").toString() : QString();
}

QQuickItem* AppHarness::topItem() const {
    QObject* s = stack();
    return s ? s->property("currentItem").value<QQuickItem*>() : nullptr;
}

int AppHarness::depth() const {
    QObject* s = stack();
    return s ? s->property("depth").toInt() : 0;
}

bool AppHarness::waitForStack(int timeoutMs) {
    return QTest::qWaitFor([this] { return !topScreen().isEmpty(); }, timeoutMs);
}

QQuickItem* AppHarness::find(QObject* root, const QString& objectName) {
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return qobject_cast<QQuickItem*>(root);
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = find(child, objectName))
                return found;
    }
    return root->findChild<QQuickItem*>(objectName);
}

void AppHarness::click(QQuickItem* item) {
    QQuickWindow* window = item->window();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void AppHarness::typeInto(QQuickItem* field, const QString& text) {
    click(field);
    field->forceActiveFocus();
    // QTest types into windows one key at a time; accents and symbols travel as the key's text.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, field->window(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
}
