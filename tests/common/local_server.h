#pragma once

// A scriptable HTTP(S) server on 127.0.0.1 for tests: cpp-httplib in its own thread. Each path
// gets a scripted answer (status, Content-Type, raw body bytes, extra headers, delay, hold,
// streaming); every request is recorded with its method, target, headers and body.
//
// HTTPS: makeTestCertificates() runs the openssl command to create, in a folder the test owns,
// a test CA, a server certificate it signed for 127.0.0.1 and localhost, and a self-signed one.

#include <httplib.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pizarra::test {

struct ScriptedAnswer {
    int status = 200;
    // The Content-Type header. cpp-httplib names a type for every non-empty body (text/plain)
    // unless one is given, so "no type" is sent as an empty Content-Type value, which a client
    // reads exactly as no type.
    std::optional<std::string> contentType = std::string("application/json; charset=utf-8");
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // Location, Set-Cookie...
    int delayMs = 0;                                          // wait this long before answering
    bool hold = false;    // wait until release() (or the server stops) before answering
    bool chunked = false; // stream the body without a Content-Length
    int trickleMs = 0;    // chunked: one byte of body every trickleMs (0: one 64 KiB piece)
    // When set, the body is this many filler bytes made while sending, never held in memory,
    // with a Content-Length unless chunked. Lets a test send answers far larger than it may hold.
    std::size_t generatedBytes = 0;

    static ScriptedAnswer
    json(std::string body, int status = 200,
         std::optional<std::string> contentType = std::string("application/json; charset=utf-8")) {
        ScriptedAnswer a;
        a.status = status;
        a.body = std::move(body);
        a.contentType = std::move(contentType);
        return a;
    }
    static ScriptedAnswer bytes(const QByteArray& raw, std::optional<std::string> contentType,
                                int status = 200) {
        return json(raw.toStdString(), status, std::move(contentType));
    }
};

struct RecordedRequest {
    QString method;
    QString path;   // percent-decoded
    QString target; // as sent, percent-encoding kept
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    bool hasHeader(const QByteArray& name) const { return header(name).has_value(); }
    std::optional<QByteArray> header(const QByteArray& name) const {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return std::nullopt;
    }
};

class LocalServer {
public:
    // Plain HTTP.
    LocalServer() : m_server(std::make_unique<httplib::Server>()) { setUp(); }
    // HTTPS with a certificate and key in PEM files.
    LocalServer(const QString& certPath, const QString& keyPath)
        : m_server(std::make_unique<httplib::SSLServer>(certPath.toLocal8Bit().constData(),
                                                        keyPath.toLocal8Bit().constData())),
          m_tls(true) {
        setUp();
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;
    ~LocalServer() { stop(); }

    // Binds a free port on host (127.0.0.1 unless told) and starts serving. False on failure.
    bool start(const std::string& host = "127.0.0.1") {
        if (!m_server->is_valid())
            return false;
        m_host = host;
        m_port = m_server->bind_to_any_port(host);
        if (m_port <= 0)
            return false;
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        for (int i = 0; i < 2000 && !m_server->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_server->is_running();
    }

    void stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) {
            m_server->stop();
            m_thread.join();
        }
    }

    int port() const { return m_port; }
    // e.g. http://127.0.0.1:40123 (no trailing slash).
    QUrl baseUrl() const {
        return QUrl(QStringLiteral("%1://%2:%3")
                        .arg(m_tls ? "https" : "http", QString::fromStdString(m_host))
                        .arg(m_port));
    }
    QUrl url(const QString& path) const { return QUrl(baseUrl().toString() + path); }

    // Every request for path gets this answer.
    void script(const std::string& path, ScriptedAnswer answer) {
        scriptSequence(path, {std::move(answer)});
    }
    // Requests for path take these answers in turn; the last one repeats.
    void scriptSequence(const std::string& path, std::vector<ScriptedAnswer> answers) {
        std::lock_guard lock(m_mutex);
        m_scripts[path] = std::deque<ScriptedAnswer>(answers.begin(), answers.end());
    }
    // Lets every held answer, present and future, go out.
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_wake.notify_all();
    }

    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::size_t requestCount() const {
        std::lock_guard lock(m_mutex);
        return m_requests.size();
    }
    // Handlers that have returned (their answer handed to the connection).
    std::size_t answeredCount() const { return m_answered.load(); }
    // Bytes of generated bodies that the server has written to its sockets so far.
    std::size_t generatedBytesSent() const { return m_generatedSent.load(); }

