// The pizarra program's answers on the command line: help, version, and the starts it refuses.

#include "support_e2e.h"

#include <QDirIterator>
#include <QtTest>

using namespace e2e;

namespace {

// Every byte the run left in the device's folders (its log among them).
QByteArray everythingWritten(const Device& device) {
    QByteArray all;
    QDirIterator it(device.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

} // namespace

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
    // What neither the output nor the log may hold (a password, a user name).
    QTest::addColumn<QStringList>("secret");

    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << QStringList{"--frobnicate"} << QStringList{};
    QTest::newRow("service url without its value")
        << QStringList{"--service-url"} << QStringList{"--service-url"} << QStringList{};
    QTest::newRow("plain http off loopback")
        << QStringList{"--service-url", "http://example.com"}
        << QStringList{"http://example.com", "https"} << QStringList{};
    QTest::newRow("ftp") << QStringList{"--service-url", "ftp://x"} << QStringList{"ftp://x"}
                         << QStringList{};
    QTest::newRow("not a url") << QStringList{"--service-url", "notaurl"} << QStringList{"notaurl"}
                               << QStringList{};
    QTest::newRow("demo and a service url")
        << QStringList{"--demo", "--service-url", "https://results.example"}
        << QStringList{"--demo", "--service-url"} << QStringList{};
    QTest::newRow("bad size") << QStringList{"--demo", "--size", "0x0"} << QStringList{"0x0"}
                              << QStringList{};
    QTest::newRow("no service url at all")
        << QStringList{} << QStringList{"--service-url"} << QStringList{};
    QTest::newRow("user and password in the url")
        << QStringList{"--service-url", "https://tecnico:Cl4ve-Secreta@results.example"}
        << QStringList{"results.example", "user name or password"}
        << QStringList{"Cl4ve-Secreta", "tecnico"};
    QTest::newRow("user only in the url")
        << QStringList{"--service-url=https://tecnico@results.example/api"}
        << QStringList{"results.example", "user name or password"} << QStringList{"tecnico"};
    QTest::newRow("password in a url that does not parse")
        << QStringList{"--service-url", "https://tecnico:Cl4ve-Secreta@[results"}
        << QStringList{"[results"} << QStringList{"Cl4ve-Secreta", "tecnico"};
    QTest::newRow("password in plain http off loopback")
        << QStringList{"--service-url", "http://tecnico:Cl4ve-Secreta@results.example"}
        << QStringList{"results.example"} << QStringList{"Cl4ve-Secreta", "tecnico"};
    QTest::newRow("size larger than 8K")
        << QStringList{"--demo", "--size", "16384x16384"} << QStringList{"16384x16384", "7680x4320"}
        << QStringList{};
}

void TstCommandLine::refused() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, named);
    QFETCH(QStringList, secret);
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
    for (const QString& part : secret) {
        QVERIFY2(!run.err.contains(part) && !run.out.contains(part), qPrintable(run.err));
        QVERIFY2(!everythingWritten(device).contains(part.toUtf8()), qPrintable(part));
    }
    QVERIFY2(screenshotLine(run).isEmpty(), qPrintable(run.out));
    // A refused start leaves the display's settings as they were: here, none at all.
    QVERIFY(!QFileInfo::exists(device.configDir() + QStringLiteral("/Pizarra")));
}

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_command_line.moc"
