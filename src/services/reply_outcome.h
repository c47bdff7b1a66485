#pragma once

#include <QNetworkReply>

namespace pizarra {

// What a finished reply amounts to.
enum class ReplyOutcome {
    Answer,           // an answer arrived whole; any error only mirrors its HTTP status
    DecodingFailure,  // an answer arrived but its body could not be decoded (decompression)
    TransportFailure, // no usable answer: connection, protocol, redirect, TLS...
};

// The error Qt raises for an HTTP status (NoError below 400).
QNetworkReply::NetworkError errorForStatus(int status);

// status is 0 when the reply carries none; encoded tells that the answer named a content
// encoding other than identity.
ReplyOutcome classifyReply(QNetworkReply::NetworkError error, int status, bool encoded);

// True when the reply's Content-Encoding names something other than identity.
bool isEncoded(const QNetworkReply& reply);

} // namespace pizarra
