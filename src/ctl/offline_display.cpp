/*
 * Signs a display in, or stores its board, by writing the device settings directly while no board
 * process is running. The URL is chosen first; signInOffline then turns the signal-driven account
 * service into a blocking call with a local event loop, and stores the board once that succeeds.
 * On success both operations end in nextStart, which reads the same settings object back, so the
 * message reflects the settings and not just the request.
 */
#include "offline_display.h"

#include "account_service.h"
#include "device_settings.h"
#include "http_client.h"
#include "routing.h"
#include "service_config.h"
#include "service_env.h"
#include "status_report.h"

#include <QEventLoop>

namespace pizarra::ctl {

using control::Answer;
using control::Outcome;

namespace {

// As the board's own sign-in.
constexpr int kAccountDeadlineMs = 30'000;

// The scope the board uses (AppRoot::Config): a demo display's settings apart.
QString applicationOf(bool demo) {
    return demo ? QStringLiteral("pizarra-demo") : QStringLiteral("pizarra");
}

// What the next start of the board opens, as its start-up routing will decide.
QString nextStart(DeviceSettings& settings) {
    const std::optional<bool> signedIn = settings.verLogueo();
    const std::optional<QString> identifier = settings.vepantalla();
    if (!signedIn || !identifier)
        return QStringLiteral("(the settings cannot be read back)");
    // The stored identifier matters only when signed in; a signed-out display yields InicioSesion
    // whatever board it has stored.
    const Screen screen = *signedIn ? navigateToScreen(*identifier) : Screen::InicioSesion;
    return QStringLiteral("the next start shows %1").arg(QLatin1String(screenName(screen)));
}

} // namespace

QString configuredServiceUrl(const QString& given, QString* source) {
    // As the board takes it; but from a shell, not the unit, the environment usually lacks the
    // file's value: the files themselves come before the URL built in.
    SourcedValue chosen = chooseServiceUrl(given, {});
    if (chosen.value.isEmpty()) {
        const QString name = QStringLiteral("PIZARRA_SERVICE_URL");
        // An entry that is present but empty counts as missing, so an empty PIZARRA_SERVICE_URL in
        // a file falls through to the built-in URL.
        if (const auto inFile = valueInServiceEnv(name); inFile && !inFile->value.isEmpty())
            chosen = {inFile->value, QStringLiteral("%1 in %2").arg(name, inFile->source)};
        else
            chosen = chooseServiceUrl({}, QStringLiteral(PIZARRA_DEFAULT_SERVICE_URL));
    }
    *source = chosen.source;
    return chosen.value;
}

Answer signInOffline(const control::Request& request, const QString& serviceUrl, bool demo) {
    const QUrl url(serviceUrl, QUrl::StrictMode);
    HttpClient http;
    DeviceSettings settings(QStringLiteral("Pizarra"), applicationOf(demo));
    AccountService account(http, url, settings, kAccountDeadlineMs);
    Answer answer;
    // The loop is the context object of the connections below, so they end with it, before the
    // answer their handlers write to is destroyed.
    QEventLoop loop;
    QObject::connect(&account, &AccountService::signedIn, &loop, [&] {
        answer = {Outcome::Done, QStringLiteral("signed in"), {}, {}};
        loop.quit();
    });
    QObject::connect(&account, &AccountService::refused, &loop, [&](const QString& message) {
        answer = {Outcome::Refused, message, {}, {}};
        loop.quit();
    });
    QObject::connect(&account, &AccountService::notStored, &loop, [&](const QString& message) {
        answer = {Outcome::Failed, message, {}, {}};
        loop.quit();
    });
    QObject::connect(&account, &AccountService::signInFailed, &loop, [&](const QString& why) {
        answer = {Outcome::Failed, QStringLiteral("sign-in failed: %1").arg(why), {}, {}};
        loop.quit();
    });
    account.signIn(request.user, request.password);
    // Blocks until a handler calls quit, so each one sets answer before quitting.
    loop.exec();
    if (answer.outcome != Outcome::Done)
        return answer;
    // An empty board leaves the stored one as it is. A failure to store is reported as Failed but
    // does not undo the sign-in, hence the wording of the message.
    if (!request.board.isEmpty()) {
        if (!settings.signIn().guardarPantalla(request.board))
            return {Outcome::Failed,
                    QStringLiteral("signed in, but the board could not be stored in the device "
                                   "settings (see the message above)"),
                    {},
                    {}};
    }
    return {Outcome::Done,
            QStringLiteral("signed in (no board running: stored; %1)").arg(nextStart(settings)),
            {},
            {}};
}

Answer chooseBoardOffline(const QString& boardIdentifier, bool demo) {
    DeviceSettings settings(QStringLiteral("Pizarra"), applicationOf(demo));
    // Comparing the optional with true treats nullopt like false: an unknown sign-in state also
    // ends as SignedOut, and nothing is written.
    if (settings.verLogueo() != true)
        return {Outcome::SignedOut, control::signedOutMessage(), {}, {}};
    if (!settings.signIn().guardarPantalla(boardIdentifier))
        return {Outcome::Failed,
                QStringLiteral("the board could not be stored in the device settings (see the "
                               "message above)"),
                {},
                {}};
    return {Outcome::Done,
            QStringLiteral("board %1 stored (no board running; %2)")
                .arg(control::boardName(boardIdentifier), nextStart(settings)),
            {},
            {}};
}

} // namespace pizarra::ctl
