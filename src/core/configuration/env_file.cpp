/*
 * Reads an environment file line by line into a hash, dropping without a report whatever is blank,
 * a comment or not an assignment to a valid name.
 */
#include "env_file.h"

#include <QList>

namespace pizarra {

namespace {

bool isName(QStringView name) {
    if (name.isEmpty() || name.front().isDigit())
        return false;
    // The limit of 128 keeps names to ASCII, since isLetterOrNumber() also accepts letters such as
    // "ñ".
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            return false;
    }
    return true;
}

QString unquoted(QString value) {
    // A lone quote is both first and last character; the size check leaves it as it is.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QHash<QString, QString> parseEnvFile(const QByteArray& text) {
    QHash<QString, QString> values;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        // The first "=" splits the line, so A=b=c gives A the value b=c.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString name = line.left(equals).trimmed();
        if (!isName(name))
            continue;
        values.insert(name, unquoted(line.mid(equals + 1).trimmed()));
    }
    return values;
}

} // namespace pizarra
