/*
 * Creates folders and opens files that only their owner can read or write. Permissions are given
 * at creation and then set again explicitly, so the result depends neither on the umask nor on
 * what an existing entry allowed before.
 */
#include "private_files.h"

#include <QDir>
#include <QFileInfo>

namespace pizarra {

namespace {

constexpr QFile::Permissions kOwnerOnlyDir = QFile::ReadOwner | QFile::WriteOwner |
                                             QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                                             QFile::ExeUser;
constexpr QFile::Permissions kOwnerOnlyFile =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

} // namespace

bool makePrivateDir(const QString& dir) {
    const QFileInfo info(dir);
    if (!info.exists()) {
        const QString parent = info.absoluteDir().absolutePath();
        // Parents come first: for /a/b/c with only /a present, the recursion makes /a/b, then c.
        // The path comparison ends it at the root, which is its own parent.
        if (parent != info.absoluteFilePath() && !QFileInfo(parent).exists() &&
            !makePrivateDir(parent))
            return false;
        // mkdir applies the umask, which only ever takes bits away; the chmod below settles it.
        if (!QDir().mkdir(info.absoluteFilePath(), kOwnerOnlyDir) && !QFileInfo(dir).isDir())
            return false;
    } else if (!info.isDir()) {
        return false;
    }
    return QFile::setPermissions(dir, kOwnerOnlyDir);
}

bool openPrivateFile(QFile& file, QIODevice::OpenMode mode) {
    if (!file.open(mode, kOwnerOnlyFile))
        return false;
    // The permissions passed to open() affect only a file it creates. If an existing one cannot be
    // tightened it is closed again, so nothing gets written to it.
    if (!file.setPermissions(kOwnerOnlyFile)) {
        file.close();
        return false;
    }
    return true;
}

bool makeFilePrivate(const QString& path) {
    return QFile::setPermissions(path, kOwnerOnlyFile);
}

} // namespace pizarra
