/*
 * Turns a token file into either a token or a one-sentence reason for refusing it. A file of the
 * wrong kind, permissions or size is turned away before it is opened.
 */
#include "status_token.h"

#include <QFile>
#include <QFileInfo>

namespace pizarra {

namespace {
constexpr qsizetype kMinTokenLength = 16;
constexpr qint64 kMaxTokenFileBytes = 4096;
} // namespace

TokenFile readTokenFile(const QString& path) {
    TokenFile out;
    const QFileInfo info(path);
    if (!info.isFile()) {
        out.error = QStringLiteral("the token file %1 does not exist").arg(path);
        return out;
    }
#if !defined(Q_OS_WIN)
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // One bit is enough to refuse: 0600 passes, 0640 fails on ReadGroup.
    if (info.permissions() & others) {
        out.error = QStringLiteral("the token file %1 may be read by others: make it 0600 "
                                   "(chmod 600 %1)")
                        .arg(path);
        return out;
    }
#endif
    QFile file(path);
    if (info.size() > kMaxTokenFileBytes || !file.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("the token file %1 cannot be read").arg(path);
        return out;
    }
    // The line ending and outer spaces go before the length is measured, so a blank first line
    // counts as 0 and is refused. Callers can therefore take an empty token as failure.
    const QByteArray token = file.readLine(kMaxTokenFileBytes).trimmed();
    if (token.size() < kMinTokenLength) {
        out.error = QStringLiteral("the token in %1 is shorter than %2 characters")
                        .arg(path)
                        .arg(kMinTokenLength);
        return out;
    }
    out.token = token;
    return out;
}

} // namespace pizarra
