/*
 * Brings up a whole board inside the benchmark's process, fed by a demo service in the same
 * process, and lets the benchmarks reach into its scene. prepareProcess has to run before the
 * application object exists, because the platform is chosen through the environment. start then
 * makes the service, the root, the engine and the window in that order, as each needs the one
 * before. The destructor goes the other way.
 */
#include "board_session.h"

#include "animalitos_state.h"
#include "app_setup.h"
#include "freed_memory.h"
#include "gl_probe.h"
#include "graphics_device.h"
#include "renderer_setup.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(PizarraPlugin)

std::unique_ptr<ChildProbe> BoardSession::prepareProcess(int argc, char** argv) {
    // A platform named by the caller counts as a display, so offscreen is set only when none of
    // the three variables is there.
    const bool display = qEnvironmentVariableIsSet("DISPLAY") ||
                         qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
                         qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    pizarra::keepLargeBlocksApart();
    // Comes after the fallback above: offscreen() reads the same variable and so sees the value
    // just written.
    if (offscreen() || !hasGraphicsDevice())
        return nullptr;
    return startOpenGlProbe(argc, argv);
}

bool BoardSession::offscreen() {
    return qgetenv("QT_QPA_PLATFORM") == QByteArrayLiteral("offscreen");
}

BoardSession::BoardSession(Options options) : m_options(std::move(options)) {}

BoardSession::~BoardSession() {
    // The engine was set up with the root, and the root was given the service's address, so each
    // goes before what it uses. m_service is null when start was never called.
    m_engine.reset();
    m_root.reset();
    if (m_service)
        m_service->stop();
}

bool BoardSession::start() {
    QCoreApplication::setOrganizationName(QStringLiteral("Pizarra"));
    QCoreApplication::setApplicationName(QStringLiteral("pizarra-bench"));
    // Settings and the log file stay out of the user's folders.
    QStandardPaths::setTestModeEnabled(true);
    // Has to precede AppRoot, since a QSettings object made earlier would keep the old path.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    pizarra::installLogFile();

    const pizarra::Periods periods =
        m_options.periods ? *m_options.periods : pizarra::Periods{}.scaledDown(m_options.speedup);

    pizarra::demo::DemoService::Options demo;
    // A speedup below kDemoClockSpeed leaves the demo's own pace; a higher one takes over.
    demo.clockSpeed = std::max(pizarra::demo::kDemoClockSpeed, m_options.speedup);
    m_service = std::make_unique<pizarra::demo::DemoService>(demo);
    if (!m_service->start()) {
        std::fprintf(stderr, "the demo results service did not start\n");
        return false;
    }
    m_root = std::make_unique<AppRoot>(AppRoot::Config{
        m_service->baseUrl(), QStringLiteral("PizarraBench"), QStringLiteral("perf"), periods});
    auto signIn = m_root->settings().signIn();
    // Stored before the engine loads the window, which then comes up signed in to the chosen
    // board.
    signIn.guadarid(QString::fromLatin1(pizarra::demo::kDemoUserId));
    signIn.guardarStatus();
    signIn.guardarPantalla(m_options.board);

    m_engine = std::make_unique<QQmlApplicationEngine>();
    pizarra::setUpEngine(*m_engine, *m_root);
    // Qt Quick settles its graphics API with the first window, so the choice is applied before
    // loading.
    applyRendererChoice(m_options.renderer, offscreen(), m_options.rendererProbe);
    m_window = pizarra::loadMainWindow(*m_engine);
    if (!m_window) {
        std::fprintf(stderr, "the user interface could not be loaded\n");
        return false;
    }
    m_window->resize(m_options.size);
    return true;
}

void BoardSession::fire(QObject* owner, const char* timerName) {
    auto* timer = owner ? owner->findChild<QTimer*>(QString::fromLatin1(timerName)) : nullptr;
    if (!timer) {
        std::fprintf(stderr, "perf_board: no %s to fire\n", timerName);
        return;
    }
    // Invoked by name because timeout is a private signal that only QTimer can emit. The timer's
    // own countdown is not touched, and directly connected slots have run when this returns.
    QMetaObject::invokeMethod(timer, "timeout");
}

BoardState* BoardSession::shownBoard() const {
    const QList<BoardState*> boards = findInScene<BoardState>();
    for (BoardState* board : boards)
        if (qobject_cast<AnimalitosState*>(board))
            return board;
    // Null when the scene holds no board state.
    return boards.value(0);
}

void BoardSession::collect(QQuickItem* item, const std::function<void(QObject*)>& take) {
    if (!item)
        return;
    // Only QObject children are handed to take; the visual children just lead the descent. An
    // object has one QObject parent, so it is not taken twice.
    for (QObject* child : item->children())
        take(child);
    for (QQuickItem* child : item->childItems())
        collect(child, take);
}
