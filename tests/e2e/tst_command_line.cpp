// The pizarra program's answers on the command line: help, version, and the starts it refuses.

#include "support_e2e.h"

#include <QtTest>

using namespace e2e;

class TstCommandLine : public QObject {
    Q_OBJECT
private slots:
    void help();
    void version();
    void refused_data();
    void refused();
};

void TstCommandLine::help() {
    Device device;
    QVERIFY(device.isValid());
    const Run run = runPizarra(device, {"--help"});
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(run.describe()));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(u"Usage: pizarra"), qPrintable(run.out));
    for (const char* option : {"--service-url", "--demo", "--screenshot", "--size", "--after"})
        QVERIFY2(run.out.contains(QLatin1String(option)), option);
}

void TstCommandLine::version() {
    Device device;
    QVERIFY(device.isValid());
    const Run run = runPizarra(device, {"--version"});
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(run.describe()));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("pizarra 1.0.11\n"));
}

void TstCommandLine::refused_data() {
    QTest::addColumn<QStringList>("arguments");
    // What the message must name.
    QTest::addColumn<QStringList>("named");

    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << QStringList{"--frobnicate"};
    QTest::newRow("service url without its value")
        << QStringList{"--service-url"} << QStringList{"--service-url"};
    QTest::newRow("plain http off loopback") << QStringList{"--service-url", "http://example.com"}
                                             << QStringList{"http://example.com", "https"};
    QTest::newRow("ftp") << QStringList{"--service-url", "ftp://x"} << QStringList{"ftp://x"};
    QTest::newRow("not a url") << QStringList{"--service-url", "notaurl"} << QStringList{"notaurl"};
    QTest::newRow("demo and a service url")
        << QStringList{"--demo", "--service-url", "https://results.example"}
        << QStringList{"--demo", "--service-url"};
    QTest::newRow("bad size") << QStringList{"--demo", "--size", "0x0"} << QStringList{"0x0"};
    QTest::newRow("no service url at all") << QStringList{} << QStringList{"--service-url"};
}

void TstCommandLine::refused() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, named);
    if (arguments.isEmpty() && !QStringLiteral(PIZARRA_DEFAULT_SERVICE_URL).isEmpty())
        QSKIP("this build has a service URL of its own");

    Device device;
    QVERIFY(device.isValid());
    const Run run = runPizarra(device, arguments);
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(run.describe()));
    QCOMPARE(run.exitCode, 2);
    const QString message = complaint(run);
    QVERIFY2(!message.isEmpty(), qPrintable(run.err));
    for (const QString& part : named)
        QVERIFY2(message.contains(part), qPrintable(message));
    QVERIFY2(screenshotLine(run).isEmpty(), qPrintable(run.out));
    // A refused start leaves the display's settings as they were: here, none at all.
    QVERIFY(!QFileInfo::exists(device.configDir() + QStringLiteral("/Pizarra")));
}

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_command_line.moc"
