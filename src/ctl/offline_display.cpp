#include "offline_display.h"

#include "account_service.h"
#include "device_settings.h"
#include "http_client.h"
#include "routing.h"
#include "service_config.h"
#include "service_env.h"
#include "status_report.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>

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
    const Screen screen = *signedIn ? navigateToScreen(*identifier) : Screen::InicioSesion;
    return QStringLiteral("the next start shows %1").arg(QLatin1String(screenName(screen)));
}

} // namespace

QString configuredServiceUrl(const QString& given, QString* source) {
    if (!given.isEmpty()) {
        *source = QStringLiteral("--service-url");
        return given;
    }
    if (const QString env = qEnvironmentVariable("PIZARRA_SERVICE_URL").trimmed(); !env.isEmpty()) {
        *source = QStringLiteral("PIZARRA_SERVICE_URL");
        return env;
    }
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QString found;
    for (const QString& folder : {QStringLiteral("pizarra"), QStringLiteral("Pizarra")}) {
        const QString path = QDir(config).filePath(folder + QStringLiteral("/service.env"));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString value =
            serviceEnvValue(file.read(64 * 1024), QStringLiteral("PIZARRA_SERVICE_URL"));
        if (!value.isEmpty()) {
            found = value;
            *source = path;
        }
    }
    if (!found.isEmpty())
        return found;
    *source = QStringLiteral("the built-in default");
    return QStringLiteral(PIZARRA_DEFAULT_SERVICE_URL);
}

Answer signInOffline(const control::Request& request, const QString& serviceUrl, bool demo) {
    const QUrl url(serviceUrl, QUrl::StrictMode);
    HttpClient http;
    DeviceSettings settings(QStringLiteral("Pizarra"), applicationOf(demo));
    AccountService account(http, url, settings, kAccountDeadlineMs);
    Answer answer;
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
    loop.exec();
    if (answer.outcome != Outcome::Done)
        return answer;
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
