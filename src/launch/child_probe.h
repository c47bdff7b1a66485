#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <sys/types.h>

// Asks a question in a child process forked from this one and reads the answer back. Whatever
// the question loads (a graphics driver with its threads and tens of megabytes of code) stays
// out of this process, and a crash or a hang there costs only the answer.
class ChildProbe {
public:
    using Question = std::function<QByteArray()>;

    struct Answer {
        std::optional<QByteArray> bytes; // what the child wrote, when it ended normally
        QString failure;                 // why there is no answer, for the log
    };

    // Forks now and runs question in the child. Call while this process has a single thread
    // (before the QGuiApplication exists), so that the child starts from a consistent copy.
    explicit ChildProbe(const Question& question);
    ~ChildProbe(); // ends and reaps a child still running
    ChildProbe(const ChildProbe&) = delete;
    ChildProbe& operator=(const ChildProbe&) = delete;

    // The child's answer, waiting for it until deadline at most; a late child is ended. The
    // first call settles the answer; later calls return it again.
    Answer wait(std::chrono::milliseconds deadline);

private:
    // Closes the pipe and waits for the child (ended at once when endFirst); its wait status.
    int reap(bool endFirst);

    pid_t m_pid = -1;
    int m_fd = -1;
    std::optional<Answer> m_answer;
};
