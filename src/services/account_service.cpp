#include "account_service.h"

#include "answer_text.h"
#include "form_encoding.h"
#include "log_categories.h"
#include "service_config.h"

namespace pizarra {

namespace {

const QByteArray kFormContentType = "application/x-www-form-urlencoded; charset=utf-8";

// Shown when the service accepted the sign-in but the display could not keep it.
const QString kNotStoredMessage =
    QStringLiteral("La pantalla no pudo guardar el inicio de sesión. Avise al soporte técnico.");

// Shown when a refusal carries no "response" text of its own.
const QString kRefusedFallback = QStringLiteral("El servicio rechazó el inicio de sesión.");

// "data"[0]["id"] as a text, or the reason it is not there.
std::optional<QString> userIdOf(const Json& answer, QString& why) {
    const auto data = answer.find("data");
    if (data == answer.end()) {
        why = QStringLiteral("\"data\" is missing");
        return std::nullopt;
    }
    if (!data->is_array()) {
        why = QStringLiteral("\"data\" is not a list");
        return std::nullopt;
    }
    if (data->empty()) {
        why = QStringLiteral("\"data\" is empty");
        return std::nullopt;
    }
    const Json& first = data->front();
    if (!first.is_object()) {
        why = QStringLiteral("\"data\"[0] is not an object");
        return std::nullopt;
    }
    const auto id = first.find("id");
    if (id == first.end() || !id->is_string()) {
        why = QStringLiteral("\"data\"[0][\"id\"] is not a text");
        return std::nullopt;
    }
    return toQString(id->get<std::string>());
}

} // namespace

AccountService::AccountService(HttpClient& http, QUrl baseUrl, DeviceSettings& settings,
                               int deadlineMs, QObject* parent)
    : QObject(parent), m_http(http), m_baseUrl(std::move(baseUrl)), m_settings(settings),
      m_deadlineMs(deadlineMs) {}

QUrl AccountService::signOutUrl(const QString& id) const {
    return ServiceConfig::endpoint(m_baseUrl, "/api/signout/" + encodePathSegment(id));
}

void AccountService::signIn(const QString& user, const QString& password) {
    const QUrl url = ServiceConfig::endpoint(m_baseUrl, "/api/signin");
    const QByteArray body =
        formEncode({{QStringLiteral("user"), user}, {QStringLiteral("password"), password}});
    const auto answered = [this](const HttpResult& result) {
        const auto fail = [this](const QString& reason) {
            qCWarning(lcAccount).noquote() << "sign-in failed:" << reason;
            emit signInFailed(reason);
        };
        if (!result.ok)
            return fail(result.error);

        // Read for every status, before the status is looked at.
        const JsonAnswer answer = readJsonObjectAnswer(result.body, result.contentType);
        if (!answer.value)
            return fail(QStringLiteral("status %1, unreadable answer: %2")
                            .arg(result.status)
                            .arg(answer.error));
        const Json& object = *answer.value;

        if (result.status != 200) {
            const auto response = object.find("response");
            if (response != object.end() && response->is_string()) {
                emit refused(toQString(response->get<std::string>()));
            } else {
                qCWarning(lcAccount).noquote()
                    << "refusal with status" << result.status << "carries no \"response\" text";
                emit refused(kRefusedFallback);
            }
            return;
        }

        QString why;
        const std::optional<QString> id = userIdOf(object, why);
        if (!id)
            return fail(QStringLiteral("status 200 without a user id: %1").arg(why));
        const bool stored =
            m_settings.signIn().guadarid(*id) && m_settings.signIn().guardarStatus();
        if (!stored) {
            qCWarning(lcAccount) << "sign-in not stored: closing the session it opened";
            closeSession(*id);
            emit notStored(kNotStoredMessage);
            return;
        }
        emit signedIn();
    };
    // The deadline is ours: without it a silent service would leave the sign-in pending for ever.
    // A redirect is not followed: it is one more status that is not 200, so a refusal.
    m_http.post(url, body, kFormContentType, m_deadlineMs, this, answered,
                HttpClient::kDefaultMaxBody, HttpClient::Redirects::None);
}

void AccountService::closeSession(const QString& id) {
    // The id is not in the store, so it is taken from the answer itself. Nobody waits for this:
    // a failure leaves a line in the log.
    m_http.post(signOutUrl(id), {}, {}, m_deadlineMs, this,
                [](const HttpResult& result) {
                    if (!result.ok)
                        qCWarning(lcAccount).noquote()
                            << "the session of a sign-in that was not stored stays open:"
                            << result.error;
                });
}

void AccountService::logOut() {
    const std::optional<QString> id = m_settings.logOut().verId();
    if (!id) {
        const QString reason = QStringLiteral("the user id could not be read");
        qCWarning(lcAccount).noquote() << "log-out failed:" << reason;
        emit logOutFailed(reason);
        return;
    }
    m_http.post(signOutUrl(*id), {}, {}, m_deadlineMs, this, [this](const HttpResult& result) {
        if (!result.ok) {
            qCWarning(lcAccount).noquote() << "log-out failed:" << result.error;
            emit logOutFailed(result.error);
            return;
        }
        // Whatever the status: the service has heard of the log-out.
        if (result.status != 200)
            qCInfo(lcAccount) << "sign-out answered with status" << result.status;
        // Started, not waited on: a failure here only leaves a line in the log.
        if (!m_settings.logOut().guardarStatus())
            qCWarning(lcAccount) << "log-out: the signed-in flag was not reset";
        if (!m_settings.logOut().guardarPantalla())
            qCWarning(lcAccount) << "log-out: the board identifier was not reset";
        emit loggedOut();
    });
}

} // namespace pizarra
