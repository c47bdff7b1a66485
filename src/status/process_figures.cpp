#include "process_figures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace pizarra {

#if defined(Q_OS_LINUX)

namespace {

QByteArray readAll(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Seconds since the epoch at which the machine booted (the btime line of /proc/stat).
std::optional<qint64> bootTime() {
    for (const QByteArray& line : readAll("/proc/stat").split('\n')) {
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    }
    return std::nullopt;
}

} // namespace

std::optional<ProcessFigures> readProcessFigures() {
    const QByteArray stat = readAll("/proc/self/stat");
    // The command name (field 2) may hold spaces and parentheses: fields are counted after it.
    const qsizetype close = stat.lastIndexOf(')');
    const std::optional<qint64> booted = bootTime();
    if (close < 0 || !booted)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // fields[0] is field 3 (state): field n is fields[n - 3].
    if (fields.size() < 22)
        return std::nullopt;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double pageBytes = static_cast<double>(sysconf(_SC_PAGESIZE));
    ProcessFigures p;
    p.cpuSeconds = (fields[11].toDouble() + fields[12].toDouble()) / ticks; // utime + stime
    p.startTimeSeconds = static_cast<double>(*booted) + fields[19].toDouble() / ticks;
    p.virtualBytes = fields[20].toLongLong();
    p.residentBytes = static_cast<qint64>(fields[21].toDouble() * pageBytes);
    p.openFds = static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0)
        p.maxFds = limit.rlim_cur == RLIM_INFINITY ? 0 : static_cast<int>(limit.rlim_cur);
    return p;
}

#else

std::optional<ProcessFigures> readProcessFigures() {
    return std::nullopt;
}

#endif

} // namespace pizarra
