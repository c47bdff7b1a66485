#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace pizarra {

// The syslog priority of a Qt message (sd-daemon(3): SD_ERR 3, SD_WARNING 4, SD_INFO 6...).
int syslogPriority(QtMsgType type);
// "<N>": the prefix by which the journal reads a line's priority from a service's stderr.
QByteArray journalPrefix(QtMsgType type);
// True when stderr is connected to the journal: JOURNAL_STREAM ("device:inode", set by
// systemd) names the very file that stderr is, as systemd.exec(5) advises to check.
bool stderrIsJournal();

} // namespace pizarra
