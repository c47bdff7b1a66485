/*
 * Looks after the settings file on disk: readies its folder and permissions, judges whether bytes
 * read from it are text, moves a damaged file away and explains a failed write. The functions
 * share no state; each works only from the path or bytes it is given.
 */
#include "settings_file.h"

#include "private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace pizarra {

// With "board.ini", "board.ini.aB3xY9" matches, but a "board.ini.damaged-..." copy does not, so
// the cleanup in prepareSettingsFile() keeps damaged files.
bool isSaveTemporary(const QString& fileName, const QString& settingsFileName) {
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    return fileName.startsWith(settingsFileName) &&
           suffix.match(QStringView(fileName).mid(settingsFileName.size())).hasMatch();
}

void prepareSettingsFile(const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!makePrivateDir(folder))
        return;
    const QDir dir(folder);
    // Without QDir::Hidden, the leftovers of a settings file whose name starts with a dot would
    // not be listed.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (isSaveTemporary(name, info.fileName()))
            QFile::remove(dir.filePath(name));
    }
    if (info.exists()) {
        // A folder under this name is left untouched; unwritableReason() reports that case.
        if (info.isFile())
            makeFilePrivate(path);
        return;
    }
    QFile file(path);
    if (openPrivateFile(file, QIODevice::WriteOnly))
        file.close();
}

QString settingsTextFault(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative, and every accented letter
        // would pass for a control byte.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Little-endian UTF-16 "a" is 61 00, which gives "control byte 0x00 at offset 1".
        if ((byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t') || byte == 0x7f)
            return QStringLiteral("control byte 0x%1 at offset %2")
                .arg(byte, 2, 16, QLatin1Char('0'))
                .arg(i);
    }
    // Stateless makes a sequence cut off at the end an error, instead of being held for a next
    // call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens when the result becomes a string.
    if (const QString text = utf8.decode(bytes); utf8.hasError())
        return QStringLiteral("not UTF-8 text");
    return {};
}

QString putDamagedFileAside(const QString& path, const QDateTime& now) {
    const QString aside =
        path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The copy may still hold the id that signs the display out: as private as the store, made so
    // before it takes its new name (the rename keeps the mode).
    makeFilePrivate(path);
    // QFile::rename never overwrites: a second damaged file within the same second stays where it
    // is, and the result is empty.
    return QFile::rename(path, aside) ? aside : QString();
}

QString unwritableReason(const QString& path) {
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (info.isDir())
        return QStringLiteral("a folder stands where the file should be");
    if (folder.exists() && !folder.isDir())
        return QStringLiteral("a file stands where its folder should be");
    // Tested before isWritable(), which is also false for a missing folder and would give the
    // wrong reason.
    if (!folder.exists())
        return QStringLiteral("its folder cannot be made");
    if (!folder.isWritable())
        return QStringLiteral("its folder is not writable");
    if (info.exists() && !info.isWritable())
        return QStringLiteral("the file is not writable");
    // Reached by elimination: nothing visible from outside explains the failure, as with a full
    // disk.
    return QStringLiteral("the disk refused the write");
}

} // namespace pizarra
