/*
 * Decides how log lines meant for the systemd journal are marked: one part turns a Qt message type
 * into a "<N>" prefix, the other tells whether stderr really leads to the journal. Neither keeps
 * any state.
 */
#include "journal_stream.h"

#include <QList>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pizarra {

int syslogPriority(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return 7;
    case QtInfoMsg:
        return 6;
    case QtWarningMsg:
        return 4;
    case QtCriticalMsg:
        return 3;
    case QtFatalMsg:
        return 2;
    }
    return 6;
}

QByteArray journalPrefix(QtMsgType type) {
    // QtWarningMsg, for example, gives "<4>".
    return '<' + QByteArray::number(syslogPriority(type)) + '>';
}

bool stderrIsJournal() {
#if defined(Q_OS_UNIX)
    // With JOURNAL_STREAM unset the split cannot yield two parts, so the answer is false.
    const QList<QByteArray> parts = qgetenv("JOURNAL_STREAM").split(':');
    if (parts.size() != 2)
        return false;
    bool deviceOk = false;
    bool inodeOk = false;
    const qulonglong device = parts[0].toULongLong(&deviceOk);
    const qulonglong inode = parts[1].toULongLong(&inodeOk);
    struct stat st {};
    // The variable is inherited by child processes even when their stderr is redirected, so its
    // presence alone proves nothing.
    return deviceOk && inodeOk && fstat(STDERR_FILENO, &st) == 0 &&
           static_cast<qulonglong>(st.st_dev) == device &&
           static_cast<qulonglong>(st.st_ino) == inode;
#else
    return false;
#endif
}

} // namespace pizarra
