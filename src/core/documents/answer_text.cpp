/*
 * Takes a raw answer body to a JSON object in steps, each of which can refuse it: size, charset
 * decoding, guarded parsing, then the top-level type. The charset comes from the Content-Type
 * header alone; the body is not searched for one. A refusal leaves the value unset and gives the
 * reason as text.
 */
#include "answer_text.h"

#include <QList>
#include <QStringDecoder>

namespace pizarra {

namespace {

enum class Charset { Utf8, Latin1, Ascii };

// The value of the "charset" parameter, unquoted and in lower case; empty when there is none.
QByteArray charsetParameter(const QByteArray& contentType) {
    const QList<QByteArray> parts = contentType.split(';');
    // Starts at 1 because the part before the first ";" is the media type. The first charset
    // parameter found decides, even when its value is empty.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = param.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2).trimmed();
        return value.toLower();
    }
    return {};
}

Charset charsetOf(const QByteArray& contentType) {
    static const QList<QByteArray> utf8Names = {"utf-8", "utf8", "csutf8", "unicode-1-1-utf-8"};
    static const QList<QByteArray> asciiNames = {
        "us-ascii",       "ascii",    "us",        "ansi_x3.4-1968",
        "ansi_x3.4-1986", "iso-ir-6", "iso646-us", "iso_646.irv:1991",
        "ibm367",         "cp367",    "csascii"};
    const QByteArray name = charsetParameter(contentType);
    if (utf8Names.contains(name))
        return Charset::Utf8;
    if (asciiNames.contains(name))
        return Charset::Ascii;
    // Latin-1 by any of its names, no charset, and unknown names all read the same way.
    return Charset::Latin1;
}

std::optional<QString> decodeUtf8(const QByteArray& body) {
    // Stateless makes a sequence cut off at the end of the body an error, instead of holding it
    // back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The type must be QString, not auto: decode() converts only on that assignment, and
    // hasError() below depends on it having run.
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> decodeAscii(const QByteArray& body) {
    for (const char c : body) {
        if (static_cast<unsigned char>(c) > 0x7F)
            return std::nullopt;
    }
    return QString::fromLatin1(body);
}

} // namespace

std::optional<QString> decodeAnswerBody(const QByteArray& body, const QByteArray& contentType) {
    switch (charsetOf(contentType)) {
    case Charset::Utf8:
        return decodeUtf8(body);
    case Charset::Ascii:
        return decodeAscii(body);
    case Charset::Latin1:
        break;
    }
    // This cannot fail, since each byte is the character of the same number: 0xE9 becomes "é".
    return QString::fromLatin1(body);
}

JsonAnswer readJsonObjectAnswer(const QByteArray& body, const QByteArray& contentType,
                                const JsonLimits& limits) {
    // Checked on the raw bytes, before any decoding. The parser measures again in UTF-8, where a
    // Latin-1 body can double: 5 MiB of 0xE9 passes the default 8 MiB here but becomes 10 MiB
    // there.
    if (body.size() > limits.maxBytes)
        return {std::nullopt, QStringLiteral("answer body of %1 bytes exceeds the limit of %2")
                                  .arg(body.size())
                                  .arg(limits.maxBytes)};
    const std::optional<QString> text = decodeAnswerBody(body, contentType);
    if (!text)
        return {std::nullopt, QStringLiteral("answer body is not valid in its charset (%1)")
                                  .arg(QString::fromLatin1(contentType))};
    JsonAnswer answer = parseJsonGuarded(*text, limits);
    if (answer.value && !answer.value->is_object())
        return {std::nullopt, QStringLiteral("answer is JSON but not an object")};
    return answer;
}

} // namespace pizarra
