/*
 * Runs a real HttpClient against a local ScriptedServer to pin down when a response counts as an
 * answer. Each data row scripts one response at /r, sends one GET and spins the event loop until
 * the callback has stored its HttpResult. Encoded bodies must either arrive inflated with their
 * own status, or be refused with an error and an empty body. Plain bodies must come through as
 * answers whatever status of the table they carry.
 */
#include "gzip_body.h"
#include "http_client.h"
#include "scripted_server.h"

#include <QTest>

using pizarra::HttpClient;
using pizarra::HttpResult;
using pizarra::demo::ScriptedAnswer;
using pizarra::demo::ScriptedServer;
using pizarra::test::encodedAnswer;
using pizarra::test::gzip;

namespace {

const QByteArray kDocument = "{\"publicidad\":[],\"animalitos\":{\"Lotto Activo\":[]}}";

} // namespace

class TestHttpDecoding : public QObject {
    Q_OBJECT

private slots:
    void compressedBodies_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QByteArray>("body"); // when answered

        const QByteArray good = gzip(kDocument);
        // Made from the good bytes, so the whole and broken rows differ in the damage alone.
        const QByteArray broken = pizarra::test::corrupted(good);
        // 64 MiB of zeros: about 64 KB on the wire, far past the ratio Qt tolerates.
        const QByteArray bomb = gzip(QByteArray(1024 * 1024, '\0'), 64);

        QTest::newRow("gzip, whole") << good << QByteArray("gzip") << 200 << true << kDocument;
        // Pairs with the row above: an error status must not stop a sound body from being inflated
        // and handed over.
        QTest::newRow("gzip, 404, whole") << good << QByteArray("gzip") << 404 << true << kDocument;
        QTest::newRow("gzip, broken")
            << broken << QByteArray("gzip") << 200 << false << QByteArray();
        QTest::newRow("gzip, broken, 406")
            << broken << QByteArray("gzip") << 406 << false << QByteArray();
        QTest::newRow("gzip, not gzip at all")
            << kDocument << QByteArray("gzip") << 200 << false << QByteArray();
        QTest::newRow("gzip, inflates past the limit")
            << bomb << QByteArray("gzip") << 200 << false << QByteArray();
        // The fixed part of a gzip header is ten bytes long; cutting it off leaves damaged data
        // without that header, to be announced as deflate.
        QTest::newRow("deflate, broken")
            << broken.mid(10) << QByteArray("deflate") << 200 << false << QByteArray();
    }
    void compressedBodies() {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, encoding);
        QFETCH(int, status);
        QFETCH(bool, answered);
        QFETCH(QByteArray, body);
        // With no bytes there would be nothing to decode, and the row would no longer test what
        // its name says.
        QVERIFY(!raw.isEmpty());
        ScriptedServer server;
        QVERIFY(server.start());
        server.script("/r", encodedAnswer(raw, encoding, status));
        HttpClient client;
        int calls = 0;
        HttpResult result;
        // A cap far above the inflated size: only the decoding may refuse the answer here.
        client.get(
            server.url("/r"), 20'000, this,
            [&](const HttpResult& r) {
                ++calls;
                result = r;
            },
            256 * 1024 * 1024);
        // The callback runs from the event loop, which this wait keeps turning. It lasts as long
        // as the 20-second limit given to the request.
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 20'000);
        QCOMPARE(result.ok, answered);
        if (answered) {
            QCOMPARE(result.status, status);
            QCOMPARE(result.body, body);
        } else {
            // The prefix tells a refusal by the decoder from one by the size cap or the deadline,
            // which would also leave ok false.
            QVERIFY2(result.error.startsWith("undecodable body"), qPrintable(result.error));
            QVERIFY(result.body.isEmpty());
        }
    }

    // Statuses whose only trace in Qt is the error they raise stay answers when nothing was
    // encoded.
    void plainStatusesStayAnswers_data() {
        QTest::addColumn<int>("status");
        for (int status : {200, 400, 402, 404, 406, 418, 429, 500, 502, 503})
            QTest::addRow("%d", status) << status;
    }
    void plainStatusesStayAnswers() {
        QFETCH(int, status);
        ScriptedServer server;
        QVERIFY(server.start());
        // The body has to survive along with the status: for 404 the result is ok, with status 404
        // and the two bytes {}.
        server.script("/r", ScriptedAnswer::bytes("{}", "application/octet-stream", status));
        HttpClient client;
        int calls = 0;
        HttpResult result;
        client.get(server.url("/r"), 5000, this, [&](const HttpResult& r) {
            ++calls;
            result = r;
        });
        QTRY_COMPARE(calls, 1);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.status, status);
        QCOMPARE(result.body, QByteArray("{}"));
    }
};

QTEST_GUILESS_MAIN(TestHttpDecoding)
#include "tst_http_decoding.moc"
