/*
 * Pins down the exact bytes that formEncode and encodePathSegment make of user text. Both write
 * UTF-8 and percent-encode reserved characters, but a blank becomes + in a form and %20 in a path.
 * Each encoded segment is also placed in a URL and read back, to show that it neither splits the
 * path nor spills into the query or fragment.
 */
#include "form_encoding.h"

#include <QUrl>
#include <QtTest>

using namespace pizarra;

class TstFormEncoding : public QObject {
    Q_OBJECT
private slots:
    void form_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("plain") << "demo"
                               << "pizarra2026" << QByteArray("user=demo&password=pizarra2026");
        QTest::newRow("both empty") << ""
                                    << "" << QByteArray("user=&password=");
        QTest::newRow("blanks kept, not trimmed") << " a b "
                                                  << "x" << QByteArray("user=+a+b+&password=x");
        QTest::newRow("ampersand and equals") << "u"
                                              << "a&b=c" << QByteArray("user=u&password=a%26b%3Dc");
        // Each accented letter is two UTF-8 bytes and so two escapes: ñ gives %C3%B1.
        QTest::newRow("accents as UTF-8")
            << "ñandú"
            << "é" << QByteArray("user=%C3%B1and%C3%BA&password=%C3%A9");
        // A bare + means a blank in a form, and % opens an escape, so both have to be encoded to
        // come back unchanged.
        QTest::newRow("plus and percent") << "a+b"
                                          << "100%" << QByteArray("user=a%2Bb&password=100%25");
        QTest::newRow("unreserved kept") << "A-z_0.9~"
                                         << "" << QByteArray("user=A-z_0.9~&password=");
        QTest::newRow("reserved encoded")
            << "/?#[]@!$'()*,;:"
            << "" << QByteArray("user=%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A&password=");
        QTest::newRow("newline") << "a\nb"
                                 << "" << QByteArray("user=a%0Ab&password=");
    }
    void form() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QByteArray, body);
        // The pairs are written in the order given, user before password.
        QCOMPARE(
            formEncode({{QStringLiteral("user"), user}, {QStringLiteral("password"), password}}),
            body);
    }

    void pathSegment_data() {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("id") << "demo-0001" << QByteArray("demo-0001");
        QTest::newRow("empty") << "" << QByteArray("");
        QTest::newRow("slash") << "a/b" << QByteArray("a%2Fb");
        QTest::newRow("query and fragment") << "a?b#c" << QByteArray("a%3Fb%23c");
        QTest::newRow("percent") << "50%" << QByteArray("50%25");
        QTest::newRow("blank") << "a b" << QByteArray("a%20b");
        QTest::newRow("non-ASCII") << "ñ" << QByteArray("%C3%B1");
        // Some URL parsers treat a backslash as a slash, which would split the segment.
        QTest::newRow("backslash") << "a\\b" << QByteArray("a%5Cb");
        QTest::newRow("dot inside") << "a.b" << QByteArray("a.b");
        // A segment of one or two dots means the current or parent level in a path. Its dots are
        // escaped, while the one in "a.b" stays.
        QTest::newRow("dot segment") << "." << QByteArray("%2E");
        QTest::newRow("dot-dot segment") << ".." << QByteArray("%2E%2E");
    }
    void pathSegment() {
        QFETCH(QString, segment);
        QFETCH(QByteArray, encoded);
        QCOMPARE(encodePathSegment(segment), encoded);
        // Whatever the id, the request stays one segment under "/api/signout/".
        const QUrl url = QUrl::fromEncoded("https://h.example/api/signout/" + encoded);
        QVERIFY(url.isValid());
        QVERIFY(url.query().isEmpty());
        QVERIFY(url.fragment().isEmpty());
        // The leading slash yields an empty first part, then come "api", "signout" and the
        // segment: four parts, even when the segment is empty. The path must stay encoded here, as
        // a fully decoded "a%2Fb" would split into a fifth.
        const QStringList parts = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
        QCOMPARE(parts.size(), 4);
        QCOMPARE(QUrl::fromPercentEncoding(parts.last().toLatin1()), segment);
    }
};

QTEST_GUILESS_MAIN(TstFormEncoding)
#include "tst_form_encoding.moc"
