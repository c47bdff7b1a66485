#include "app_options.h"
#include "app_root.h"
#include "app_setup.h"
#include "config_check.h"
#include "control_interface.h"
#include "demo_account.h"
#include "display_check.h"
#include "display_loss.h"
#include "freed_memory.h"
#include "gl_probe.h"
#include "graphics_device.h"
#include "kiosk_mode.h"
#include "log_categories.h"
#include "pizarra_version.h"
#include "program_module.h"
#include "renderer_setup.h"
#include "running_demo.h"
#include "service_config.h"
#include "service_env.h"
#include "status_watch.h"
#include "termination_signals.h"
#include "watchdog_notifier.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(PizarraPlugin)

namespace {

constexpr double kDefaultScreenshotDelay = 6.0;

void fail(const QString& message) {
    std::fprintf(stderr, "pizarra: %s\n", qPrintable(message));
}

void nameApplication(bool demo) {
    QCoreApplication::setOrganizationName(QStringLiteral("Pizarra"));
    QCoreApplication::setApplicationName(demo ? QStringLiteral("pizarra-demo")
                                              : QStringLiteral("pizarra"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(pizarra::kVersion));
}

// A full-screen board with no display ends at once, saying why, in its log too: drawn offscreen
// it would show nothing, and its starter (the user unit) tries again later.
int refuseHeadless(int argc, char* argv[], bool demo, const QString& why) {
    QCoreApplication app(argc, argv);
    nameApplication(demo);
    pizarra::installLogFile();
    qCCritical(lcApp).noquote()
        << QStringLiteral("no display to show the full-screen board on (%1): ending with "
                          "status %2, to be started again once the desktop is up")
               .arg(why)
               .arg(pizarra::kExitNoDisplay);
    return pizarra::kExitNoDisplay;
}

// A demo display that has never been used starts signed in as the demo user, so that it shows a
// board at once; logging out shows the sign-in screen as on a real display.
void signInDemoDisplay(pizarra::DeviceSettings& settings) {
    const bool fresh = settings.verLogueo() == std::optional<bool>(false) &&
                       settings.vepantalla() == std::optional<QString>(QString()) &&
                       settings.logOut().verId() == std::optional<QString>(QString());
    if (fresh) {
        settings.signIn().guadarid(QString::fromLatin1(pizarra::demo::kDemoUserId));
        settings.signIn().guardarStatus();
    }
}

// A start refused for its configuration (status 2, not retried by the unit): said where the
// operator looks, the log file and the journal at error priority, not only on stderr.
int refuseConfiguration(int argc, char* argv[], bool demo, const QString& message) {
    QCoreApplication app(argc, argv);
    nameApplication(demo);
    pizarra::reportConfigurationError(message);
    return 2;
}

bool asksForDemo(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--demo"));
}

} // namespace

int main(int argc, char* argv[]) {
    pizarra::keepLargeBlocksApart();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const pizarra::OptionsOutcome parsed = pizarra::parseAppOptions(arguments);
    if (!parsed.error.isEmpty())
        return refuseConfiguration(argc, argv, asksForDemo(arguments), parsed.error);
    pizarra::AppOptions options = parsed.options;
    pizarra::applyWatchEnvironment(options.watch);
    if (options.help) {
        std::fputs(qPrintable(pizarra::appOptionsHelp()), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("pizarra %s\n", pizarra::kVersion);
        return 0;
    }
    if (options.checkConfig) {
        QCoreApplication app(argc, argv);
        nameApplication(false);
        return pizarra::checkConfiguration(QStringLiteral(PIZARRA_DEFAULT_SERVICE_URL));
    }

    // Without a display a plain run still does its job visibly: offscreen, then a screenshot.
    pizarra::DisplayProbe display = pizarra::probeDisplay();
    const pizarra::StartMode mode = pizarra::chooseStartMode(
        {options.fullscreen, !options.screenshotFile.isEmpty(), display.reachable});
    if (mode == pizarra::StartMode::NoDisplay)
        return refuseHeadless(argc, argv, options.demo, display.why);
    const bool headless = mode == pizarra::StartMode::Offscreen;
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (headless && options.screenshotFile.isEmpty())
        options.screenshotFile = QStringLiteral("pizarra-screenshot.png");
    const bool offscreen = headless || !options.screenshotFile.isEmpty();
    // The probe forks, so it starts before the application object and its threads; it runs
    // while the board gets ready and is waited for only before the window is made.
    std::unique_ptr<ChildProbe> glProbe;
    if (options.renderer == pizarra::RendererRequest::Auto && !offscreen && hasGraphicsDevice())
        glProbe = startOpenGlProbe(argc, argv);

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QGuiApplication app(argc, argv);
    display.connection.reset(); // the platform's own connection is there now
    pizarra::quitOnTerminationSignals(app);
    nameApplication(options.demo);
    pizarra::installLogFile();

    std::unique_ptr<pizarra::demo::RunningDemo> demo;
    AppRoot::Config config;
    config.staleMarkMs = qint64(options.watch.staleMarkMinutes) * 60'000;
    if (options.demo) {
        QString error;
        const auto startDemo =
            reinterpret_cast<pizarra::demo::StartDemo>(pizarra::programModuleFunction(
                QStringLiteral(PIZARRA_DEMO_MODULE), pizarra::demo::kStartDemoSymbol, &error));
        if (!startDemo) {
            fail(QStringLiteral("the demo results service could not start: %1").arg(error));
            return 1;
        }
        // The demo day runs fast so that draws visibly fill in while one watches.
        demo.reset(startDemo(pizarra::demo::kDemoClockSpeed));
        if (!demo) {
            fail(QStringLiteral("the demo results service could not start"));
            return 1;
        }
        config.baseUrl = demo->baseUrl();
        std::printf("Demo results service at %s (user \"%s\", password \"%s\")\n",
                    qPrintable(config.baseUrl.toString()), pizarra::demo::kDemoUser,
                    pizarra::demo::kDemoPassword);
        std::fflush(stdout);
        // A demo display keeps its settings apart from a real display's.
        config.settingsApplication = QStringLiteral("pizarra-demo");
    } else {
        const pizarra::SourcedValue given = pizarra::chooseServiceUrl(
            options.serviceUrl, QStringLiteral(PIZARRA_DEFAULT_SERVICE_URL));
        if (given.value.isEmpty()) {
            pizarra::reportConfigurationError(pizarra::missingServiceUrlMessage());
            return 2;
        }
        config.baseUrl = QUrl(given.value, QUrl::StrictMode);
        if (const QString why = pizarra::ServiceConfig::validate(config.baseUrl); !why.isEmpty()) {
            pizarra::reportConfigurationError(
                QStringLiteral("unusable service URL \"%1\" (from %2): %3")
                    .arg(pizarra::ServiceConfig::shown(given.value), given.source, why));
            return 2;
        }
    }

    // Taken before the device settings are first read: a pizarra-ctl writing them for a board
    // not yet running finishes first. A screenshot run ends by itself and takes no commands.
    std::unique_ptr<pizarra::control::ControlInterface> control;
    if (options.screenshotFile.isEmpty())
        control = pizarra::control::ControlInterface::claim(options.demo);

    AppRoot root(config);
    if (options.demo)
        signInDemoDisplay(root.settings());

    QQmlApplicationEngine engine;
    pizarra::setUpEngine(engine, root);
    applyRendererChoice(options.renderer, offscreen, glProbe.get());
    glProbe.reset();
    QQuickWindow* window = pizarra::loadMainWindow(engine);
    if (!window) {
        fail(QStringLiteral("the user interface could not be loaded"));
        return 1;
    }
    if (options.size.isValid())
        window->resize(options.size);
    if (options.fullscreen)
        pizarra::startKiosk(window);
    // The display going away from now on ends the board as a start without a display does.
    if (const QString platform = QGuiApplication::platformName();
        platform == u"xcb" || platform.startsWith(u"wayland"))
        pizarra::armDisplayLossExit(pizarra::logFilePath());
    // Pictures no item shows any more (panels paged away, a rebuilt board) are kept by the engine
    // for reuse, up to megabytes: let go with the rest of a burst's garbage.
    QObject::connect(&root.freedMemory(), &pizarra::FreedMemoryReturn::aboutToReturn, window,
                     [window] { window->releaseResources(); });
    const pizarra::WatchdogNotifier watchdog(*window);
    // Only when asked for; it stops (and joins its threads) before the window and root go.
    const auto statusWatch = pizarra::startStatusWatch(options.watch, root, *window);
    if (control)
        control->serve(root, *window, pizarra::displayNameOf(options.watch));

    if (!options.screenshotFile.isEmpty()) {
        const double after =
            options.afterSeconds >= 0 ? options.afterSeconds : kDefaultScreenshotDelay;
        const QString file = QFileInfo(options.screenshotFile).absoluteFilePath();
        QTimer::singleShot(static_cast<int>(after * 1000), window, [window, file] {
            const QImage image = window->grabWindow();
            if (image.isNull() || !image.save(file, "PNG")) {
                fail(QStringLiteral("could not write the screenshot to %1").arg(file));
                QCoreApplication::exit(1);
                return;
            }
            std::printf("Screenshot written to %s\n", qPrintable(QDir::toNativeSeparators(file)));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    const int status = app.exec();
    pizarra::disarmDisplayLossExit();
    // It drives the root and the window: it stops before they go.
    control.reset();
    return status;
}
