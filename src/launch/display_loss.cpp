/*
 * Changes the exit status when the process ends because its display went away.
 * armDisplayLossExit() prepares the texts and registers onExit(), which runs inside exit(), probes
 * the display again and steps in only if it cannot be opened. main has to disarm before it
 * returns, or its own status could be replaced.
 */
#include "display_loss.h"

#include "display_check.h"
#include "journal_stream.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace pizarra {

namespace {

// Plain storage with nothing to destroy: the handler runs while exit() takes statics apart.
std::atomic<bool> g_armed{false};
char g_logPath[4096];
char g_journalPrefix[8];

void writeAll(int fd, const QByteArray& bytes) {
#if defined(Q_OS_UNIX)
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
#else
    Q_UNUSED(fd);
    Q_UNUSED(bytes);
#endif
}

void onExit() {
    if (!g_armed.load())
        return;
    const DisplayProbe display = probeDisplay();
    if (display.reachable)
        return; // some other failure: its own status stands
    const QByteArray message =
        QStringLiteral("the display went away under the board (%1): ending with status %2, to "
                       "be started again once the desktop is back")
            .arg(display.why)
            .arg(kExitNoDisplay)
            .toUtf8();
    const QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() +
                            " pizarra.app: critical: " + message + '\n';
#if defined(Q_OS_UNIX)
    // Brings out buffered text ahead of this line; _exit() would drop it.
    std::fflush(stderr);
    writeAll(STDERR_FILENO, QByteArray(g_journalPrefix) + line);
    // Opened without O_CREAT, so a missing log file is not created. Failing to open it costs only
    // the copy in the log, not the exit status.
    const int fd = ::open(g_logPath, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
        writeAll(fd, line);
        ::close(fd);
    }
    ::_exit(kExitNoDisplay);
#else
    std::fputs(line.constData(), stderr);
    std::_Exit(kExitNoDisplay);
#endif
}

} // namespace

void armDisplayLossExit(const QString& logPath) {
    static bool registered = false;
    const QByteArray path = QFile::encodeName(logPath);
    // The extra byte is the ending zero. A path that does not fit is not copied, and the buffer
    // keeps what it held.
    if (path.size() < qsizetype(sizeof g_logPath))
        std::memcpy(g_logPath, path.constData(), size_t(path.size()) + 1);
    const QByteArray prefix = stderrIsJournal() ? journalPrefix(QtCriticalMsg) : QByteArray();
    if (prefix.size() < qsizetype(sizeof g_journalPrefix))
        std::memcpy(g_journalPrefix, prefix.constData(), size_t(prefix.size()) + 1);
    // An exit handler cannot be taken back, so it is registered once, and g_armed switches it on
    // and off.
    if (!registered)
        registered = std::atexit(onExit) == 0;
    g_armed = true;
}

void disarmDisplayLossExit() {
    g_armed = false;
}

} // namespace pizarra
