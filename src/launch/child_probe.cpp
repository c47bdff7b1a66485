/*
 * Forks a child that runs the question and writes its answer into a pipe, which the parent reads
 * until end of file or the deadline. The constructor either leaves a running child in m_pid and
 * m_fd or settles m_answer with the reason it could not. wait() turns what it read and the child's
 * exit status into one stored answer. Both wait() and the destructor finish through reap(), which
 * leaves nothing behind for a second call.
 */
#include "child_probe.h"

#include <QElapsedTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An answer is a short text; more than this is a broken child, not an answer.
constexpr qsizetype kMaxAnswerBytes = 64 * 1024;

// A pipe may take only part of the bytes, so the rest is sent in further rounds.
void writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
}

QString describeEnd(int status) {
    if (WIFSIGNALED(status))
        return QStringLiteral("ended by signal %1 (%2)")
            .arg(WTERMSIG(status))
            .arg(QString::fromLocal8Bit(::strsignal(WTERMSIG(status))));
    return QStringLiteral("exited with status %1").arg(WEXITSTATUS(status));
}

} // namespace

ChildProbe::ChildProbe(const Question& question) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_answer =
            Answer{std::nullopt,
                   QStringLiteral("no pipe: %1").arg(QString::fromLocal8Bit(::strerror(errno)))};
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // A crash in the child is the child's: the parent's crash handlers (which may write
        // the parent's files) do not run here.
        for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
            ::signal(signal, SIG_DFL);
        writeAll(fds[1], question());
        // No exit handlers or destructors: they belong to the parent's copy of the state.
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent's write end is closed by now; left open, it would keep read() from ever seeing
    // end of file.
    if (pid < 0) {
        ::close(fds[0]);
        m_answer = Answer{
            std::nullopt,
            QStringLiteral("no child process: %1").arg(QString::fromLocal8Bit(::strerror(errno)))};
        return;
    }
    m_pid = pid;
    m_fd = fds[0];
}

ChildProbe::~ChildProbe() {
    reap(true);
}

ChildProbe::Answer ChildProbe::wait(std::chrono::milliseconds deadline) {
    if (m_answer)
        return *m_answer;
    QElapsedTimer clock;
    clock.start();
    QByteArray bytes;
    QString failure;
    for (bool done = false; !done;) {
        // Worked out anew each round, so that a child sending in small pieces cannot stretch the
        // deadline: with 10000 ms allowed and 4000 gone, poll() waits 6000 at most.
        const qint64 left = deadline.count() - clock.elapsed();
        pollfd p{m_fd, POLLIN, 0};
        const int ready = left > 0 ? ::poll(&p, 1, int(left)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            failure = QStringLiteral("no answer within %1 ms").arg(deadline.count());
            break;
        }
        char buffer[4096];
        const ssize_t n = ready < 0 ? -1 : ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // The limit is tested before appending, so bytes never grows past it. A failed poll()
        // arrives here as n = -1.
        if (n < 0 || bytes.size() + n > kMaxAnswerBytes)
            failure = QStringLiteral("an unreadable answer");
        else if (n > 0)
            bytes.append(buffer, n);
        // The child closed its end of the pipe (n == 0): it has answered.
        done = n <= 0 || !failure.isEmpty();
    }
    // After a failure the child may still be running and is killed; after end of file it is left
    // to exit, so that its own status can be judged.
    const int status = reap(!failure.isEmpty());
    Answer answer;
    if (!failure.isEmpty())
        answer.failure = failure;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        answer.bytes = bytes;
    else
        answer.failure = describeEnd(status);
    m_answer = answer;
    return answer;
}

int ChildProbe::reap(bool endFirst) {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    int status = 0;
    // The test also protects kill(), for which a pid of -1 means every process it may signal.
    if (m_pid > 0) {
        if (endFirst)
            ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Forgotten once reaped, as the system may give the number to another process.
    m_pid = -1;
    return status;
}
