// The pizarra-demo-service executable: its options, its start-up lines and a clean stop.

#include "program_launch.h"
#include "support_net.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// Runs the built program as a separate process, so only what a caller can see is checked: output,
// exit status and HTTP answers. Each test starts its own process and passes nothing on to the
// next.
class DemoExecutableTest : public QObject {
    Q_OBJECT

private slots:
    void servesUntilTerminated();
    void help();
    void badOptions_data();
    void badOptions();
};

namespace {

const QString kProgram = QStringLiteral(PIZARRA_DEMO_SERVICE_EXE);

} // namespace

void DemoExecutableTest::servesUntilTerminated() {
    QProcess process;
    // Port 0 asks the system for a free port, so the number must be read back from the printed
    // URL.
    testsupport::startProgram(process, kProgram, {"--port", "0", "--speed", "1"});
    QVERIFY(process.waitForStarted(30'000));
    QByteArray out;
    const QRegularExpression urlLine(QStringLiteral("(http://127\\.0\\.0\\.1:\\d+)"));
    QRegularExpressionMatch m;
    // Output arrives in pieces, so everything gathered so far is matched again after each read.
    // Both the URL and the password line must be there before the loop ends.
    while (!(m = urlLine.match(QString::fromUtf8(out))).hasMatch() || !out.contains("Password")) {
        QVERIFY2(process.waitForReadyRead(30'000), out.constData());
        out += process.readAllStandardOutput();
    }
    QVERIFY(out.contains("demo"));
    QVERIFY(out.contains("pizarra2026"));

    demotest::Client client;
    const QUrl base(m.captured(1));
    const auto results = client.get(demotest::at(base, "/resultados/"));
    QCOMPARE(results.status, 200);
    const auto signIn =
        client.send("POST", demotest::at(base, "/api/signin"), "user=demo&password=pizarra2026",
                    "application/x-www-form-urlencoded; charset=utf-8");
    QCOMPARE(signIn.status, 200);

    process.terminate(); // SIGTERM
    QVERIFY(process.waitForFinished(30'000));
    // On Unix a process killed by SIGTERM itself counts as CrashExit, so these checks need the
    // program to handle the signal and return 0.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void DemoExecutableTest::help() {
    QProcess process;
    process.start(kProgram, {"--help"});
    QVERIFY(process.waitForFinished(30'000));
    QCOMPARE(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    for (const char* option : {"--port", "--speed", "--cert", "--key", "--help"})
        QVERIFY2(out.contains(option), option);
}

void DemoExecutableTest::badOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("port not a number") << QStringList{"--port", "abc"};
    // 70000 is above 65535, the highest TCP port.
    QTest::newRow("port too large") << QStringList{"--port", "70000"};
    QTest::newRow("speed zero") << QStringList{"--speed", "0"};
    QTest::newRow("speed negative") << QStringList{"--speed", "-2"};
    QTest::newRow("certificate without key") << QStringList{"--cert", "cert.pem"};
    QTest::newRow("unreadable certificate")
        << QStringList{"--cert", "/nonexistent/c.pem", "--key", "/nonexistent/k.pem"};
    QTest::newRow("stray argument") << QStringList{"extra"};
}

void DemoExecutableTest::badOptions() {
    QFETCH(QStringList, arguments);
    QProcess process;
    process.start(kProgram, arguments);
    // A program that accepted the arguments would keep serving, and this wait would time out.
    QVERIFY(process.waitForFinished(30'000));
    // Checked before the exit code, because a crash may leave a non-zero code too.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY(process.exitCode() != 0);
    QVERIFY(!process.readAllStandardError().isEmpty());
}

QTEST_MAIN(DemoExecutableTest)
#include "tst_demo_executable.moc"
