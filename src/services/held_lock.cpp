/*
 * Takes an exclusive lock on a file, with LockFileEx on Windows and flock elsewhere. tryLock()
 * repeats lockOnce(), which makes one attempt without blocking and keeps the file open for the
 * next. A failed attempt that leaves m_error empty counts as a busy lock and is retried until the
 * deadline; a set m_error ends the wait at once. The pid is written only once the lock is held.
 */
#include "held_lock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <utility>

namespace pizarra {

namespace {
constexpr int kRetryMs = 50;
} // namespace

HeldLock::HeldLock(QString path) : m_path(std::move(path)) {}

HeldLock::~HeldLock() {
    unlock();
}

bool HeldLock::tryLock(int waitMs) {
    // Holds do not nest: however often this succeeds, one unlock() lets the lock go.
    if (m_locked)
        return true;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (lockOnce())
            return true;
        if (!m_error.isEmpty() || deadline.hasExpired())
            return false;
        // The last sleep is cut to the time left: a wait of 120 ms tries at about 0, 50, 100 and
        // 120 ms.
        QThread::msleep(qMin<qint64>(kRetryMs, qMax<qint64>(1, deadline.remainingTime())));
    }
}

#ifdef Q_OS_WIN

bool HeldLock::lockOnce() {
    m_error.clear();
    if (!m_handle) {
        HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(m_path.utf16()),
                                    GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            m_error = QStringLiteral("cannot open %1 (error %2)").arg(m_path).arg(GetLastError());
            return false;
        }
        m_handle = handle;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(static_cast<HANDLE>(m_handle),
                    LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                    &whole))
        return false;
    m_locked = true;
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    DWORD written = 0;
    SetFilePointer(static_cast<HANDLE>(m_handle), 0, nullptr, FILE_BEGIN);
    WriteFile(static_cast<HANDLE>(m_handle), pid.constData(), DWORD(pid.size()), &written, nullptr);
    // The write left the file pointer just after the new pid, so this cuts off the rest of a
    // longer old one.
    SetEndOfFile(static_cast<HANDLE>(m_handle));
    return true;
}

void HeldLock::unlock() {
    if (!m_handle)
        return;
    if (m_locked) {
        OVERLAPPED whole{};
        UnlockFileEx(static_cast<HANDLE>(m_handle), 0, MAXDWORD, MAXDWORD, &whole);
    }
    CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
    m_locked = false;
}

#else

bool HeldLock::lockOnce() {
    m_error.clear();
    if (m_fd < 0) {
        const QByteArray name = QFile::encodeName(m_path);
        // A flock belongs to the open file, not the process: without O_CLOEXEC a program started
        // from here would inherit it and keep the lock after unlock(). O_NOFOLLOW makes a link at
        // this path an error.
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0) {
            m_error = QStringLiteral("cannot open %1: %2")
                          .arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            m_error = QStringLiteral("cannot lock %1: %2")
                          .arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_locked = true;
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    // Emptied first: "678" written over "12345" would leave a stray "5" on a second line, and
    // holderPid() would return 0.
    if (::ftruncate(m_fd, 0) == 0)
        (void)!::pwrite(m_fd, pid.constData(), size_t(pid.size()), 0);
    return true;
}

void HeldLock::unlock() {
    // A failed tryLock() can leave the file open without the lock; it is closed here too.
    if (m_fd < 0)
        return;
    // Closing the file lets the lock go; what it holds is left as it is.
    ::close(m_fd);
    m_fd = -1;
    m_locked = false;
}

#endif

qint64 HeldLock::holderPid() const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = file.read(32).trimmed().toLongLong(&ok);
    return ok ? pid : 0;
}

} // namespace pizarra
