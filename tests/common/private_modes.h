#pragma once

// For tests of private files: permission bits, and the umasks they must hold under.

#include <QFile>
#include <QString>
#include <QTest>

#include <sys/stat.h>

namespace pizarra::test {

// The permission bits of a path, or -1.
inline int modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Columns "mask" and "leftOpenBefore": the usual umasks, one that even takes the owner's write
// bit, and a file that an older version left 0644 in a 0755 folder.
inline void addUmaskRows() {
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("leftOpenBefore");
    QTest::newRow("umask 022") << 022 << false;
    QTest::newRow("umask 000") << 0 << false;
    QTest::newRow("umask 077") << 077 << false;
    QTest::newRow("umask 277, no write bit for the owner") << 0277 << false;
    QTest::newRow("older 0644 file in a 0755 folder") << 022 << true;
}

// The process's umask for as long as this lives.
class ScopedUmask {
public:
    explicit ScopedUmask(int mask) : m_previous(::umask(mode_t(mask))) {}
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_previous;
};

} // namespace pizarra::test
