// The status endpoint's settings as the command line and the environment give them: options,
// listen addresses and the token file.

#include "app_options.h"
#include "listen_address.h"
#include "status_token.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pizarra;

// The stages are tested apart because they refuse different things: option parsing takes the
// listen text unjudged, parseListenAddress judges it, and readTokenFile judges a file's content
// and permissions.
class TstWatchOptions : public QObject {
    Q_OBJECT
private slots:
    void options_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("listen"); // expected, when accepted
        QTest::addColumn<int>("staleMinutes");
        QTest::addColumn<QString>("error"); // part of the refusal; empty: accepted
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << QStringList{} << QString() << 0 << QString() << QString();
        QTest::newRow("listen") << QStringList{"--status-listen", "127.0.0.1:9464"}
                                << "127.0.0.1:9464" << 0 << QString() << QString();
        // The value may follow an equals sign as well as come as the next argument. The brackets
        // of an IPv6 address stay in the text.
        QTest::newRow("listen inline") << QStringList{"--status-listen=[::1]:9464"} << "[::1]:9464"
                                       << 0 << QString() << QString();
        // A bad address is the endpoint's problem, told when it starts, not the board's.
        QTest::newRow("listen to anything is taken") << QStringList{"--status-listen", "nowhere"}
                                                     << "nowhere" << 0 << QString() << QString();
        // The option is the last argument, so no value is left to take, and the refusal has to
        // name the option.
        QTest::newRow("listen without value")
            << QStringList{"--status-listen"} << QString() << 0 << "--status-listen" << QString();
        QTest::newRow("stale mark")
            << QStringList{"--stale-mark", "10"} << QString() << 10 << QString() << QString();
        // A zero that is given is refused, although 0 is also what staleMarkMinutes holds when the
        // option is absent, as in the first row.
        QTest::newRow("stale mark zero")
            << QStringList{"--stale-mark", "0"} << QString() << 0 << "--stale-mark" << QString();
        // A day has 24 * 60 = 1440 minutes, so 1441 is the first value beyond it. The refusal
        // quotes the value.
        QTest::newRow("stale mark beyond a day")
            << QStringList{"--stale-mark", "1441"} << QString() << 0 << "1441" << QString();
        // Text after the digits refuses the whole value; it is not read as 5.
        QTest::newRow("stale mark not a number")
            << QStringList{"--stale-mark", "5m"} << QString() << 0 << "5m" << QString();
        // Blanks at the ends are removed, those inside the name stay.
        QTest::newRow("display name") << QStringList{"--display-name", " Tienda Centro, caja 2 "}
                                      << QString() << 0 << QString() << "Tienda Centro, caja 2";
        QTest::newRow("display name with accents")
            << QStringList{"--display-name=Panadería Ñandú"} << QString() << 0 << QString()
            << "Panadería Ñandú";
        // Blanks alone trim to nothing, and an empty name that was given is an error. An absent
        // option leaves the name empty without one.
        QTest::newRow("display name empty")
            << QStringList{"--display-name", "  "} << QString() << 0 << "empty" << QString();
        // One character over the limit of 64, which the refusal names.
        QTest::newRow("display name too long") << QStringList{"--display-name", QString(65, u'x')}
                                               << QString() << 0 << "64" << QString();
        // The newline stands inside the name, where trimming does not reach it.
        QTest::newRow("display name with a newline")
            << QStringList{"--display-name", "a\nb"} << QString() << 0 << "control" << QString();
    }
    void options() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, listen);
        QFETCH(int, staleMinutes);
        QFETCH(QString, error);
        QFETCH(QString, name);
        const OptionsOutcome parsed = parseAppOptions(QStringList{"pizarra", "--demo"} + arguments);
        // For a refused row only the error is compared; its other columns are fillers.
        if (!error.isEmpty()) {
            QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
            return;
        }
        QCOMPARE(parsed.error, QString());
        QCOMPARE(parsed.options.watch.statusListen, listen);
        QCOMPARE(parsed.options.watch.staleMarkMinutes, staleMinutes);
        QCOMPARE(parsed.options.watch.displayName, name);
    }

    // The listen address is trimmed on its way in from the environment. A field that already holds
    // a value keeps it, so the command line wins when it is parsed first.
    void environmentFillsWhatTheCommandLineLeft() {
        qputenv("PIZARRA_STATUS_LISTEN", " 127.0.0.1:9464 ");
        qputenv("PIZARRA_STATUS_TOKEN_FILE", "/etc/token");
        qputenv("PIZARRA_DISPLAY_NAME", "Tienda Norte");
        WatchOptions fromEnvironment;
        applyWatchEnvironment(fromEnvironment);
        QCOMPARE(fromEnvironment.statusListen, QStringLiteral("127.0.0.1:9464"));
        QCOMPARE(fromEnvironment.statusTokenFile, QStringLiteral("/etc/token"));
        QCOMPARE(fromEnvironment.displayName, QStringLiteral("Tienda Norte"));
        WatchOptions given;
        given.statusListen = QStringLiteral("127.0.0.1:1234");
        applyWatchEnvironment(given);
        QCOMPARE(given.statusListen, QStringLiteral("127.0.0.1:1234"));
        // The variables belong to the whole process, so they are removed before the next test
        // runs.
        qunsetenv("PIZARRA_STATUS_LISTEN");
        qunsetenv("PIZARRA_STATUS_TOKEN_FILE");
        qunsetenv("PIZARRA_DISPLAY_NAME");
    }

    void addresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("loopback");
        QTest::newRow("IPv4 loopback") << "127.0.0.1:9464" << true << "127.0.0.1" << 9464 << true;
        QTest::newRow("another loopback") << "127.0.0.2:80" << true << "127.0.0.2" << 80 << true;
        QTest::newRow("IPv6 loopback") << "[::1]:9464" << true << "::1" << 9464 << true;
        QTest::newRow("localhost") << "localhost:9464" << true << "localhost" << 9464 << true;
        // A valid address, but it listens on every IPv4 interface, so it must not be reported as
        // loopback.
        QTest::newRow("every address") << "0.0.0.0:9464" << true << "0.0.0.0" << 9464 << false;
        QTest::newRow("LAN") << "192.168.1.20:9464" << true << "192.168.1.20" << 9464 << false;
        QTest::newRow("IPv6 any") << "[::]:9464" << true << "::" << 9464 << false;
        // Without brackets the last colon could belong to the address or start the port, so the
        // text is refused.
        QTest::newRow("IPv6 without brackets") << "::1:9464" << false << "" << 0 << false;
        QTest::newRow("host name") << "example.net:9464" << false << "" << 0 << false;
        QTest::newRow("no port") << "127.0.0.1" << false << "" << 0 << false;
        QTest::newRow("port zero") << "127.0.0.1:0" << false << "" << 0 << false;
        // Ports have 16 bits and end at 65535. Cut to 16 bits, 65536 would become 0.
        QTest::newRow("port too big") << "127.0.0.1:65536" << false << "" << 0 << false;
        // Number parsers often accept a leading sign; a port must not have one.
        QTest::newRow("signed port") << "127.0.0.1:+80" << false << "" << 0 << false;
        QTest::newRow("no host") << ":9464" << false << "" << 0 << false;
        QTest::newRow("bad IPv4") << "999.1.1.1:80" << false << "" << 0 << false;
    }
    void addresses() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, loopback);
        QString error;
        const auto address = parseListenAddress(text, &error);
        QCOMPARE(address.has_value(), valid);
        // A refusal must give its reason through the error argument, and there is no address to
        // look into.
        if (!valid) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(address->host, host);
        // QCOMPARE wants the same type on both sides, and the column holds an int.
        QCOMPARE(int(address->port), port);
        QCOMPARE(address->loopback, loopback);
    }

    void tokenFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("othersMayRead");
        QTest::addColumn<QByteArray>("token"); // empty: refused
        QTest::newRow("a good one")
            << QByteArray("0123456789abcdef0123\n") << false << QByteArray("0123456789abcdef0123");
        // Sixteen characters remain after trimming and are enough. The second line is not part of
        // the token.
        QTest::newRow("first line only, trimmed")
            << QByteArray("  0123456789abcdef  \nsecond line\n") << false
            << QByteArray("0123456789abcdef");
        QTest::newRow("too short") << QByteArray("t0k3n\n") << false << QByteArray();
        QTest::newRow("empty") << QByteArray() << false << QByteArray();
        // The content is that of the good row, so only the permissions can be the cause of the
        // refusal.
        QTest::newRow("others may read it")
            << QByteArray("0123456789abcdef0123\n") << true << QByteArray();
    }
    void tokenFiles() {
        QFETCH(QByteArray, content);
        QFETCH(bool, othersMayRead);
        QFETCH(QByteArray, token);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("token"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out the buffered content before readTokenFile opens the path.
        file.close();
        // Permissions are set in both cases, because those of a new file depend on the umask of
        // whoever runs the test.
        QVERIFY(file.setPermissions(othersMayRead ? QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ReadGroup | QFile::ReadOther
                                                  : QFile::ReadOwner | QFile::WriteOwner));
        const TokenFile read = readTokenFile(path);
        QCOMPARE(read.token, token);
        // Token and error exclude each other: exactly one of them is empty.
        QCOMPARE(read.error.isEmpty(), !token.isEmpty());
        // The refusal never repeats the token.
        QVERIFY(!read.error.contains(QString::fromLatin1(content.trimmed())) || content.isEmpty());
    }
    void missingTokenFile() {
        const TokenFile read = readTokenFile(QStringLiteral("/nonexistent/token"));
        QVERIFY(read.token.isEmpty());
        QVERIFY(read.error.contains(u"does not exist"));
    }
};

QTEST_GUILESS_MAIN(TstWatchOptions)
#include "tst_watch_options.moc"
