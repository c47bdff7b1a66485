#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace pizarra {

// An append-only log file that a display running for months cannot let grow without bound: when
// the next line would pass the limit, the file becomes "<name>.1" (replacing the older one) and a
// new file starts. At most about twice the limit is ever on disk.
class RotatingLogFile {
public:
    RotatingLogFile(QString path, qint64 maxBytes);

    // False when the file cannot be written; the line is then lost, never the process.
    bool write(const QByteArray& line);
    QString path() const { return m_path; }

private:
    bool open();
    void rotate();

    QString m_path;
    qint64 m_maxBytes;
    QFile m_file;
};

} // namespace pizarra
