// The status endpoint of the real binary under the attacks it must hold against: a flood of
// headers (memory stays bounded, the token is not needed to be refused), a thousand connections
// that trickle their request from another address (a scrape is still answered, and they are cut),
// the Bearer scheme in any case, and requests pipelined on one connection. Loopback only; every
// loop is bounded.

#include "raw_peer.h"
#include "support_status.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <functional>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace e2e;

namespace {

const QByteArray kToken = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

QString writeToken(const Device& device) {
    const QString path = device.path(QStringLiteral("status-token"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(kToken + '\n');
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QStringList boardArguments(quint16 port, const QString& tokenFile = {}) {
    QStringList arguments{"--demo", "--size", "640x360", "--status-listen",
                          QStringLiteral("127.0.0.1:%1").arg(port)};
    if (!tokenFile.isEmpty())
        arguments << "--status-token-file" << tokenFile;
    return arguments;
}

Answer getWithAuthorization(quint16 port, const char* path, const std::string& authorization) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(30, 0);
    const auto res = client.Get(path, {{"Authorization", authorization}});
    Answer a;
    if (res) {
        a.status = res->status;
        a.body = res->body;
    }
    return a;
}

double megabytes(qint64 bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

// Runs step every period on a thread of its own until it goes; what step touches is looked at
// under mutex().
class Trickle {
public:
    Trickle(std::chrono::milliseconds period, std::function<void()> step)
        : m_thread([this, period, step = std::move(step)] {
              std::unique_lock lock(m_mutex);
              while (!m_wake.wait_for(lock, period, [this] { return m_stop; }))
                  step();
          }) {}
    ~Trickle() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    std::mutex& mutex() { return m_mutex; }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread; // last: started once the rest is there
};

} // namespace

class TstEndpointAttacks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { raiseOpenFileLimit(); }
    void headerFloodKeepsMemoryBounded();
    void slowConnectionsLeaveScrapesAnswered();
    void slowPeersFromManyAddresses();
    void bearerSchemeInAnyCase();
    void pipelinedRequestsAnswered();
};

void TstEndpointAttacks::headerFloodKeepsMemoryBounded() {
    Device device;
    const QString tokenFile = writeToken(device);
    QVERIFY(!tokenFile.isEmpty());
    const quint16 port = freePort();
    QVERIFY(port);
    RunningBoard board(device, boardArguments(port, tokenFile));
    QVERIFY2(
        board.waitFor([&] { return get(port, "/metrics", kToken.toStdString()).status == 200; }),
        qPrintable(board.err()));

    // Two connections, no token, each trying to send three million headers, as in the attack
    // that took the earlier server past a gigabyte.
    constexpr int kFlooders = 2;
    constexpr qint64 kHeadersEach = 3'000'000;
    QByteArray block;
    for (int i = 0; i < 2000; ++i)
        block += "X-Flood-" + QByteArray::number(i) + ": 0123456789abcdef0123456789\r\n";
    const qint64 blocksEach = kHeadersEach / 2000;

    // The board settled first: its first results drawn, its memory steady, so that what grows
    // is the flood's.
    QVERIFY2(board.waitFor([&] {
        const Answer a = get(port, "/status", kToken.toStdString());
        return a.body.find("\"lastFreshResults\": \"") != std::string::npos;
    }),
             qPrintable(board.err()));
    const qint64 pid = board.pid();
    // Steady: within 256 KiB of the sample half a second before.
    qint64 baseline = residentBytes(pid);
    QElapsedTimer sinceBaseline;
    sinceBaseline.start();
    (void)QTest::qWaitFor(
        [&] {
            if (sinceBaseline.elapsed() < 500)
                return false;
            const qint64 now = residentBytes(pid);
            const bool steady = std::abs(now - baseline) < 256 * 1024;
            baseline = now;
            sinceBaseline.restart();
            return steady;
        },
        30'000);
    QVERIFY(baseline > 0);
    std::atomic<bool> flooding{true};
    std::atomic<qint64> peak{baseline};
    std::atomic<int> samples{0};
    std::thread sampler([&] {
        while (flooding) {
            peak = std::max(peak.load(), residentBytes(pid));
            ++samples;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::vector<qint64> sent(kFlooders, 0);
    std::vector<QByteArray> replies(kFlooders);
    {
        std::vector<std::thread> flooders;
        for (int f = 0; f < kFlooders; ++f) {
            flooders.emplace_back([&, f] {
                RawPeer peer("127.0.0.2", port);
                if (!peer.ok())
                    return;
                peer.send("GET /metrics HTTP/1.1\r\nHost: board\r\n");
                for (qint64 b = 0; b < blocksEach && peer.send(block); ++b)
                    sent[size_t(f)] += block.size();
                replies[size_t(f)] = peer.receive(2000);
            });
        }
        for (std::thread& t : flooders)
            t.join();
    }
    // The RSS after the floods ended too (the sampler's next readings): memory kept late shows
    // there.
    const int samplesAtEnd = samples;
    QVERIFY(QTest::qWaitFor([&] { return samples >= samplesAtEnd + 10; }, 30'000));
    peak = std::max(peak.load(), residentBytes(pid));
    flooding = false;
    sampler.join();

    const qint64 growth = peak - baseline;
    qInfo("header flood: %d connections, RSS %.1f MB before, peak growth %.2f MB; bytes taken "
          "before each was cut: %.2f MB and %.2f MB; replies: \"%s\" / \"%s\"",
          kFlooders, megabytes(baseline), megabytes(growth), megabytes(sent[0]), megabytes(sent[1]),
          replies[0].left(40).simplified().constData(),
          replies[1].left(40).simplified().constData());
    QVERIFY2(growth < 16 * 1024 * 1024,
             qPrintable(QStringLiteral("RSS grew by %1 MB").arg(megabytes(growth))));
    // Each flood was refused long before its end (what was taken fits the sockets' buffers).
    const qint64 whole = blocksEach * block.size();
    for (int f = 0; f < kFlooders; ++f) {
        QVERIFY2(
            sent[size_t(f)] < whole / 4,
            qPrintable(QStringLiteral("%1 of %2 bytes taken").arg(sent[size_t(f)]).arg(whole)));
        QVERIFY2(replies[size_t(f)].isEmpty() || replies[size_t(f)].startsWith("HTTP/1.1 431"),
                 replies[size_t(f)].left(200).constData());
    }
    QVERIFY(board.running());
    QCOMPARE(get(port, "/metrics", kToken.toStdString()).status, 200);
}

void TstEndpointAttacks::slowConnectionsLeaveScrapesAnswered() {
    Device device;
    const quint16 port = freePort();
    QVERIFY(port);
    RunningBoard board(device, boardArguments(port));
    QVERIFY2(board.waitFor([&] { return get(port, "/metrics").status == 200; }),
             qPrintable(board.err()));

    // A thousand connections from another address, each with a request begun and never ended.
    constexpr int kSlow = 1000;
    std::vector<std::unique_ptr<RawPeer>> slow;
    for (int i = 0; i < kSlow; ++i) {
        auto peer = std::make_unique<RawPeer>("127.0.0.2", port);
        if (peer->ok())
            peer->send("GET /metrics HTTP/1.1\r\nHost: board\r\nX-Slow: ");
        slow.push_back(std::move(peer));
    }
    const auto opened = std::count_if(slow.begin(), slow.end(), [](auto& p) { return p->ok(); });
    QCOMPARE(int(opened), kSlow);

    // One more byte on each every two seconds, less than the idle limit, until told to stop.
    // The peers are the trickle's while it runs: looked at under its lock.
    Trickle trickle(std::chrono::seconds(2), [&] {
        for (auto& peer : slow) {
            if (!peer->closedByServer())
                peer->send("x");
        }
    });
    const auto stillOpen = [&] {
        const std::lock_guard lock(trickle.mutex());
        return int(
            std::count_if(slow.begin(), slow.end(), [](auto& p) { return !p->closedByServer(); }));
    };

    // Scrapes from 127.0.0.1 meanwhile: each answered (the deadline is only "at all").
    QList<qint64> latencies;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        const Answer a = get(port, "/metrics");
        latencies << timer.elapsed();
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.find("pizarra_signed_in 1") != std::string::npos);
    }
    const int kept = stillOpen();
    QString figures;
    for (const qint64 ms : latencies)
        figures += QStringLiteral(" %1").arg(ms);
    qInfo("slow connections: %d opened from 127.0.0.2, %d still open at the server; scrapes "
          "from 127.0.0.1 answered in (ms):%s",
          kSlow, kept, qPrintable(figures));

    // However they trickle, their requests are cut once the time for a request's headers is up.
    QElapsedTimer cutting;
    cutting.start();
    QTRY_COMPARE_WITH_TIMEOUT(stillOpen(), 0, 120'000);
    qInfo("slow connections: all cut %lld ms after the scrapes", cutting.elapsed());
    QCOMPARE(get(port, "/status").status, 200);
    QVERIFY(board.running());
}

// A thousand slow connections from two hundred addresses (five each, under the per-address cap),
// each reconnecting as soon as it is cut: together they would hold every slot of the server, and
// a scraper's connection waited behind them (no scrape answered in two minutes). The server
// keeps room: each new connection past the room cuts the oldest one still waiting for its
// request, so the scraper's, whose request comes at once, is read and answered.
void TstEndpointAttacks::slowPeersFromManyAddresses() {
    Device device;
    const quint16 port = freePort();
    QVERIFY(port);
    RunningBoard board(device, boardArguments(port));
    QVERIFY2(board.waitFor([&] { return get(port, "/metrics").status == 200; }),
             qPrintable(board.err()));

    constexpr int kSlow = 1000;
    constexpr int kAddresses = 200;
    const auto address = [](int i) {
        return "127.0.1." + std::to_string(1 + i % kAddresses); // all of 127/8 is this machine
    };
    const auto connectSlow = [&](int i) {
        auto peer = std::make_unique<RawPeer>(address(i).c_str(), port);
        if (peer->ok())
            peer->send("GET /metrics HTTP/1.1\r\nHost: board\r\nX-Slow: ");
        return peer;
    };
    std::vector<std::unique_ptr<RawPeer>> slow;
    for (int i = 0; i < kSlow; ++i)
        slow.push_back(connectSlow(i));

    // A byte on each every second; a peer that was cut comes back at once.
    long reconnects = 0;
    Trickle trickle(std::chrono::seconds(1), [&] {
        for (int i = 0; i < kSlow; ++i) {
            if (slow[i]->closedByServer() || !slow[i]->ok()) {
                slow[i] = connectSlow(i);
                ++reconnects;
            } else {
                slow[i]->send("x");
            }
        }
    });
    const auto reconnected = [&] {
        const std::lock_guard lock(trickle.mutex());
        return reconnects;
    };
    // Scrapes from 127.0.0.1 meanwhile, each once the slow peers have come back another two
    // hundred times (the server full of them and cutting): every one answered.
    QList<qint64> latencies;
    for (int i = 0; i < 10; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(reconnected() >= 200 * (i + 1), 120'000);
        QElapsedTimer timer;
        timer.start();
        const Answer a = get(port, "/metrics");
        latencies << timer.elapsed();
        QCOMPARE(a.status, 200);
    }
    QString figures;
    for (const qint64 ms : latencies)
        figures += QStringLiteral(" %1").arg(ms);
    const long made = reconnected();
    qInfo("slow peers: %d from %d addresses, %ld reconnections; scrapes answered in (ms):%s", kSlow,
          kAddresses, made, qPrintable(figures));
    QVERIFY(board.running());
}

void TstEndpointAttacks::bearerSchemeInAnyCase() {
    Device device;
    const QString tokenFile = writeToken(device);
    QVERIFY(!tokenFile.isEmpty());
    const quint16 port = freePort();
    QVERIFY(port);
    RunningBoard board(device, boardArguments(port, tokenFile));
    QVERIFY2(
        board.waitFor([&] { return get(port, "/status", kToken.toStdString()).status == 200; }),
        qPrintable(board.err()));
    const std::string token = kToken.toStdString();
    const struct {
        std::string authorization;
        int status;
    } cases[] = {
        {"Bearer " + token, 200},
        {"bearer " + token, 200},
        {"BEARER " + token, 200},
        {"bEaReR " + token, 200},
        {"Bearer  " + token, 200},
        {"Basic " + token, 401},
        {"Bearer" + token, 401},
        {"Bearer " + token + "x", 401},
        {"bearer " + token.substr(0, 16), 401},
        {"Bearer", 401},
    };
    for (const auto& c : cases) {
        const Answer a = getWithAuthorization(port, "/status", c.authorization);
        QVERIFY2(a.status == c.status,
                 qPrintable(QStringLiteral("\"%1\": %2")
                                .arg(QString::fromStdString(c.authorization).left(12))
                                .arg(a.status)));
    }
}

void TstEndpointAttacks::pipelinedRequestsAnswered() {
    Device device;
    const quint16 port = freePort();
    QVERIFY(port);
    RunningBoard board(device, boardArguments(port));
    QVERIFY2(board.waitFor([&] { return get(port, "/status").status == 200; }),
             qPrintable(board.err()));
    // Three requests in one write; each answered, in order.
    RawPeer peer("127.0.0.1", port);
    QVERIFY(peer.ok());
    QVERIFY(peer.send("GET /status HTTP/1.1\r\nHost: board\r\n\r\n"
                      "GET /metrics HTTP/1.1\r\nHost: board\r\n\r\n"
                      "GET /nothing-here HTTP/1.1\r\nHost: board\r\nConnection: close\r\n\r\n"));
    QByteArray replies;
    const QDeadlineTimer deadline(60'000);
    while (!deadline.hasExpired() && !peer.closedByServer())
        replies += peer.receive(1000);
    replies += peer.receive(0); // what the last look took before it saw the close
    const qsizetype status = replies.indexOf("HTTP/1.1 200");
    const qsizetype metrics = replies.indexOf("HTTP/1.1 200", status + 1);
    const qsizetype missing = replies.indexOf("HTTP/1.1 404", metrics + 1);
    QVERIFY2(status >= 0 && metrics > status && missing > metrics, replies.left(600).constData());
    QVERIFY(replies.indexOf("\"signedIn\"") > status);
    QVERIFY(replies.indexOf("# TYPE pizarra_signed_in gauge") > metrics);
}

QTEST_GUILESS_MAIN(TstEndpointAttacks)
#include "tst_endpoint_attacks.moc"
