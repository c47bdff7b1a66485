#pragma once

#include <QString>

namespace pizarra {

// An exclusive lock held on an open file, for as long as this object holds it: the system lets it
// go when the holder closes the file or dies, however it dies. Neither the file's presence nor
// what it holds decides anything (a lock file left empty by a process killed while writing it
// locked every later process out), so nothing has to be cleaned up by hand. The holder's pid is
// written into it for people who look; it is never read to decide.
class HeldLock {
public:
    explicit HeldLock(QString path);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // Takes the lock, trying again until waitMs have passed (0: once). False when another
    // process holds it, or when the file cannot be opened (the reason in error()).
    bool tryLock(int waitMs = 0);
    void unlock();
    bool isLocked() const { return m_locked; }
    // The pid the holder wrote, 0 when none can be read: for messages only.
    qint64 holderPid() const;
    QString error() const { return m_error; }
    QString path() const { return m_path; }

private:
    bool lockOnce();

    QString m_path;
    QString m_error;
#ifdef Q_OS_WIN
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    bool m_locked = false;
};

} // namespace pizarra
