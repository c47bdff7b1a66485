// pizarra-demo-service: the demo results service on its own, for trying the board against a
// service on this machine.

#include "demo_service.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>

namespace {

// Written by the signal handler and polled by the timer in main().
std::atomic<bool> quitRequested{false};

// Only sets the flag: a signal can interrupt any code, and Qt's calls are not fit to run inside a
// handler.
void onSignal(int) {
    quitRequested = true;
}

// Flushed at once, so that a program reading the output through a pipe sees the address while the
// service is still running.
void print(const QString& text) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Returns the exit code 2, so main() can report and leave in one statement.
int fail(const QString& text) {
    std::fputs(qPrintable(QStringLiteral("pizarra-demo-service: ") + text + QLatin1Char('\n')),
               stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    // The service draws its banners with Qt Gui but never opens a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable has to be set before this line, because the application object loads
    // its platform plugin while it is constructed.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pizarra-demo-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Demo results service for Pizarra on 127.0.0.1: sign-in, sign-out, "
                       "/resultados/ and advertising banners. Runs until interrupted."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (0: any free port)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption speedOption(
        QStringLiteral("speed"),
        QStringLiteral("How many times faster than real time the demo day runs (1: real time)."),
        QStringLiteral("X"), QString::number(pizarra::demo::kDemoClockSpeed));
    const QCommandLineOption certOption(
        QStringLiteral("cert"), QStringLiteral("PEM certificate: serve HTTPS (with --key)."),
        QStringLiteral("F"));
    const QCommandLineOption keyOption(QStringLiteral("key"),
                                       QStringLiteral("PEM private key of the certificate."),
                                       QStringLiteral("F"));
    parser.addOptions({portOption, speedOption, certOption, keyOption});
    // Ends the process by itself for --help and for unknown options, so the checks below see only
    // options that parsed.
    parser.process(app);

    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments()[0]));

    pizarra::demo::DemoService::Options options;
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // Checked before the narrowing to 16 bits, where 70000 would turn into port 4464. Text and
    // negative numbers already clear ok.
    if (!ok || port > 65535)
        return fail(QStringLiteral("--port takes a number from 0 to 65535"));
    options.port = quint16(port);
    const double speed = parser.value(speedOption).toDouble(&ok);
    if (!ok || !std::isfinite(speed) || speed <= 0)
        return fail(QStringLiteral("--speed takes a number greater than 0"));
    options.clockSpeed = speed;
    options.certificateFile = parser.value(certOption);
    options.keyFile = parser.value(keyOption);
    // The two tests differ exactly when one file is given without the other.
    if (options.certificateFile.isEmpty() != options.keyFile.isEmpty())
        return fail(QStringLiteral("--cert and --key go together"));

    pizarra::demo::DemoService service(options);
    if (!service.start())
        return fail(QStringLiteral("cannot start the service"));

    // Printed after the start, since with --port 0 the real port is known only once it is bound.
    print(QStringLiteral("Pizarra demo results service at %1").arg(service.baseUrl().toString()));
    print(QStringLiteral("User: %1  Password: %2")
              .arg(QLatin1String(pizarra::demo::kDemoUser),
                   QLatin1String(pizarra::demo::kDemoPassword)));
    print(QStringLiteral("Demo clock: %1 (x%2)")
              .arg(service.clock().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
              .arg(speed));

    // Until here a signal ends the process in the system's default way; from here on it leads to
    // an orderly stop.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // The timer carries the signal over to the event loop: the flag is looked at every 100 ms, so
    // quitting may lag by about that long.
    QTimer signalWatch;
    QObject::connect(&signalWatch, &QTimer::timeout, &app, [] {
        if (quitRequested)
            QCoreApplication::quit();
    });
    signalWatch.start(100);
    const int code = app.exec();
    // Stopped explicitly so that the final line is printed after the server's thread has been
    // joined.
    service.stop();
    print(QStringLiteral("Stopped."));
    return code;
}
