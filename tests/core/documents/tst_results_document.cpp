/*
 * Checks how a results document is split into its publicidad list and one board's part, and which
 * publicidad entries become picture URLs. For a test with a _data function the rows are built
 * first, then the test runs once per row, fetches its columns by name and hands the parsed JSON to
 * splitDocument, bannerUrl or bannerUrls. Wrong shapes are listed beside good ones, so the rows
 * state what counts as a usable document.
 */
#include "results_document.h"

#include <QtTest>

using namespace pizarra;

// Makes the enum usable as a column of a test table. The macro specialises a global template, so
// it stands outside the namespaces and names the type in full.
Q_DECLARE_METATYPE(pizarra::BoardKind)

namespace {
// JSON written with single quotes, which keeps the tables readable.
Json jsonOf(QByteArray text) {
    // The argument is taken by value, so replace() edits a copy and the row keeps its text. Every
    // single quote turns into a double one, so a value containing an apostrophe can't be written
    // this way.
    return Json::parse(text.replace('\'', '"').toStdString());
}
} // namespace

class TstResultsDocument : public QObject {
    Q_OBJECT
private slots:
    void split_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<BoardKind>("kind");
        QTest::addColumn<bool>("publicidadSet");
        QTest::addColumn<bool>("boardSet");

        const auto A = BoardKind::Animalitos;
        const auto L = BoardKind::Loteria;
        // One document holds both boards in the shapes they must have: animalitos an object,
        // loteria an array. The same text serves both kinds, so a split that picked the wrong
        // member would fail one of the two rows.
        const QByteArray full = "{'publicidad':['https://a.example/1.png'],'animalitos':{'La "
                                "Granjita':['1r-X 08:00 AM','y']},'loteria':[{'A':{}}]}";
        QTest::newRow("animalitos board") << full << A << true << true;
        QTest::newRow("loteria board") << full << L << true << true;
        QTest::newRow("empty object") << QByteArray("{}") << A << false << false;
        QTest::newRow("not an object") << QByteArray("[]") << A << false << false;
        // A good board doesn't make up for a bad publicidad: the board part is expected to be
        // unset too, though animalitos has the right type.
        QTest::newRow("publicidad missing")
            << QByteArray("{'animalitos':{}}") << A << false << false;
        QTest::newRow("publicidad null")
            << QByteArray("{'publicidad':null,'animalitos':{}}") << A << false << false;
        QTest::newRow("publicidad object")
            << QByteArray("{'publicidad':{},'loteria':[]}") << L << false << false;
        QTest::newRow("publicidad text")
            << QByteArray("{'publicidad':'x','loteria':[]}") << L << false << false;
        // From here to the "both empty" rows publicidad is good and the chosen board is not, so
        // publicidad stays set beside an unset board. The other board being present is no
        // substitute.
        QTest::newRow("animalitos missing")
            << QByteArray("{'publicidad':[],'loteria':[]}") << A << true << false;
        QTest::newRow("animalitos null")
            << QByteArray("{'publicidad':[],'animalitos':null}") << A << true << false;
        QTest::newRow("animalitos array")
            << QByteArray("{'publicidad':[],'animalitos':[]}") << A << true << false;
        QTest::newRow("loteria missing")
            << QByteArray("{'publicidad':[],'animalitos':{}}") << L << true << false;
        QTest::newRow("loteria object")
            << QByteArray("{'publicidad':[],'loteria':{}}") << L << true << false;
        QTest::newRow("loteria null")
            << QByteArray("{'publicidad':[],'loteria':null}") << L << true << false;
        QTest::newRow("both empty, animalitos")
            << QByteArray("{'publicidad':[],'animalitos':{}}") << A << true << true;
        QTest::newRow("both empty, loteria")
            << QByteArray("{'publicidad':[],'loteria':[]}") << L << true << true;
    }
    void split() {
        QFETCH(QByteArray, document);
        QFETCH(BoardKind, kind);
        QFETCH(bool, publicidadSet);
        QFETCH(bool, boardSet);
        const Json doc = jsonOf(document);
        const DocumentParts parts = splitDocument(doc, kind);
        QCOMPARE(parts.publicidad.has_value(), publicidadSet);
        QCOMPARE(parts.boardPart.has_value(), boardSet);
        // The error text is empty exactly when both parts are set. In the row "animalitos null"
        // publicidad is set and the board isn't, so a message is required.
        QCOMPARE(parts.error.isEmpty(), publicidadSet && boardSet);
        if (publicidadSet)
            QCOMPARE(*parts.publicidad, doc.at("publicidad"));
        if (boardSet)
            QCOMPARE(*parts.boardPart,
                     doc.at(kind == BoardKind::Animalitos ? "animalitos" : "loteria"));
    }

    void boardPartKeepsMemberOrder() {
        const Json doc = jsonOf("{'publicidad':[],'animalitos':{'Z':[],'A':[],'M':[]}}");
        const DocumentParts parts = splitDocument(doc, BoardKind::Animalitos);
        QVERIFY(parts.boardPart);
        QStringList keys;
        for (auto it = parts.boardPart->begin(); it != parts.boardPart->end(); ++it)
            keys << toQString(it.key());
        // A container that sorts its keys would give A, M, Z and fail here.
        QCOMPARE(keys, QStringList({"Z", "A", "M"}));
    }

    void banner_data() {
        QTest::addColumn<QByteArray>("publicidad");
        QTest::addColumn<qint64>("index");
        QTest::addColumn<QString>("url");
        const QByteArray two = "['https://ads.example/1.png','http://ads.example/2.jpg']";
        // Streamed values must match their column's type exactly, hence qint64() around the index;
        // a bare literal is stored as a QString, which suits url.
        QTest::newRow("first") << two << qint64(0) << "https://ads.example/1.png";
        QTest::newRow("second") << two << qint64(1) << "http://ads.example/2.jpg";
        QTest::newRow("past the end") << two << qint64(2) << "";
        QTest::newRow("negative") << two << qint64(-1) << "";
        QTest::newRow("empty list") << QByteArray("[]") << qint64(0) << "";
        // The object has a key "0", which must not pass for index 0 of a list.
        QTest::newRow("not an array")
            << QByteArray("{'0':'https://a.example/x.png'}") << qint64(0) << "";
        QTest::newRow("number element") << QByteArray("[5]") << qint64(0) << "";
        QTest::newRow("null element") << QByteArray("[null]") << qint64(0) << "";
        QTest::newRow("empty text") << QByteArray("['']") << qint64(0) << "";
        QTest::newRow("relative") << QByteArray("['/ads/1.png']") << qint64(0) << "";
        QTest::newRow("file") << QByteArray("['file:///etc/passwd']") << qint64(0) << "";
        QTest::newRow("qrc") << QByteArray("['qrc:/assets/x.png']") << qint64(0) << "";
        QTest::newRow("ftp") << QByteArray("['ftp://a.example/x.png']") << qint64(0) << "";
        QTest::newRow("javascript") << QByteArray("['javascript:alert(1)']") << qint64(0) << "";
        QTest::newRow("no host") << QByteArray("['https:///x.png']") << qint64(0) << "";
        // The expected text is the encoded form: a blank is accepted and comes back as %20.
        QTest::newRow("blank in path") << QByteArray("['https://a.example/mi ad.png']") << qint64(0)
                                       << "https://a.example/mi%20ad.png";
        QTest::newRow("upper-case scheme")
            << QByteArray("['HTTPS://a.example/x.png']") << qint64(0) << "https://a.example/x.png";
    }
    void banner() {
        QFETCH(QByteArray, publicidad);
        QFETCH(qint64, index);
        QFETCH(QString, url);
        QCOMPARE(bannerUrl(jsonOf(publicidad), index), url);
    }

    // The URLs a board keeps pictures for: those the banner can show, in list order.
    void bannerList_data() {
        QTest::addColumn<QByteArray>("publicidad");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("empty") << QByteArray("[]") << QStringList{};
        QTest::newRow("not an array")
            << QByteArray("{'a':'https://a.example/1.png'}") << QStringList{};
        // Of four entries two remain, and positions shift: the last one is index 3 in publicidad
        // but index 1 here. The kept ones take the same form that bannerUrl returns, with the
        // blank encoded and the scheme in lower case.
        QTest::newRow("unusable ones left out")
            << QByteArray(
                   "['https://a.example/1.png', 5, 'file:///x.png', 'HTTP://b.example/mi ad.png']")
            << QStringList{"https://a.example/1.png", "http://b.example/mi%20ad.png"};
    }
    void bannerList() {
        QFETCH(QByteArray, publicidad);
        QFETCH(QStringList, urls);
        QCOMPARE(bannerUrls(jsonOf(publicidad)), urls);
    }
};

QTEST_GUILESS_MAIN(TstResultsDocument)
#include "tst_results_document.moc"
