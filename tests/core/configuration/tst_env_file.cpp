/*
 * Checks how the bytes of a settings file become a map from names to values. Each row gives the
 * whole text, one name to look up and the value expected, with a marker for a name that must be
 * absent. Values are plain data: blanks around them and a matching pair of quotes are removed, and
 * nothing is expanded or executed.
 */
#include "env_file.h"

#include <QtTest>

using pizarra::parseEnvFile;

class TstEnvFile : public QObject {
    Q_OBJECT
private slots:
    void values_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // "<none>": not set
        const QString none = QStringLiteral("<none>");
        QTest::newRow("plain") << QByteArray("PIZARRA_SERVICE_URL=https://a.example\n")
                               << "PIZARRA_SERVICE_URL"
                               << "https://a.example";
        QTest::newRow("blanks around")
            << QByteArray("  PIZARRA_SERVICE_URL =  https://a.example  \n") << "PIZARRA_SERVICE_URL"
            << "https://a.example";
        QTest::newRow("double quotes")
            << QByteArray("PIZARRA_SERVICE_URL=\"https://a.example\"") << "PIZARRA_SERVICE_URL"
            << "https://a.example";
        QTest::newRow("single quotes")
            << QByteArray("PIZARRA_SERVICE_URL='https://a.example'") << "PIZARRA_SERVICE_URL"
            << "https://a.example";
        QTest::newRow("unmatched quote kept") << QByteArray("X=\"abc'") << "X"
                                              << "\"abc'";
        QTest::newRow("last line wins") << QByteArray("X=first\nX=second\n") << "X"
                                        << "second";
        // The later empty assignment replaces "a" with an empty string; it does not remove the
        // name.
        QTest::newRow("empty value is a value") << QByteArray("X=a\nX=\n") << "X"
                                                << "";
        QTest::newRow("comment") << QByteArray("# X=commented\n") << "X" << none;
        QTest::newRow("semicolon comment") << QByteArray("; X=commented\n") << "X" << none;
        QTest::newRow("not an assignment") << QByteArray("X\n") << "X" << none;
        // The name looked up here is the empty string itself: a line with nothing before the
        // equals sign must add no entry.
        QTest::newRow("no name") << QByteArray("=value\n") << "" << none;
        // All the text before the equals sign is "export X", which is not accepted as a name, so X
        // stays unset.
        QTest::newRow("shell command is not a name") << QByteArray("export X=1\n") << "X" << none;
        // Only the first equals sign separates name from value.
        QTest::newRow("value keeps later equals") << QByteArray("X=a=b\n") << "X"
                                                  << "a=b";
        // Without removing the carriage return, the address would end in an invisible character.
        QTest::newRow("CRLF line ends") << QByteArray("X=https://a.example\r\nY=2\r\n") << "X"
                                        << "https://a.example";
        QTest::newRow("read, never run") << QByteArray("X=$(rm -rf ~)\n") << "X"
                                         << "$(rm -rf ~)";
        QTest::newRow("a longer name is another name") << QByteArray("XX=1\n") << "X" << none;
        QTest::newRow("other names untouched") << QByteArray("Y=1\n") << "X" << none;
    }
    void values() {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const auto parsed = parseEnvFile(text);
        // Absence is tested with contains(), because value() returns an empty string both for a
        // missing name and for an empty value. In the other branch the marker is the default, so a
        // missing name cannot pass as an expected empty value.
        if (expected == u"<none>")
            QVERIFY2(!parsed.contains(name), qPrintable(parsed.value(name)));
        else
            QCOMPARE(parsed.value(name, QStringLiteral("<none>")), expected);
    }
};

QTEST_GUILESS_MAIN(TstEnvFile)
#include "tst_env_file.moc"
