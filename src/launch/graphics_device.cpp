/*
 * On Linux a look at file names decides, with no device opened: one match in either place is
 * enough.
 */
#include "graphics_device.h"

#include <QDir>
#include <QFileInfo>

bool hasGraphicsDevice(const QString& devRoot) {
#if defined(Q_OS_LINUX)
    const QDir dev(devRoot);
    // Device nodes are not regular files; QDir::System is what lists them.
    const QStringList drm = QDir(dev.filePath(QStringLiteral("dri")))
                                .entryList({QStringLiteral("card*"), QStringLiteral("renderD*")},
                                           QDir::System | QDir::Files);
    return !drm.isEmpty() || QFileInfo::exists(dev.filePath(QStringLiteral("nvidiactl")));
#else
    Q_UNUSED(devRoot);
    return true;
#endif
}
