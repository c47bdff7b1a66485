// pizarra-ctl: operates the board of this account from a terminal (or over SSH) through its
// control interface, and prepares a display whose board is not running.

#include "board_link.h"
#include "control_place.h"
#include "control_protocol.h"
#include "ctl_options.h"
#include "held_lock.h"
#include "offline_display.h"
#include "password_input.h"
#include "pizarra_version.h"
#include "service_config.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <cstdio>

using namespace pizarra;
using control::Answer;
using control::Command;
using control::Outcome;

namespace {

// How long a board may take to start answering once it holds its lock; and the longest command
// (a sign-in or a refresh waits for the service, which has 30 s).
constexpr int kBoardStartWaitMs = 30'000;
constexpr int kCommandWaitMs = 45'000;
constexpr int kRetryMs = 200;

int say(int code, const QString& line) {
    std::fprintf(code == 0 ? stdout : stderr, "%s\n", qPrintable(line));
    return code;
}

int usage(const QString& error) {
    return say(2, QStringLiteral("pizarra-ctl: %1").arg(error));
}

bool needsBoard(Command command) {
    return command != Command::SignIn && command != Command::Board;
}

// The board's answer as this program's line and exit status.
int report(const ctl::CtlOptions& options, const Answer& answer) {
    if (answer.outcome != Outcome::Done)
        return say(control::exitCode(answer.outcome),
                   answer.outcome == Outcome::Refused
                       ? QStringLiteral("refused: %1").arg(answer.message)
                       : QStringLiteral("pizarra-ctl: %1").arg(answer.message));
    if (options.request.command == Command::Status)
        return say(0, QString::fromUtf8(answer.status));
    if (options.request.command == Command::Screenshot) {
        QSaveFile file(options.screenshotFile);
        if (answer.picture.isEmpty() || !file.open(QIODevice::WriteOnly) ||
            file.write(answer.picture) != answer.picture.size() || !file.commit())
            return say(3, QStringLiteral("pizarra-ctl: could not write %1: %2")
                              .arg(options.screenshotFile, file.errorString()));
        return say(
            0, QStringLiteral("%1 written to %2")
                   .arg(answer.message, QDir::toNativeSeparators(
                                            QFileInfo(options.screenshotFile).absoluteFilePath())));
    }
    return say(0, answer.message);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Pizarra"));
    QCoreApplication::setApplicationName(QStringLiteral("pizarra-ctl"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));

    const ctl::CtlParse parsed = ctl::parseCtlOptions(app.arguments().mid(1));
    if (!parsed.error.isEmpty())
        return usage(parsed.error);
    ctl::CtlOptions options = parsed.options;
    if (options.help) {
        std::fputs(qPrintable(ctl::ctlHelp()), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("pizarra-ctl %s\n", kVersion);
        return 0;
    }
    const Command command = options.request.command;

    // Asked for before anything else happens, so that a wrong file fails before any sign-in.
    if (command == Command::SignIn) {
        QString error;
        const std::optional<QString> password = ctl::readPassword(options.passwordFile, &error);
        if (!password)
            return usage(error);
        options.request.password = *password;
    }

    const control::ControlPlace place = control::controlPlace(options.demo, true);
    if (!place.error.isEmpty())
        return usage(QStringLiteral("no control interface here: %1").arg(place.error));

    // A board that is starting holds the lock before it listens: wait for it to answer. With none
    // running, the lock is taken here so that none starts while the settings are written.
    HeldLock lock(place.lockFile);
    const QDeadlineTimer startWait(kBoardStartWaitMs);
    for (;;) {
        const ctl::Exchange exchange = ctl::askBoard(place, options.request, kCommandWaitMs);
        if (exchange.reach == ctl::Exchange::Reach::Answered)
            return report(options, exchange.answer);
        if (exchange.reach == ctl::Exchange::Reach::Broken)
            return say(3, QStringLiteral("pizarra-ctl: %1").arg(exchange.error));
        if (lock.tryLock(0))
            break; // no board runs
        if (!lock.error().isEmpty())
            return say(3, QStringLiteral("pizarra-ctl: %1").arg(lock.error()));
        if (startWait.hasExpired())
            return say(control::kExitNoBoard,
                       QStringLiteral("pizarra-ctl: a board holds %1 but does not answer on %2")
                           .arg(place.lockFile, place.serverName));
        QThread::msleep(kRetryMs);
    }

    if (needsBoard(command)) {
        lock.unlock();
        return say(control::kExitNoBoard,
                   QStringLiteral("pizarra-ctl: no board is running%1")
                       .arg(options.demo ? QStringLiteral(" (demo display)") : QString()));
    }
    if (command == Command::Board)
        return report(options, ctl::chooseBoardOffline(options.request.board, options.demo));

    // A sign-in for the next start, against the service the board will use.
    if (options.demo && options.serviceUrl.isEmpty()) {
        lock.unlock();
        return usage(QStringLiteral("a demo display's service runs inside its board: start "
                                    "pizarra --demo first, or give --service-url"));
    }
    QString source;
    const QString url = ctl::configuredServiceUrl(options.serviceUrl, &source);
    if (url.isEmpty()) {
        lock.unlock();
        return usage(QStringLiteral("no results service URL: give --service-url, set "
                                    "PIZARRA_SERVICE_URL, or write it to "
                                    "~/.config/Pizarra/service.env"));
    }
    if (const QString why = ServiceConfig::validate(QUrl(url, QUrl::StrictMode)); !why.isEmpty()) {
        lock.unlock();
        return usage(QStringLiteral("unusable service URL \"%1\" (from %2): %3")
                         .arg(ServiceConfig::shown(url), source, why));
    }
    return report(options, ctl::signInOffline(options.request, url, options.demo));
}
