#pragma once

// Starts a built program: itself, or through the emulator the test was built with (the programs
// of another architecture's build, run on this machine).

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

inline void startProgram(QProcess& process, const QString& program, const QStringList& arguments) {
#ifdef PIZARRA_EMULATOR
    process.start(QStringLiteral(PIZARRA_EMULATOR), QStringList{program} + arguments);
#else
    process.start(program, arguments);
#endif
}

} // namespace testsupport
