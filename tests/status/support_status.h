#pragma once

// The real binary with its status endpoint on: a running board on a device of its own, and
// requests to the endpoint over loopback.

#include "support_e2e.h"

#include <httplib.h>

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QThread>

namespace e2e {

// A loopback port that was free a moment ago.
inline quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

struct Answer {
    int status = 0; // 0: no answer
    std::string contentType;
    std::string body;
    std::string retryAfter;
};

inline Answer get(quint16 port, const char* path, const std::string& bearer = {}) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(30, 0);
    httplib::Headers headers;
    if (!bearer.empty())
        headers.emplace("Authorization", "Bearer " + bearer);
    const auto res = client.Get(path, headers);
    Answer a;
    if (!res)
        return a;
    a.status = res->status;
    a.contentType = res->get_header_value("Content-Type");
    a.body = res->body;
    a.retryAfter = res->get_header_value("Retry-After");
    return a;
}

// pizarra running (offscreen, no screenshot: it runs until stopped), stopped when this goes.
class RunningBoard {
public:
    RunningBoard(const Device& device, const QStringList& arguments,
                 const QProcessEnvironment& extra = {}) {
        QProcessEnvironment env = device.environment();
        for (const QString& key : extra.keys())
            env.insert(key, extra.value(key));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(device.path());
        m_process.start(kPizarra, arguments);
        m_process.waitForStarted(30'000);
    }
    ~RunningBoard() { stop(); }

    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }

    // Waits until check() holds, reading the board's output meanwhile; false on the deadline
    // or when the board ends first.
    template <typename Check> bool waitFor(Check check, int seconds = 90) {
        const QDeadlineTimer deadline(seconds * 1000);
        while (!deadline.hasExpired()) {
            readOutput();
            if (check())
                return true;
            if (!running())
                return false;
            m_process.waitForReadyRead(200);
        }
        return false;
    }
    QString err() {
        readOutput();
        return m_err;
    }
    QString out() {
        readOutput();
        return m_out;
    }
    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(30'000)) {
            m_process.kill();
            m_process.waitForFinished(10'000);
        }
        readOutput();
    }

private:
    void readOutput() {
        m_out += QString::fromLocal8Bit(m_process.readAllStandardOutput());
        m_err += QString::fromLocal8Bit(m_process.readAllStandardError());
    }

    QProcess m_process;
    QString m_out;
    QString m_err;
};

} // namespace e2e
