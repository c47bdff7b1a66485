#include "reply_outcome.h"

namespace pizarra {

QNetworkReply::NetworkError errorForStatus(int status) {
    // The same table as Qt's own, so that an error is known to come from the status alone.
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        if (status > 500)
            return QNetworkReply::UnknownServerError;
        if (status >= 400)
            return QNetworkReply::UnknownContentError;
        return QNetworkReply::NoError;
    }
}

ReplyOutcome classifyReply(QNetworkReply::NetworkError error, int status, bool encoded) {
    if (status <= 0)
        return ReplyOutcome::TransportFailure;
    // Qt reports a body it could not inflate as UnknownContentError, the very error it also
    // gives some 4xx statuses: with an encoded body, that error is never taken as the status.
    if (error == QNetworkReply::UnknownContentError &&
        (encoded || errorForStatus(status) != QNetworkReply::UnknownContentError))
        return ReplyOutcome::DecodingFailure;
    if (error == errorForStatus(status))
        return ReplyOutcome::Answer;
    return ReplyOutcome::TransportFailure;
}

bool isEncoded(const QNetworkReply& reply) {
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed();
    return !encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0;
}

} // namespace pizarra
