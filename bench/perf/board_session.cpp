#include "board_session.h"

#include "animalitos_state.h"
#include "app_setup.h"
#include "device_settings.h"
#include "service_config.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(PizarraPlugin)

void BoardSession::prepareProcess() {
    const bool display = qEnvironmentVariableIsSet("DISPLAY") ||
                         qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
                         qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    if (!display) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

BoardSession::BoardSession(Options options) : m_options(std::move(options)) {}

BoardSession::~BoardSession() {
    m_engine.reset();
    if (m_service)
        m_service->stop();
}

bool BoardSession::start() {
    QCoreApplication::setOrganizationName(QStringLiteral("Pizarra"));
    QCoreApplication::setApplicationName(QStringLiteral("pizarra-bench"));
    // Settings and the log file stay out of the user's folders.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    pizarra::installLogFile();

    pizarra::Periods::current() = pizarra::Periods{};
    pizarra::Periods::scaleDown(m_options.speedup);
    if (m_options.periods)
        pizarra::Periods::current() = *m_options.periods;

    pizarra::demo::DemoService::Options demo;
    demo.clockSpeed = std::max(pizarra::demo::kDemoClockSpeed, m_options.speedup);
    m_service = std::make_unique<pizarra::demo::DemoService>(demo);
    if (!m_service->start()) {
        std::fprintf(stderr, "the demo results service did not start\n");
        return false;
    }
    pizarra::ServiceConfig::setBaseUrl(m_service->baseUrl());

    using pizarra::DeviceSettings;
    DeviceSettings::configure(QStringLiteral("PizarraBench"), QStringLiteral("perf"));
    DeviceSettings::SignIn::guadarid(QString::fromLatin1(pizarra::demo::kDemoUserId));
    DeviceSettings::SignIn::guardarStatus();
    DeviceSettings::SignIn::guardarPantalla(m_options.board);

    m_engine = std::make_unique<QQmlApplicationEngine>();
    pizarra::setUpEngine(*m_engine);
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Pizarra/Main.qml")));
    m_window = m_engine->rootObjects().isEmpty()
                   ? nullptr
                   : qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
    if (!m_window) {
        std::fprintf(stderr, "the user interface could not be loaded\n");
        return false;
    }
    m_window->resize(m_options.size);
    return true;
}

BoardState* BoardSession::shownBoard() const {
    const QList<BoardState*> boards = findInScene<BoardState>();
    for (BoardState* board : boards)
        if (qobject_cast<AnimalitosState*>(board))
            return board;
    return boards.value(0);
}

void BoardSession::collect(QQuickItem* item, const std::function<void(QObject*)>& take) {
    if (!item)
        return;
    for (QObject* child : item->children())
        take(child);
    for (QQuickItem* child : item->childItems())
        collect(child, take);
}
