#include "bearer_credentials.h"

#include <QtTest>

using namespace pizarra;

class TstBearerCredentials : public QObject {
    Q_OBJECT
private slots:
    void headers_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QByteArray>("token");
        // The scheme's name in any case.
        QTest::newRow("Bearer") << QByteArray("Bearer abc.DEF-123") << true
                                << QByteArray("abc.DEF-123");
        QTest::newRow("bearer") << QByteArray("bearer abc") << true << QByteArray("abc");
        QTest::newRow("BEARER") << QByteArray("BEARER abc") << true << QByteArray("abc");
        QTest::newRow("bEaReR") << QByteArray("bEaReR abc") << true << QByteArray("abc");
        QTest::newRow("several spaces") << QByteArray("Bearer   abc") << true << QByteArray("abc");
        QTest::newRow("token68 padding")
            << QByteArray("Bearer YWJj==") << true << QByteArray("YWJj==");
        // Everything else is no bearer token.
        QTest::newRow("empty") << QByteArray() << false << QByteArray();
        QTest::newRow("scheme only") << QByteArray("Bearer") << false << QByteArray();
        QTest::newRow("scheme and space") << QByteArray("Bearer ") << false << QByteArray();
        QTest::newRow("spaces only") << QByteArray("Bearer    ") << false << QByteArray();
        QTest::newRow("no space") << QByteArray("Bearerabc") << false << QByteArray();
        QTest::newRow("tab") << QByteArray("Bearer\tabc") << false << QByteArray();
        QTest::newRow("basic") << QByteArray("Basic YWJjOmRlZg==") << false << QByteArray();
        QTest::newRow("longer scheme") << QByteArray("Bearers abc") << false << QByteArray();
        QTest::newRow("leading space") << QByteArray(" Bearer abc") << false << QByteArray();
        QTest::newRow("two tokens") << QByteArray("Bearer abc def") << false << QByteArray();
        QTest::newRow("trailing space") << QByteArray("Bearer abc ") << false << QByteArray();
        QTest::newRow("control character") << QByteArray("Bearer ab\x01"
                                                         "c")
                                           << false << QByteArray();
        QTest::newRow("nul inside") << QByteArray("Bearer ab\0c", 11) << false << QByteArray();
    }
    void headers() {
        QFETCH(QByteArray, header);
        QFETCH(bool, taken);
        QFETCH(QByteArray, token);
        const auto got =
            bearerCredentials(std::string_view(header.constData(), size_t(header.size())));
        QCOMPARE(got.has_value(), taken);
        if (got)
            QCOMPARE(QByteArray(got->data(), qsizetype(got->size())), token);
    }
};

QTEST_GUILESS_MAIN(TstBearerCredentials)
#include "tst_bearer_credentials.moc"
