/*
 * Looks up one name in NAME=value text, reading every line to the end because a later match
 * replaces an earlier one.
 */
#include "service_env.h"

#include <QList>

namespace pizarra {

QString serviceEnvValue(const QByteArray& fileText, const QString& name) {
    QString value;
    const QList<QByteArray> lines = fileText.split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || line.left(equals).trimmed() != name)
            continue;
        QString found = line.mid(equals + 1).trimmed();
        // The size test keeps a lone quote from matching itself. Spaces inside the quotes survive,
        // since trimming came before.
        if (found.size() >= 2 && (found.front() == u'"' || found.front() == u'\'') &&
            found.back() == found.front())
            found = found.mid(1, found.size() - 2);
        value = found; // the last line wins, even when it sets nothing
    }
    return value;
}

} // namespace pizarra