private:
    void setUp() {
        m_server->set_tcp_nodelay(true);
        const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            handle(req, res);
        };
        m_server->Get(".*", handler);
        m_server->Post(".*", handler);
        m_server->Put(".*", handler);
        m_server->Delete(".*", handler);
        m_server->Patch(".*", handler);
        m_server->Options(".*", handler);
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        ScriptedAnswer answer;
        bool scripted = false;
        {
            std::lock_guard lock(m_mutex);
            RecordedRequest record;
            record.method = QString::fromStdString(req.method);
            record.path = QString::fromStdString(req.path);
            record.target = QString::fromStdString(req.target);
            record.body = QByteArray::fromStdString(req.body);
            for (const auto& [key, value] : req.headers) {
                // cpp-httplib adds these itself; they were not sent.
                if (key == "REMOTE_ADDR" || key == "REMOTE_PORT" || key == "LOCAL_ADDR" ||
                    key == "LOCAL_PORT")
                    continue;
                record.headers.append(
                    {QByteArray::fromStdString(key), QByteArray::fromStdString(value)});
            }
            m_requests.push_back(std::move(record));
            auto it = m_scripts.find(req.path);
            if (it != m_scripts.end() && !it->second.empty()) {
                scripted = true;
                answer = it->second.front();
                if (it->second.size() > 1)
                    it->second.pop_front();
            }
        }
        if (!scripted) {
            answer.status = 404;
            answer.contentType.reset();
        }

        if (answer.delayMs > 0)
            waitFor(std::chrono::milliseconds(answer.delayMs));
        if (answer.hold) {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_released || m_stopping; });
        }

        res.status = answer.status;
        for (const auto& [name, value] : answer.headers)
            res.set_header(name.c_str(), value);
        const std::string type = answer.contentType.value_or(std::string());
        if (answer.generatedBytes > 0) {
            const std::size_t total = answer.generatedBytes;
            static const std::string filler(64 * 1024, 'x');
            if (answer.chunked) {
                res.set_chunked_content_provider(
                    type, [this, total](size_t offset, httplib::DataSink& sink) {
                        if (offset >= total) {
                            sink.done();
                            return true;
                        }
                        const size_t n = std::min(filler.size(), total - offset);
                        if (!sink.write(filler.data(), n))
                            return false;
                        m_generatedSent += n;
                        return true;
                    });
            } else {
                res.set_content_provider(total, type,
                                         [this](size_t, size_t length, httplib::DataSink& sink) {
                                             const size_t n = std::min(filler.size(), length);
                                             if (!sink.write(filler.data(), n))
                                                 return false;
                                             m_generatedSent += n;
                                             return true;
                                         });
            }
        } else if (answer.chunked) {
            auto body = std::make_shared<std::string>(answer.body);
            const int trickle = answer.trickleMs;
            res.set_chunked_content_provider(
                type, [this, body, trickle](size_t offset, httplib::DataSink& sink) {
                    if (offset >= body->size()) {
                        sink.done();
                        return true;
                    }
                    if (trickle > 0) {
                        if (waitFor(std::chrono::milliseconds(trickle)))
                            return false;
                        return sink.write(body->data() + offset, 1);
                    }
                    const size_t n = std::min<size_t>(64 * 1024, body->size() - offset);
                    return sink.write(body->data() + offset, n);
                });
        } else {
            res.body = answer.body;
            res.set_header("Content-Type", type);
        }
        ++m_answered;
    }

    // Sleeps, but wakes early when the server stops. True when stopping.
    bool waitFor(std::chrono::milliseconds duration) {
        std::unique_lock lock(m_mutex);
        return m_wake.wait_for(lock, duration, [this] { return m_stopping; });
    }

    std::unique_ptr<httplib::Server> m_server;
    bool m_tls = false;
    std::string m_host = "127.0.0.1";
    int m_port = 0;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_released = false;
    std::map<std::string, std::deque<ScriptedAnswer>> m_scripts;
    std::vector<RecordedRequest> m_requests;
    std::atomic<std::size_t> m_answered{0};
    std::atomic<std::size_t> m_generatedSent{0};
};

// PEM files made by the openssl command for one test run.
struct TestCertificates {
    QString caCert;     // the test CA
    QString serverCert; // signed by the test CA, for 127.0.0.1 and localhost
    QString serverKey;
    QString selfSignedCert; // for 127.0.0.1, signed by nobody the client trusts
    QString selfSignedKey;
    QString error; // set when making them failed

    QList<QSslCertificate> caCertificates() const {
        return QSslCertificate::fromPath(caCert, QSsl::Pem);
    }
};

// Creates a CA (name tells them apart when a test needs two) and the two server certificates in
// dir. Needs the openssl command.
inline TestCertificates makeTestCertificates(const QString& dir,
                                             const QString& name = QStringLiteral("ca")) {
    TestCertificates out;
    const auto path = [&](const QString& file) { return QDir(dir).filePath(name + "-" + file); };
    const auto run = [&](const QStringList& args) {
        if (!out.error.isEmpty())
            return;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("openssl"), args);
        if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            out.error = QStringLiteral("openssl %1: %2")
                            .arg(args.join(' '), QString::fromLocal8Bit(process.readAll()));
    };
    const QStringList ecKey = {
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const QString san = QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost");

    out.caCert = path("ca.crt");
    const QString caKey = path("ca.key");
    run(QStringList{"req", "-x509"} + ecKey +
        QStringList{"-keyout", caKey, "-out", out.caCert, "-days", "2", "-subj",
                    "/CN=Pizarra test CA " + name, "-addext", "basicConstraints=critical,CA:TRUE",
                    "-addext", "keyUsage=critical,keyCertSign,cRLSign"});

    out.serverKey = path("server.key");
    out.serverCert = path("server.crt");
    const QString csr = path("server.csr");
    run(QStringList{"req", "-new"} + ecKey +
        QStringList{"-keyout", out.serverKey, "-out", csr, "-subj", "/CN=127.0.0.1"});
    const QString extFile = path("server.ext");
    {
        QFile ext(extFile);
        if (ext.open(QIODevice::WriteOnly)) {
            ext.write((san + "\nbasicConstraints=CA:FALSE\n"
                             "keyUsage=critical,digitalSignature,keyEncipherment\n"
                             "extendedKeyUsage=serverAuth\n")
                          .toUtf8());
        } else if (out.error.isEmpty()) {
            out.error = QStringLiteral("cannot write %1").arg(extFile);
        }
    }
    run({"x509", "-req", "-in", csr, "-CA", out.caCert, "-CAkey", caKey, "-CAcreateserial", "-out",
         out.serverCert, "-days", "2", "-extfile", extFile});

    out.selfSignedKey = path("self.key");
    out.selfSignedCert = path("self.crt");
    run(QStringList{"req", "-x509"} + ecKey +
        QStringList{"-keyout", out.selfSignedKey, "-out", out.selfSignedCert, "-days", "2", "-subj",
                    "/CN=127.0.0.1", "-addext", san});
    return out;
}

} // namespace pizarra::test
