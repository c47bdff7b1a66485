// Runs the both-boards view with every period scaled down, so that hours of refreshes, advertising
// ticks and board alternations pass in a minute, and prints the resident memory as it goes.
// A display runs for weeks: the figure to watch is the growth after the first samples.
//
//   soak_boards [SECONDS] [SPEEDUP]     (defaults: 60 s at 300x)

#include "app_root.h"
#include "app_setup.h"
#include "demo_service.h"
#include "periods.h"

#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

// Links the static QML plugin into the program, so that the engine can find the module's types.
Q_IMPORT_QML_PLUGIN(PizarraPlugin)

namespace {

// Resident memory of this process, or -1 when the file or its VmRSS line is missing.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    // The platform must be chosen before the application object exists, and the graphics API
    // before the first window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    // Text that is not a number becomes 0, which ends the run at the first 5 s sample.
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 60;
    const double speedup = argc > 2 ? QByteArray(argv[2]).toDouble() : 300.0;
    qSetMessagePattern(QStringLiteral("%{category}: %{message}"));
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false\n*.info=false"));

    QTemporaryDir dir;
    // Keeps the run off the user's own settings. QSettings::setPath does not affect objects that
    // already exist, so it comes before AppRoot is built; the directory is removed when main
    // returns.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    pizarra::demo::DemoService::Options options;
    options.clockSpeed = pizarra::demo::kDemoClockSpeed;
    pizarra::demo::DemoService service(options);
    if (!service.start()) {
        std::fprintf(stderr, "soak_boards: the demo service did not start\n");
        return 1;
    }
    AppRoot root(AppRoot::Config{service.baseUrl(), QStringLiteral("PizarraSoak"),
                                 QStringLiteral("soak"), pizarra::Periods{}.scaledDown(speedup)});
    // Stored before Main.qml is loaded, so that the QML can find these values from its start.
    root.settings().signIn().guadarid(QStringLiteral("soak"));
    root.settings().signIn().guardarStatus();
    root.settings().signIn().guardarPantalla(QStringLiteral("doble"));

    QQmlApplicationEngine engine;
    pizarra::setUpEngine(engine, root);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Pizarra/Main.qml")));
    // A failed load leaves no root object; value(0) then gives null and the cast passes it on.
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    window->resize(1920, 1080);

    const auto& p = root.periods();
    std::printf("soak: %d s at %gx (refresh %d ms, advertising %d ms, alternation %d ms)\n",
                seconds, speedup, p.refreshMs, p.advertisingMs, p.alternationMs);
    std::printf("%8s %10s\n", "seconds", "RSS (KiB)");
    int elapsed = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        // Counts timer ticks, not measured time, and stops at the first multiple of five that
        // reaches the limit: 12 s asked for ends at 15.
        elapsed += 5;
        std::printf("%8d %10ld\n", elapsed, residentKb());
        // Shows each row at once even when the output goes to a pipe or a file.
        std::fflush(stdout);
        if (elapsed >= seconds)
            QCoreApplication::quit();
    });
    sampler.start(5000);
    // The starting row is taken before the event loop runs, so it precedes the first timed
    // refresh.
    std::printf("%8d %10ld\n", 0, residentKb());
    return app.exec();
}
