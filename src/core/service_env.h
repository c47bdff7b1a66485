#pragma once

#include <QByteArray>
#include <QString>

namespace pizarra {

// The value that an environment file (service.env, as the systemd unit and the desktop launcher
// read it) gives name: its last "NAME=value" line, without the blanks around the value or one
// pair of quotes around it. Empty when no line sets it (or the last one sets it empty). The file
// is read, never run.
QString serviceEnvValue(const QByteArray& fileText, const QString& name);

} // namespace pizarra
