#pragma once

// A fleet's side on loopback for the tests: Debian's prometheus (server or agent) and
// prometheus-alertmanager as child processes in private folders, a webhook receiver that records
// what Alertmanager posts, and copies of the shipped files with test values put in.

#include "support_status.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <mutex>
#include <thread>
#include <vector>

namespace e2e {

inline const QString kPrometheusDir = QStringLiteral(PIZARRA_PROMETHEUS_DIR);

inline QString tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A shipped file with some of its text replaced; empty when one replacement found nothing to
// replace (the shipped file changed shape: the test must be told, not run on the original).
inline QByteArray withReplacements(const QByteArray& original,
                                   const std::vector<std::pair<QByteArray, QByteArray>>& table,
                                   QString* missing) {
    QByteArray text = original;
    for (const auto& [from, to] : table) {
        if (!text.contains(from)) {
            *missing = QString::fromUtf8(from);
            return {};
        }
        text.replace(from, to);
    }
    return text;
}

// A program of the fleet's side, stopped (and waited for) when this goes.
class FleetProcess {
public:
    FleetProcess(const QString& program, const QStringList& arguments) {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, arguments);
        m_process.waitForStarted(30'000);
    }
    ~FleetProcess() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(30'000)) {
            m_process.kill();
            m_process.waitForFinished(10'000);
        }
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    QString output() {
        m_output += m_process.readAll();
        return QString::fromLocal8Bit(m_output.right(4000));
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// Records every JSON document Alertmanager posts to it, on 127.0.0.1.
class WebhookReceiver {
public:
    WebhookReceiver() {
        m_server.Post("/alerts", [this](const httplib::Request& req, httplib::Response& res) {
            auto doc = nlohmann::json::parse(req.body, nullptr, false);
            {
                const std::lock_guard lock(m_mutex);
                m_posts.push_back(std::move(doc));
            }
            res.status = 200;
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~WebhookReceiver() {
        m_server.stop();
        m_thread.join();
    }
    int port() const { return m_port; }

    // The first posted alert named alertname with the status ("firing", "resolved").
    std::optional<nlohmann::json> alert(const std::string& alertname,
                                        const std::string& status = "firing") {
        const std::lock_guard lock(m_mutex);
        for (const auto& post : m_posts) {
            if (!post.is_object() || !post.contains("alerts") || !post.at("alerts").is_array())
                continue;
            for (const auto& a : post.at("alerts")) {
                if (a.is_object() && a.value("status", "") == status && a.contains("labels") &&
                    a.at("labels").value("alertname", "") == alertname)
                    return post;
            }
        }
        return std::nullopt;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<nlohmann::json> m_posts;
};

// A query of a Prometheus's HTTP API: its result list, empty when it has none (yet).
inline nlohmann::json queryResult(quint16 port, const std::string& promql) {
    const Answer a =
        get(port, ("/api/v1/query?query=" +
                   QUrl::toPercentEncoding(QString::fromStdString(promql)).toStdString())
                      .c_str());
    if (a.status != 200)
        return nlohmann::json::array();
    const auto doc = nlohmann::json::parse(a.body, nullptr, false);
    if (!doc.is_object() || doc["status"] != "success")
        return nlohmann::json::array();
    return doc["data"]["result"];
}

} // namespace e2e
