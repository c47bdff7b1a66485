#include "password_input.h"

#include <QFile>

#include <cstdio>
#include <string>

#if !defined(Q_OS_WIN)
#include <termios.h>
#include <unistd.h>
#endif

namespace pizarra::ctl {

namespace {

QString firstLine(const QByteArray& bytes) {
    QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n'));
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// A password is short; more than this on the first line is not one.
constexpr qint64 kMaxPasswordBytes = 4096;

} // namespace

std::optional<QString> readPassword(const QString& file, QString* error) {
    if (!file.isEmpty()) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            *error =
                QStringLiteral("cannot read the password file %1: %2").arg(file, in.errorString());
            return std::nullopt;
        }
        return firstLine(in.read(kMaxPasswordBytes));
    }
#if !defined(Q_OS_WIN)
    // At a terminal: asked for on standard error, typed unseen.
    termios saved{};
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::fputs("Password: ", stderr);
        std::fflush(stderr);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
#endif
    std::string line;
    bool ended = false;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        if (c == '\n') {
            ended = true;
            break;
        }
        if (static_cast<qint64>(line.size()) < kMaxPasswordBytes)
            line.push_back(static_cast<char>(c));
    }
#if !defined(Q_OS_WIN)
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
#endif
    if (!ended && line.empty() && std::feof(stdin) && std::ferror(stdin) == 0) {
        // Nothing at all on standard input: most likely a script that forgot to give it.
        *error = QStringLiteral("no password on standard input (or use --password-file FILE)");
        return std::nullopt;
    }
    return firstLine(QByteArray::fromStdString(line));
}

} // namespace pizarra::ctl
