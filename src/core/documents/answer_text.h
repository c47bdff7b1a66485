#pragma once

#include "json.h"

#include <QByteArray>
#include <QString>

#include <limits>
#include <optional>

namespace pizarra {

// Turns an answer body into text by the charset that its Content-Type names: UTF-8, Latin-1
// and US-ASCII by their usual names; no charset or an unknown one reads as Latin-1. Bytes that
// are not valid in that charset give nullopt.
std::optional<QString> decodeAnswerBody(const QByteArray& body, const QByteArray& contentType);

// Limits that keep a hostile answer from exhausting memory or the stack while still accepting
// any realistic results document.
struct JsonLimits {
    qsizetype maxBytes = 8 * 1024 * 1024;
    int maxDepth = 64;
    std::size_t maxMembers = 20'000; // per object or array
    // A text (a value or a member name) longer than this many bytes of UTF-8 is cut there, at a
    // character's start; by default none is.
    std::size_t maxTextBytes = std::numeric_limits<std::size_t>::max();
};

// The longest text a results document brings to a board: no board shows so much in one place
// (a cell of a fifth of a 4K screen holds a few hundred characters at the smallest legible size),
// an address keeps the 2 KB that browsers take, and one huge text is no longer stored and laid
// out whole (a 7 MB row took the board to 549 MB).
inline constexpr std::size_t kMaxBoardTextBytes = 2048;

struct JsonAnswer {
    std::optional<Json> value; // set on success
    QString error;             // why it was refused, for the log
};

// Parses text as JSON under the limits, keeping member order.
JsonAnswer parseJsonGuarded(const QString& text, const JsonLimits& limits = {});

// decodeAnswerBody, then parseJsonGuarded, then requires a top-level object.
JsonAnswer readJsonObjectAnswer(const QByteArray& body, const QByteArray& contentType,
                                const JsonLimits& limits = {});

} // namespace pizarra
