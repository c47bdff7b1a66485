// The pizarra program's answers on the command line: help, version, and the starts it refuses.

#include "support_e2e.h"

#include <QDirIterator>
#include <QFileInfo>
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
    void refusalNamesItsSource_data();
    void refusalNamesItsSource();
    void checkConfig_data();
    void checkConfig();
    void demoWithoutItsModule_data();
    void demoWithoutItsModule();
};

namespace {

// The display's configuration files as the unit reads them: the earlier versions' one and the
// current one (empty text: no file).
void writeServiceEnv(const Device& device, const QByteArray& old, const QByteArray& current) {
    const QList<std::pair<QString, QByteArray>> files = {
        {device.configDir() + QStringLiteral("/pizarra/service.env"), old},
        {device.configDir() + QStringLiteral("/Pizarra/service.env"), current}};
    for (const auto& [path, text] : files) {
        if (text.isEmpty())
            continue;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
}

QString logText(const Device& device) {
    QFile log(device.path(QStringLiteral("data/Pizarra/pizarra/pizarra.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace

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

// A refused start says where the value came from, or where to put one, on stderr and in the log
// file: under the unit the URL arrives through the environment, filled from service.env.
void TstCommandLine::refusalNamesItsSource_data() {
    QTest::addColumn<QByteArray>("currentFile");
    QTest::addColumn<QString>("environmentUrl"); // empty: not set
    QTest::addColumn<QStringList>("named");      // "@" stands for the current file's path

    QTest::newRow("no service.env at all")
        << QByteArray() << QString()
        << QStringList{"PIZARRA_SERVICE_URL", "@", "does not exist", "--service-url"};
    QTest::newRow("service.env without the URL")
        << QByteArray("PIZARRA_STATUS_LISTEN=127.0.0.1:9464\n") << QString()
        << QStringList{"PIZARRA_SERVICE_URL", "@", "has no PIZARRA_SERVICE_URL line"};
    QTest::newRow("unusable URL from service.env")
        << QByteArray("PIZARRA_SERVICE_URL=http://results.example\n")
        << QStringLiteral("http://results.example")
        << QStringList{"http://results.example", "PIZARRA_SERVICE_URL in @", "https"};
    QTest::newRow("unusable URL from elsewhere in the environment")
        << QByteArray("PIZARRA_SERVICE_URL=https://results.example\n")
        << QStringLiteral("ftp://results.example")
        << QStringList{"ftp://results.example", "PIZARRA_SERVICE_URL in the environment"};
}

void TstCommandLine::refusalNamesItsSource() {
    QFETCH(QByteArray, currentFile);
    QFETCH(QString, environmentUrl);
    QFETCH(QStringList, named);
    if (environmentUrl.isEmpty() && !QStringLiteral(PIZARRA_DEFAULT_SERVICE_URL).isEmpty())
        QSKIP("this build has a service URL of its own");
    Device device;
    QVERIFY(device.isValid());
    writeServiceEnv(device, {}, currentFile);
    RunOptions options;
    if (!environmentUrl.isEmpty())
        options.extraEnv.insert(QStringLiteral("PIZARRA_SERVICE_URL"), environmentUrl);
    const Run run = runPizarra(device, {"--fullscreen"}, options);
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(run.describe()));
    QCOMPARE(run.exitCode, 2);
    const QString message = complaint(run);
    const QString log = logText(device);
    QVERIFY2(log.contains(u"critical: configuration error: "), qPrintable(log));
    const QString currentPath = device.configDir() + QStringLiteral("/Pizarra/service.env");
    for (QString part : named) {
        part.replace(u'@', currentPath);
        QVERIFY2(message.contains(part), qPrintable(message));
        QVERIFY2(log.contains(part), qPrintable(log));
    }
}

// pizarra --check-config reads the files the unit reads and says what is wrong, in words.
void TstCommandLine::checkConfig_data() {
    QTest::addColumn<QByteArray>("oldFile");
    QTest::addColumn<QByteArray>("currentFile");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("said");

    const QByteArray good = "PIZARRA_SERVICE_URL=https://results.example\n";
    QTest::newRow("usable") << QByteArray() << good << 0
                            << QStringList{"https://results.example", "/Pizarra/service.env",
                                           "The configuration is usable."};
    QTest::newRow("only the earlier versions' file")
        << good << QByteArray() << 0
        << QStringList{"/pizarra/service.env: read", "The configuration is usable."};
    QTest::newRow("the current file wins")
        << QByteArray("PIZARRA_SERVICE_URL=http://results.example\n") << good << 0
        << QStringList{"The configuration is usable."};
    QTest::newRow("no files") << QByteArray() << QByteArray() << 2
                              << QStringList{"not there", "PIZARRA_SERVICE_URL: not set",
                                             "does not exist", "not usable"};
    QTest::newRow("plain http off loopback")
        << QByteArray() << QByteArray("PIZARRA_SERVICE_URL=http://results.example\n") << 2
        << QStringList{"the service URL cannot be used", "https"};
    QTest::newRow("a name typed wrong")
        << QByteArray() << QByteArray("PIZARRA_SERVICE_ULR=https://results.example\n") << 2
        << QStringList{"PIZARRA_SERVICE_ULR", "does not read", "PIZARRA_SERVICE_URL: not set"};
    QTest::newRow("endpoint off loopback without a token")
        << QByteArray() << good + "PIZARRA_STATUS_LISTEN=0.0.0.0:9464\n"
        << 2 << QStringList{"0.0.0.0:9464", "bearer token", "PIZARRA_STATUS_TOKEN_FILE"};
    QTest::newRow("endpoint address that cannot be used")
        << QByteArray() << good + "PIZARRA_STATUS_LISTEN=nowhere\n"
        << 2 << QStringList{"address cannot be used"};
    QTest::newRow("token file that is not there")
        << QByteArray()
        << good + "PIZARRA_STATUS_LISTEN=127.0.0.1:9464\nPIZARRA_STATUS_TOKEN_FILE=/nonexistent/t\n"
        << 2 << QStringList{"/nonexistent/t", "the status token cannot be used"};
}

void TstCommandLine::checkConfig() {
    QFETCH(QByteArray, oldFile);
    QFETCH(QByteArray, currentFile);
    QFETCH(int, exitCode);
    QFETCH(QStringList, said);
    if (oldFile.isEmpty() && currentFile.isEmpty() &&
        !QStringLiteral(PIZARRA_DEFAULT_SERVICE_URL).isEmpty())
        QSKIP("this build has a service URL of its own");
    Device device;
    QVERIFY(device.isValid());
    writeServiceEnv(device, oldFile, currentFile);
    const Run run = runPizarra(device, {"--check-config"});
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(run.describe()));
    QCOMPARE(run.exitCode, exitCode);
    for (const QString& part : said)
        QVERIFY2(run.out.contains(part), qPrintable(run.out));
    // It only reads: no settings, no log.
    QVERIFY(!QFileInfo::exists(device.settingsFile(QStringLiteral("pizarra"))));
}

// The demo service is a module beside the program: a program installed without it, or with
// something else in its place, says what is wrong and ends instead of showing a board.
void TstCommandLine::demoWithoutItsModule_data() {
    QTest::addColumn<QString>("inItsPlace"); // "": nothing; "text": not a library; else a file
    QTest::addColumn<QString>("named");
    const QString demoModule = QFileInfo(QStringLiteral(PIZARRA_DEMO_MODULE_FILE)).fileName();
    QTest::newRow("missing") << ""
                             << "lacks the module " + demoModule;
    QTest::newRow("not a library") << "text"
                                   << "cannot be loaded";
#ifdef PIZARRA_STATUS_MODULE_FILE
    QTest::newRow("another module")
        << QStringLiteral(PIZARRA_STATUS_MODULE_FILE) << "is not this program's module";
#endif
}

void TstCommandLine::demoWithoutItsModule() {
    QFETCH(QString, inItsPlace);
    QFETCH(QString, named);
    Device device;
    QVERIFY(device.isValid());
    const QString demoModule = QFileInfo(QStringLiteral(PIZARRA_DEMO_MODULE_FILE)).fileName();
    QList<QPair<QString, QString>> beside;
    if (inItsPlace == u"text") {
        QFile text(device.path(QStringLiteral("notes.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a library\n");
        text.close();
        beside.append({text.fileName(), demoModule});
    } else if (!inItsPlace.isEmpty()) {
        beside.append({inItsPlace, demoModule});
    }
    RunOptions options;
    options.program = lonePizarra(device, beside);
    QVERIFY(!options.program.isEmpty());

    const Run run =
        runPizarra(device, {"--demo", "--screenshot", "shot.png", "--after", "1"}, options);
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(run.describe()));
    QCOMPARE(run.exitCode, 1);
    const QString message = complaint(run);
    QVERIFY2(message.contains(QStringLiteral("the demo results service could not start")),
             qPrintable(run.err));
    QVERIFY2(message.contains(named), qPrintable(message));
    QVERIFY2(screenshotLine(run).isEmpty(), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_command_line.moc"
