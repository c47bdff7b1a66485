/*
 * Percent-encodes texts through their UTF-8 bytes, for form bodies and for URL paths. Both go
 * through appendEncoded() and differ in the space, which is "+" in a form and "%20" in a path.
 */
#include "form_encoding.h"

namespace pizarra {

namespace {

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void appendEncoded(QByteArray& out, const QString& text, bool spaceAsPlus) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        if (isUnreserved(c)) {
            out.append(c);
        } else if (c == ' ' && spaceAsPlus) {
            out.append('+');
        } else {
            // Unsigned, because a negative char would give an index outside hex. "ñ" is the bytes
            // C3 B1 and comes out as %C3%B1.
            const auto byte = static_cast<unsigned char>(c);
            out.append('%');
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0x0F]);
        }
    }
}

} // namespace

QByteArray formEncode(const QList<std::pair<QString, QString>>& fields) {
    QByteArray out;
    for (const auto& [name, value] : fields) {
        // Empty output marks the first field reliably, since even a field with empty name and
        // value writes its "=".
        if (!out.isEmpty())
            out.append('&');
        appendEncoded(out, name, true);
        out.append('=');
        appendEncoded(out, value, true);
    }
    return out;
}

QByteArray encodePathSegment(const QString& segment) {
    // "." and ".." would be read as dot segments and move the request to another path.
    if (segment == QLatin1String("."))
        return QByteArrayLiteral("%2E");
    if (segment == QLatin1String(".."))
        return QByteArrayLiteral("%2E%2E");
    QByteArray out;
    appendEncoded(out, segment, false);
    return out;
}

} // namespace pizarra
