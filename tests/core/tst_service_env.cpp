/*
 * Table test of how one variable is read out of the bytes of an environment file. Each row of
 * values_data() pairs a whole file with the value expected for PIZARRA_SERVICE_URL, and values()
 * looks it up once per row. Rows that expect no value use a null QString, which compares equal to
 * an empty one, so the test does not tell the two apart.
 */
#include "service_env.h"

#include <QtTest>

class ServiceEnvTest : public QObject {
    Q_OBJECT

private slots:
    void values_data();
    void values();
};

void ServiceEnvTest::values_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("value");
    const QString url = QStringLiteral("https://resultados.example.net");
    QTest::newRow("plain") << QByteArray("PIZARRA_SERVICE_URL=https://resultados.example.net\n")
                           << url;
    QTest::newRow("blanks") << QByteArray(
                                   "  PIZARRA_SERVICE_URL = https://resultados.example.net  ")
                            << url;
    QTest::newRow("double quotes")
        << QByteArray("PIZARRA_SERVICE_URL=\"https://resultados.example.net\"") << url;
    QTest::newRow("single quotes")
        << QByteArray("PIZARRA_SERVICE_URL='https://resultados.example.net'") << url;
    QTest::newRow("last wins") << QByteArray("PIZARRA_SERVICE_URL=https://a\n"
                                             "PIZARRA_SERVICE_URL=https://resultados.example.net\n")
                               << url;
    // The later assignment counts even when it is empty: the filled line above it must not come
    // back.
    QTest::newRow("last empty") << QByteArray(
                                       "PIZARRA_SERVICE_URL=https://a\nPIZARRA_SERVICE_URL=\n")
                                << QString();
    QTest::newRow("comment") << QByteArray("# PIZARRA_SERVICE_URL=https://a\n") << QString();
    // The second name only ends in the wanted one, so a match has to cover the whole name.
    QTest::newRow("other names") << QByteArray("PIZARRA_STATUS_LISTEN=127.0.0.1:9464\n"
                                               "XPIZARRA_SERVICE_URL=https://a\n")
                                 << QString();
    QTest::newRow("CRLF") << QByteArray("PIZARRA_SERVICE_URL=https://resultados.example.net\r\n")
                          << url;
    // Shell syntax comes back as literal text.
    QTest::newRow("not run") << QByteArray("PIZARRA_SERVICE_URL=$(rm -rf ~)\n")
                             << QStringLiteral("$(rm -rf ~)");
    QTest::newRow("empty file") << QByteArray() << QString();
}

void ServiceEnvTest::values() {
    QFETCH(QByteArray, file);
    QFETCH(QString, value);
    QCOMPARE(pizarra::serviceEnvValue(file, QStringLiteral("PIZARRA_SERVICE_URL")), value);
}

QTEST_APPLESS_MAIN(ServiceEnvTest)
#include "tst_service_env.moc"
