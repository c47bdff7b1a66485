/*
 * Appends lines to a log file and keeps one older generation beside it, with ".1" added to its
 * name. The file is opened by the first write and stays open until a rotation closes it.
 */
#include "rotating_log_file.h"

#include "private_files.h"

#include <QFileInfo>

namespace pizarra {

RotatingLogFile::RotatingLogFile(QString path, qint64 maxBytes)
    : m_path(std::move(path)), m_maxBytes(maxBytes), m_file(m_path) {}

bool RotatingLogFile::open() {
    if (m_file.isOpen())
        return true;
    // The log names the service and what failed: the user's own, like the settings.
    if (!makePrivateDir(QFileInfo(m_path).absolutePath()))
        return false;
    return openPrivateFile(m_file, QIODevice::Append);
}

void RotatingLogFile::rotate() {
    m_file.close();
    const QString older = m_path + QStringLiteral(".1");
    // QFile::rename does not overwrite, so the previous older file has to go first.
    QFile::remove(older);
    QFile::rename(m_path, older);
}

bool RotatingLogFile::write(const QByteArray& line) {
    if (!open())
        return false;
    // With a limit of 1000, a file of 990 bytes and a line of 20 rotate first. An empty file takes
    // even a line above the limit, since rotating would gain nothing.
    if (m_file.size() > 0 && m_file.size() + line.size() > m_maxBytes) {
        rotate();
        if (!open())
            return false;
    }
    const bool written = m_file.write(line) == line.size();
    m_file.flush();
    return written;
}

} // namespace pizarra
