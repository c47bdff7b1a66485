/*
 * Turns a termination signal into an ordinary quit: the handler writes a byte to a pipe, whose
 * read end wakes a notifier in the event loop.
 */
#include "termination_signals.h"

#include <QCoreApplication>

#if defined(Q_OS_UNIX)
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#endif

namespace pizarra {

#if defined(Q_OS_UNIX)

namespace {

// A signal handler may only write to a descriptor: the event loop reads the other end.
int gSignalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(gSignalPipe[1], &byte, 1);
}

} // namespace

void quitOnTerminationSignals(QCoreApplication& app) {
    // A repeated call finds the pipe open and adds no second notifier. If pipe2 fails, the signals
    // keep their previous action.
    if (gSignalPipe[0] >= 0 || ::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char bytes[16];
        // Several signals may have queued bytes; the non-blocking read ends the loop once the pipe
        // is empty.
        while (::read(gSignalPipe[0], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

#else

void quitOnTerminationSignals(QCoreApplication&) {}

#endif

} // namespace pizarra
