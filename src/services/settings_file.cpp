#include "settings_file.h"

#include "private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace pizarra {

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
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (isSaveTemporary(name, info.fileName()))
            QFile::remove(dir.filePath(name));
    }
    if (info.exists()) {
        if (info.isFile())
            makeFilePrivate(path);
        return;
    }
    QFile file(path);
    if (openPrivateFile(file, QIODevice::WriteOnly))
        file.close();
}

QString putDamagedFileAside(const QString& path, const QDateTime& now) {
    const QString aside =
        path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return QFile::rename(path, aside) ? aside : QString();
}

QString unwritableReason(const QString& path) {
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (info.isDir())
        return QStringLiteral("a folder stands where the file should be");
    if (folder.exists() && !folder.isDir())
        return QStringLiteral("a file stands where its folder should be");
    if (!folder.exists())
        return QStringLiteral("its folder cannot be made");
    if (!folder.isWritable())
        return QStringLiteral("its folder is not writable");
    if (info.exists() && !info.isWritable())
        return QStringLiteral("the file is not writable");
    return QStringLiteral("the disk refused the write");
}

} // namespace pizarra
