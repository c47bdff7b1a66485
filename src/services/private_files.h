#pragma once

#include <QFile>
#include <QString>

namespace pizarra {

// Files that hold what only the display's own user may read (the user id that signs the display
// out, the log): folders 0700 and files 0600 on Linux, whatever the umask, and tightened when an
// older version left them open to others.

// Makes dir (missing parents too, each 0700) and sets dir itself to 0700. Folders that already
// exist above it are left as they are. False when dir cannot be made or is not a folder.
bool makePrivateDir(const QString& dir);

// Opens file in mode; a file it creates starts as 0600, an existing one is set to 0600.
bool openPrivateFile(QFile& file, QIODevice::OpenMode mode);

// Sets an existing file to 0600. False when that failed.
bool makeFilePrivate(const QString& path);

} // namespace pizarra
