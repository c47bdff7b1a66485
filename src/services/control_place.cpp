/*
 * Works out where a display's control socket or pipe and its lock file live, and checks who is at
 * the other end of a connection. Outside Windows the runtime folder is checked first, then the
 * display's own folder inside it, and names are filled in only after both pass. Each failure
 * returns early with just the error text set.
 */
#include "control_place.h"

#include <QDir>

#if defined(Q_OS_WIN)
#include <QStandardPaths>
#else
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pizarra::control {

namespace {

QString folderName(bool demo) {
    return demo ? QStringLiteral("pizarra-demo") : QStringLiteral("pizarra");
}

#if !defined(Q_OS_WIN)
QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Why path is not a folder of this user's that nobody else may enter, or empty.
QString privateFolderFault(const QString& path, bool tighten) {
    struct stat info {};
    // lstat does not follow a link, so a symbolic link fails the folder test below even when it
    // points to a good folder.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("%1: %2").arg(path, errnoText());
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    // Tested before the chmod, so another user's folder is refused rather than altered, even when
    // this process runs as root.
    if (info.st_uid != ::getuid())
        return QStringLiteral("%1 belongs to another user").arg(path);
    // 077 covers every group and other permission bit: mode 0750 leaves 050 and counts as open,
    // while 0700 leaves 0.
    if ((info.st_mode & 077) != 0) {
        if (!tighten)
            return QStringLiteral("%1 is open to other users").arg(path);
        if (::chmod(QFile::encodeName(path).constData(), 0700) != 0)
            return QStringLiteral("%1 cannot be made private: %2").arg(path, errnoText());
    }
    return {};
}
#endif

} // namespace

ControlPlace controlPlace(bool demo, bool make) {
    ControlPlace place;
#if defined(Q_OS_WIN)
    // A pipe name is seen machine-wide: the user's name keeps two accounts' boards apart, and the
    // server lets only its own user in (QLocalServer::UserAccessOption).
    const QString user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty()) {
        place.error = QStringLiteral("USERNAME is not set");
        return place;
    }
    place.serverName = QStringLiteral("%1-control-%2").arg(folderName(demo), user);
    place.lockFile = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                         .filePath(folderName(demo) + QStringLiteral("-control.lock"));
    Q_UNUSED(make);
#else
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative path would depend on the working directory, so two processes could end up with
    // different places.
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime)) {
        place.error = QStringLiteral("XDG_RUNTIME_DIR is not set to the user's runtime folder "
                                     "(/run/user/<uid>)");
        return place;
    }
    // The user's own runtime folder is never loosened here, only checked.
    if (const QString fault = privateFolderFault(runtime, false); !fault.isEmpty()) {
        place.error = QStringLiteral("XDG_RUNTIME_DIR unusable: %1").arg(fault);
        return place;
    }
    const QString folder = QDir(runtime).filePath(folderName(demo));
    // A folder that already exists is no failure here, since the check below decides whether it is
    // fit. With make false, a missing folder is reported by that check's lstat.
    if (make && ::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        place.error = QStringLiteral("cannot make %1: %2").arg(folder, errnoText());
        return place;
    }
    if (const QString fault = privateFolderFault(folder, true); !fault.isEmpty()) {
        place.error = fault;
        return place;
    }
    // With XDG_RUNTIME_DIR=/run/user/1000 and demo false this gives
    // /run/user/1000/pizarra/control, with control.lock beside it.
    place.serverName = QDir(folder).filePath(QStringLiteral("control"));
    place.lockFile = QDir(folder).filePath(QStringLiteral("control.lock"));
#endif
    return place;
}

bool peerIsOwnUser(qintptr socketDescriptor, QString* why) {
#if defined(Q_OS_LINUX)
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    // The kernel fills in these credentials, so the peer cannot state a uid of its own choosing. A
    // failed read counts as a mismatch.
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                     &length) != 0) {
        *why = QStringLiteral("its credentials cannot be read: %1").arg(errnoText());
        return false;
    }
    if (credentials.uid != ::getuid()) {
        *why = QStringLiteral("it runs as uid %1").arg(credentials.uid);
        return false;
    }
    return true;
#elif defined(Q_OS_WIN)
    // The pipe's access list admits this user only.
    Q_UNUSED(socketDescriptor);
    Q_UNUSED(why);
    return true;
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(static_cast<int>(socketDescriptor), &uid, &gid) != 0) {
        *why = QStringLiteral("its credentials cannot be read: %1").arg(errnoText());
        return false;
    }
    // Only the user id decides; the group is fetched because getpeereid returns both.
    if (uid != ::getuid()) {
        *why = QStringLiteral("it runs as uid %1").arg(uid);
        return false;
    }
    return true;
#endif
}

} // namespace pizarra::control
