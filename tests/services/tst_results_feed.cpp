/*
 * Checks how a ResultsFeed turns one HTTP fetch into document parts for a board, a log line and a
 * fetch report. Each test scripts the service's answer on a local ScriptedServer, connects to the
 * feed's signals, calls fetchData() and waits in the event loop for the outcome. Where the board
 * is to receive nothing, there is no signal to wait for, so FeedLog captures the feed's log and
 * the test waits for a message there. Client, server and periods are set up afresh around every
 * data row. Tests with overlapping fetches hold an answer back on the server to fix the order of
 * arrival.
 */
#include "gzip_body.h"
#include "periods.h"
#include "results_feed.h"
#include "scripted_server.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMutex>
#include <QTest>

#include <memory>
#include <vector>

using pizarra::BoardKind;
using pizarra::DocumentParts;
using pizarra::Json;
using pizarra::Periods;
using pizarra::ResultsFeed;
using pizarra::demo::ScriptedAnswer;
using pizarra::demo::ScriptedServer;

namespace {

// Keeps what the feed writes to its log, so that a test can wait for a fetch that shows
// nothing to the board to be over.
class FeedLog {
public:
    // The instance is published before the handler goes in, because the handler finds its object
    // through it. The destructor undoes this in reverse order. There is one slot, so two FeedLog
    // objects must not be alive together.
    FeedLog() {
        s_instance = this;
        m_previous = qInstallMessageHandler(&FeedLog::handle);
    }
    ~FeedLog() {
        qInstallMessageHandler(m_previous);
        s_instance = nullptr;
    }
    // Takes the lock because Qt calls a message handler on whichever thread logs, while the test
    // polls from its own.
    bool contains(const QString& fragment) const {
        QMutexLocker lock(&m_mutex);
        for (const QString& line : m_lines) {
            if (line.contains(fragment))
                return true;
        }
        return false;
    }

private:
    // Messages of the feed's category are stored and go no further, so they are absent from the
    // test output. Messages of other categories pass on to the handler that was installed before.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        // The category is a C string that may be null; wrapping it in QByteArray compares its text
        // and not its address.
        if (s_instance && context.category && QByteArray(context.category) == "pizarra.feed") {
            QMutexLocker lock(&s_instance->m_mutex);
            s_instance->m_lines << text;
            return;
        }
        // The previous handler is unknown until the install call in the constructor returns, so a
        // message logged by then finds a null pointer here and is skipped.
        if (s_instance && s_instance->m_previous)
            s_instance->m_previous(type, context, text);
    }

    // Qt takes a plain function pointer as handler, with no room for an object, so the object has
    // to be reachable through a static.
    static inline FeedLog* s_instance = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// Plain string literals: moc reads raw strings as ordinary ones, and a "//" inside one would
// look like a comment to it.
const char* kDocument =
    "{\"publicidad\": [\"https://img.example/a.png\", \"https://img.example/b.png\"],"
    "\"animalitos\": {\"Lotto Activo\": [\"12r-DELFIN 08:00 AM\", \"x\"], \"La Granjita\": []},"
    "\"loteria\": [{\"TRIPLE CARACAS\": {\"Horario\": [\"1:00 PM\"], \"A\": [\"123\"], "
    "\"B\": [\"456\"]}}],"
    "\"otro\": 1}";

// A document whose only advertising image is named image.
ScriptedAnswer adDocument(const QByteArray& image) {
    // The empty animalitos object is a usable part for that board, so the document is accepted and
    // the image name alone tells two of them apart.
    return ScriptedAnswer::json("{\"publicidad\":[\"https://img.example/" + image +
                                "\"],\"animalitos\":{}}");
}

// The first advertising URL of a delivered publicidad.
QString firstAd(const std::optional<Json>& publicidad) {
    // Missing or empty lists and entries that are no text give a marker, so a comparison fails
    // with a readable value where at() or get() could throw.
    if (!publicidad || publicidad->empty() || !publicidad->at(0).is_string())
        return QStringLiteral("<none>");
    return QString::fromStdString(publicidad->at(0).get<std::string>());
}

} // namespace

// The feeds are locals of the test functions and borrow the client by reference, so a feed goes
// before cleanup() destroys the client.
class TestResultsFeed : public QObject {
    Q_OBJECT

    // A client per test, as a launch has: its kept-alive connections end with the test.
    std::unique_ptr<pizarra::HttpClient> m_http;
    // Tests that need a short deadline overwrite this; cleanup() puts the defaults back so that
    // the next row does not inherit it.
    Periods m_periods;

private:
    std::unique_ptr<ScriptedServer> m_server;

    // Every partsReceived of feed, in order.
    std::shared_ptr<std::vector<DocumentParts>> collect(ResultsFeed& feed) {
        // Shared between the caller and the connected lambda, so the vector stays valid for
        // whichever of them lasts longer. Connect before calling fetchData(), or a delivery could
        // be missed.
        auto received = std::make_shared<std::vector<DocumentParts>>();
        connect(&feed, &ResultsFeed::partsReceived, this,
                [received](const DocumentParts& parts) { received->push_back(parts); });
        return received;
    }

private slots:
    // Messages turned off by the filter rules do not reach a message handler, so the feed's debug
    // lines must be on for FeedLog to see them.
    void initTestCase() { QLoggingCategory::setFilterRules("pizarra.feed.debug=true"); }

    // Qt Test calls this before each data row, not just once per function, so request counts start
    // from zero in every row.
    void init() {
        m_http = std::make_unique<pizarra::HttpClient>();
        m_server = std::make_unique<ScriptedServer>();
        QVERIFY(m_server->start());
    }

    // The client goes first, so its connections close while the server still exists. Resetting the
    // server is harmless for tests that have already shut it down, since the pointer is then null.
    void cleanup() {
        m_http.reset();
        m_server.reset();
        m_periods = Periods{};
    }

    void requestIsAPlainGet() {
        m_server->script("/resultados/", ScriptedAnswer::json(kDocument));
        ResultsFeed feed(*m_http, m_server->baseUrl(), BoardKind::Animalitos,
                         m_periods.fetchDeadlineMs);
        auto received = collect(feed);
        feed.fetchData();
        QTRY_COMPARE(received->size(), 1u);
        const auto requests = m_server->seenRequests();
        // One fetch must cause exactly one request, with no retry or second lookup.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].target, QByteArray("/resultados/"));
        QVERIFY(requests[0].body.isEmpty());
        QVERIFY(!requests[0].hasHeader("Content-Type"));
        QVERIFY(!requests[0].hasHeader("Cookie"));
        QVERIFY(!requests[0].hasHeader("Authorization"));
    }

    void boardTakesItsOwnPart_data() {
        QTest::addColumn<BoardKind>("kind");
        QTest::addColumn<QString>("part");
        // The expected text is compact, as dump() writes it without indentation, while the source
        // document has spaces. Lotto Activo stands before La Granjita as in the source; sorted
        // keys would swap them and fail the comparison.
        QTest::newRow("animalitos") << BoardKind::Animalitos
                                    << R"({"Lotto Activo":["12r-DELFIN 08:00 AM","x"],)"
                                       R"("La Granjita":[]})";
        QTest::newRow("loteria") << BoardKind::Loteria
                                 << R"([{"TRIPLE CARACAS":{"Horario":["1:00 PM"],)"
                                    R"("A":["123"],"B":["456"]}}])";
    }
    void boardTakesItsOwnPart() {
        QFETCH(BoardKind, kind);
        QFETCH(QString, part);
        m_server->script("/resultados/", ScriptedAnswer::json(kDocument));
        ResultsFeed feed(*m_http, m_server->baseUrl(), kind, m_periods.fetchDeadlineMs);
        auto received = collect(feed);
        feed.fetchData();
        QTRY_COMPARE(received->size(), 1u);
        const DocumentParts& parts = received->front();
        QVERIFY(parts.error.isEmpty());
        // Both parts are optionals and are dereferenced below, so their presence has to be settled
        // first.
        QVERIFY(parts.publicidad && parts.boardPart);
        QCOMPARE(QString::fromStdString(parts.publicidad->dump()),
                 QString("[\"https://img.example/a.png\",\"https://img.example/b.png\"]"));
        // Member order as in the document.
        QCOMPARE(QString::fromStdString(parts.boardPart->dump()), part);
    }

    void onlyStatus200IsTaken_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("304") << 304;
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
        // Success codes are no exception: 201 comes with a perfectly readable document and is
        // still not taken.
        QTest::newRow("201") << 201;
    }
    void onlyStatus200IsTaken() {
        QFETCH(int, status);
        // HTTP allows no body in a 304 answer, so that row sends none; the others send a good
        // document to show that the status alone rules it out.
        ScriptedAnswer answer = ScriptedAnswer::json(status == 304 ? "" : kDocument, status);
        m_server->script("/resultados/", answer);
        FeedLog log;
        ResultsFeed feed(*m_http, m_server->baseUrl(), BoardKind::Animalitos,
                         m_periods.fetchDeadlineMs);
        auto received = collect(feed);
        feed.fetchData();
        // Nothing is delivered here, so this log line is the sign that the fetch is over. Checking
        // the empty list earlier would pass simply because the answer had not arrived yet.
        QTRY_VERIFY(log.contains(QStringLiteral("answered with status %1").arg(status)));
        QCOMPARE(received->size(), 0u);
        // A complaint about the body would mean that the feed had tried to parse it in spite of
        // the status.
        QVERIFY(!log.contains("unreadable"));
    }

    void charsets_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("firstName"); // empty: unreadable, nothing delivered
        // The first letter is what separates the charsets: Ñ is the two bytes C3 91 in UTF-8 and
        // the single byte D1 in Latin-1.
        const QString napa = QStringLiteral("ÑAPA GANA");
        // Puts the name in as the key of the first loteria entry, where charsets() reads it back.
        // It takes raw bytes so that each row chooses its own encoding.
        const auto document = [](const QByteArray& name) {
            return "{\"publicidad\":[],\"loteria\":[{\"" + name +
                   "\":{\"X\":[\"1\"],\"Horario\":[\"1:00 PM\"]}}]}";
        };
        QTest::newRow("utf-8 named")
            << QByteArray("application/json; charset=utf-8") << document(napa.toUtf8()) << napa;
        // Without a charset the two UTF-8 bytes of Ñ must come out as two separate Latin-1
        // characters. The feed is expected not to guess, even though the bytes would be valid
        // UTF-8.
        QTest::newRow("utf-8 without charset is read as latin-1")
            << QByteArray("application/json") << document(napa.toUtf8())
            << QString::fromLatin1(napa.toUtf8());
        QTest::newRow("latin-1 named") << QByteArray("application/json; charset=iso-8859-1")
                                       << document(napa.toLatin1()) << napa;
        QTest::newRow("latin-1 by default") << QByteArray() << document(napa.toLatin1()) << napa;
        QTest::newRow("us-ascii") << QByteArray("application/json; charset=US-ASCII")
                                  << document("TRIPLE ZULIA") << "TRIPLE ZULIA";
        // D1 lies outside the seven-bit range, so the document must be refused and not patched up
        // with a replacement character.
        QTest::newRow("us-ascii with 8-bit bytes")
            << QByteArray("application/json; charset=us-ascii") << document(napa.toLatin1())
            << QString();
        // In UTF-8, D1 opens a two-byte sequence, but the A after it is no continuation byte, so
        // decoding has to fail.
        QTest::newRow("utf-8 with invalid bytes") << QByteArray("application/json; charset=utf-8")
                                                  << document(napa.toLatin1()) << QString();
    }
    void charsets() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, firstName);
        m_server->script("/resultados/", ScriptedAnswer::bytes(body, contentType));
        FeedLog log;
        ResultsFeed feed(*m_http, m_server->baseUrl(), BoardKind::Loteria,
                         m_periods.fetchDeadlineMs);
        auto received = collect(feed);
        feed.fetchData();
        // For the rows that expect a refusal, the log message marks the end of the fetch; the
        // empty list means something only after it.
        if (firstName.isEmpty()) {
            QTRY_VERIFY(log.contains("unreadable"));
            QCOMPARE(received->size(), 0u);
            return;
        }
        QTRY_COMPARE(received->size(), 1u);
        const DocumentParts& parts = received->front();
        QVERIFY(parts.boardPart);
        // Reads the key of the first member of the first list entry, the place where document()
        // put the name.
        QCOMPARE(QString::fromStdString(parts.boardPart->at(0).begin().key()), firstName);
    }

    void unreadableBodies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("<html></html>");
        QTest::newRow("empty") << QByteArray();
        // This row and the next are valid JSON, but their top level is no object, which counts as
        // unreadable just like a syntax error.
        QTest::newRow("a list") << QByteArray(R"([{"publicidad":[]}])");
        QTest::newRow("a text") << QByteArray(R"("publicidad")");
        QTest::newRow("cut short") << QByteArray("{\"publicidad\":[");
    }
    void unreadableBodies() {
        QFETCH(QByteArray, body);
        m_server->script("/resultados/", ScriptedAnswer::bytes(body, "application/json"));
        FeedLog log;
        ResultsFeed feed(*m_http, m_server->baseUrl(), BoardKind::Animalitos,
                         m_periods.fetchDeadlineMs);
        auto received = collect(feed);
        feed.fetchData();
        QTRY_VERIFY(log.contains("unreadable"));
        QCOMPARE(received->size(), 0u);
    }

    // What a readable document gives the board: publicidad first, then its own part.
    void documentShapes_data() {
        QTest::addColumn<BoardKind>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasPublicidad");
        QTest::addColumn<bool>("hasBoardPart");
        const auto A = BoardKind::Animalitos;
        const auto L = BoardKind::Loteria;
        QTest::newRow("empty object") << A << QByteArray("{}") << false << false;
        // The animalitos part is good here and is still withheld: without a usable publicidad the
        // board gets neither part. The null, object and text rows that follow expect the same.
        QTest::newRow("publicidad missing")
            << A << QByteArray(R"({"animalitos":{}})") << false << false;
        QTest::newRow("publicidad null")
            << A << QByteArray(R"({"publicidad":null,"animalitos":{}})") << false << false;
        QTest::newRow("publicidad an object")
            << L << QByteArray(R"({"publicidad":{},"loteria":[]})") << false << false;
        QTest::newRow("publicidad a text")
            << L << QByteArray(R"({"publicidad":"a.png","loteria":[]})") << false << false;
        // Empty is not the same as missing: an empty list and an empty object are both usable and
        // are delivered.
        QTest::newRow("both empty")
            << A << QByteArray(R"({"publicidad":[],"animalitos":{}})") << true << true;
        // From here on publicidad is good and the board's part is not, so the advertising is
        // delivered by itself together with an error.
        QTest::newRow("animalitos missing")
            << A << QByteArray(R"({"publicidad":[]})") << true << false;
        QTest::newRow("animalitos null")
            << A << QByteArray(R"({"publicidad":[],"animalitos":null})") << true << false;
        QTest::newRow("animalitos a list")
            << A << QByteArray(R"({"publicidad":[],"animalitos":[]})") << true << false;
        // The animalitos part in this document is no substitute: a loteria board looks for its own
        // key.
        QTest::newRow("loteria missing")
            << L << QByteArray(R"({"publicidad":[],"animalitos":{}})") << true << false;
        QTest::newRow("loteria an object")
            << L << QByteArray(R"({"publicidad":[],"loteria":{}})") << true << false;
        QTest::newRow("loteria a number")
            << L << QByteArray(R"({"publicidad":[],"loteria":3})") << true << false;
    }
    void documentShapes() {
        QFETCH(BoardKind, kind);
        QFETCH(QByteArray, body);
        QFETCH(bool, hasPublicidad);
        QFETCH(bool, hasBoardPart);
        m_server->script("/resultados/", ScriptedAnswer::bytes(body, "application/json"));
        FeedLog log;
        ResultsFeed feed(*m_http, m_server->baseUrl(), kind, m_periods.fetchDeadlineMs);
        auto received = collect(feed);
        feed.fetchData();
        // Even a document with nothing usable, such as {}, leads to one delivery, which carries
        // the error. Bodies that are unreadable as a whole deliver nothing.
        QTRY_COMPARE(received->size(), 1u);
        const DocumentParts& parts = received->front();
        QCOMPARE(parts.publicidad.has_value(), hasPublicidad);
        QCOMPARE(parts.boardPart.has_value(), hasBoardPart);
        // The error is empty exactly when the board part is there. With {"publicidad":[]} on an
        // animalitos board, publicidad is set, the board part is not, and the error has text.
        QCOMPARE(parts.error.isEmpty(), hasBoardPart);
        // Every string contains the empty one, so the log is searched only when there is an error
        // to find.
        if (!parts.error.isEmpty())
            QVERIFY(log.contains(parts.error));
        if (hasPublicidad)
            QCOMPARE(QString::fromStdString(parts.publicidad->dump()), QString("[]"));
    }

    void answerAfterTheFeedIsGoneIsDropped() {
        ScriptedAnswer held = ScriptedAnswer::json(kDocument);
        // A held answer lets the request arrive but keeps the response back until releaseHeld().
        held.held = true;
        m_server->script("/resultados/", held);
        int delivered = 0;
        {
            ResultsFeed feed(*m_http, m_server->baseUrl(), BoardKind::Animalitos,
                             m_periods.fetchDeadlineMs);
            connect(&feed, &ResultsFeed::partsReceived, this, [&delivered] { ++delivered; });
            feed.fetchData();
            // The request must have reached the server before the scope ends; otherwise the feed
            // would be destroyed with no fetch under way. The client lives on and could still
            // receive the answer.
            QTRY_COMPARE(m_server->requestCount(), 1);
        }
        m_server->releaseHeld();
        QTRY_COMPARE(m_server->answeredCount(), 1);
        // answeredCount() speaks for the server's side, so pending events get a turn here to let a
        // wrong delivery show itself.
        QCoreApplication::processEvents();
        QCOMPARE(delivered, 0);
    }

    // The board never goes back to older results than those it shows.
    void olderAnswerArrivingLateIsDropped() {
        ScriptedAnswer older = adDocument("old.png");
        older.held = true;
        const ScriptedAnswer newer = adDocument("new.png");
        // The answers go out in the order in which requests arrive: the first request gets the
        // held one, the second the newer one.
        m_server->scriptSequence("/resultados/", {older, newer});
        FeedLog log;
        ResultsFeed feed(*m_http, m_server->baseUrl(), BoardKind::Animalitos,
                         m_periods.fetchDeadlineMs);
        auto received = collect(feed);

        feed.fetchData();
        QTRY_COMPARE(m_server->requestCount(), 1); // the first fetch holds the older answer
        feed.fetchData();
        QTRY_COMPARE(received->size(), 1u);
        QCOMPARE(firstAd(received->back().publicidad), QString("https://img.example/new.png"));

        m_server->releaseHeld();
        // Ends on either result, the log line of the drop or a wrong second delivery. A failure
        // thus shows at once in the next check and need not wait for the timeout.
        QTRY_VERIFY(log.contains("dropped") || received->size() > 1);
        QCOMPARE(received->size(), 1u);
        QCOMPARE(firstAd(received->back().publicidad), QString("https://img.example/new.png"));
    }

    // Counterpart of the late answer: each fetch is finished before the next begins, so the rule
    // against older results must not drop anything.
    void answersInOrderAreAllDelivered() {
        const ScriptedAnswer first = adDocument("1.png");
        const ScriptedAnswer second = adDocument("2.png");
        m_server->scriptSequence("/resultados/", {first, second});
        ResultsFeed feed(*m_http, m_server->baseUrl(), BoardKind::Animalitos,
                         m_periods.fetchDeadlineMs);
        auto received = collect(feed);
        feed.fetchData();
        QTRY_COMPARE(received->size(), 1u);
        feed.fetchData();
        QTRY_COMPARE(received->size(), 2u);
        QCOMPARE(firstAd(received->at(1).publicidad), QString("https://img.example/2.png"));
    }

    // A newer fetch whose document was refused whole does not hide an older good one.
    void refusedNewerAnswerDoesNotBlockOlder() {
        ScriptedAnswer older = adDocument("old.png");
        older.held = true;
        // The second answer is readable but has neither part. It still reaches the board as an
        // error, which is why one delivery is expected before the held answer is released.
        m_server->scriptSequence("/resultados/", {older, ScriptedAnswer::json("{}")});
        FeedLog log;
        ResultsFeed feed(*m_http, m_server->baseUrl(), BoardKind::Animalitos,
                         m_periods.fetchDeadlineMs);
        auto received = collect(feed);
        feed.fetchData();
        QTRY_COMPARE(m_server->requestCount(), 1);
        feed.fetchData();
        QTRY_COMPARE(received->size(), 1u);
        QVERIFY(!received->back().publicidad);
        m_server->releaseHeld();
        // The refused fetch must not count as the newest one shown. If it did, the older answer
        // would be dropped as late and the count would stay at one.
        QTRY_COMPARE(received->size(), 2u);
        QCOMPARE(firstAd(received->back().publicidad), QString("https://img.example/old.png"));
    }

    void hangingServiceHitsTheDeadline() {
        // Scaled down so that the deadline passes within the default five seconds of QTRY_VERIFY.
        // Neither the server nor the test releases the held answer.
        m_periods = Periods{}.scaledDown(100);
        // A fetch has to be given up before the next refresh is due, and scaling must keep that
        // order.
        QVERIFY(m_periods.fetchDeadlineMs < m_periods.refreshMs);
        ScriptedAnswer silent = ScriptedAnswer::json(kDocument);
        silent.held = true;
        m_server->script("/resultados/", silent);
        FeedLog log;
        ResultsFeed feed(*m_http, m_server->baseUrl(), BoardKind::Animalitos,
                         m_periods.fetchDeadlineMs);
        auto received = collect(feed);
        feed.fetchData();
        QTRY_VERIFY(log.contains("got no answer: deadline"));
        QCOMPARE(received->size(), 0u);
    }

    // The raw bytes of a body that could not be inflated never reach the board as a document.
    void undecodableBodyIsNoDocument() {
        // The document inside was good before its compressed form was damaged, so a refusal can
        // come only from the decoding.
        m_server->script("/resultados/",
                         pizarra::test::encodedAnswer(
                             pizarra::test::corrupted(pizarra::test::gzip(kDocument)), "gzip"));
        ResultsFeed feed(*m_http, m_server->baseUrl(), BoardKind::Animalitos,
                         m_periods.fetchDeadlineMs);
        auto received = collect(feed);
        FeedLog log;
        feed.fetchData();
        QTRY_VERIFY(log.contains("got no answer: undecodable body"));
        // Had the compressed bytes been passed on as a document, parsing them would have left this
        // message.
        QVERIFY(!log.contains("unreadable"));
        QCOMPARE(received->size(), 0u);
    }

    void noServiceListening() {
        // The address is read while the server still exists. Destroying the server then leaves a
        // URL on which nobody listens.
        const QUrl base = m_server->baseUrl();
        m_server.reset();
        FeedLog log;
        ResultsFeed feed(*m_http, base, BoardKind::Loteria, m_periods.fetchDeadlineMs);
        auto received = collect(feed);
        feed.fetchData();
        QTRY_VERIFY(log.contains("got no answer"));
        QCOMPARE(received->size(), 0u);
    }

    // Every fetch is reported once with its outcome, whatever the board makes of it.
    void eachFetchIsReported_data() {
        QTest::addColumn<QString>("serve"); // what the service does
        // Kept as int so that the enum needs no registration with Qt's meta-type system to serve
        // as a test column.
        QTest::addColumn<int>("outcome");   // pizarra::FetchOutcome
        QTest::addColumn<int>("status");
        using O = pizarra::FetchOutcome;
        QTest::newRow("fresh") << "document" << int(O::Fresh) << 200;
        QTest::newRow("another status") << "503" << int(O::Status) << 503;
        QTest::newRow("not JSON") << "garbage" << int(O::Unreadable) << 200;
        // The publicidad in this document is fine, yet the report says Unreadable: one good part
        // is not enough for Fresh.
        QTest::newRow("no usable board part") << "wrong part" << int(O::Unreadable) << 200;
        // From this row on the expected status is 0. An undecodable body is reported that way even
        // though the server did send a status line.
        QTest::newRow("undecodable body") << "corrupt gzip" << int(O::Undecodable) << 0;
        QTest::newRow("deadline") << "hold" << int(O::Deadline) << 0;
        QTest::newRow("nobody listening") << "closed" << int(O::ConnectionRefused) << 0;
    }
    void eachFetchIsReported() {
        QFETCH(QString, serve);
        QFETCH(int, outcome);
        QFETCH(int, status);
        // Applied to all rows, though it is the held answer that needs it: its deadline has to
        // pass while the test is still waiting.
        m_periods = Periods{}.scaledDown(100);
        // Copied before the branches, because the last one destroys the server and the feed still
        // needs its address.
        QUrl base = m_server->baseUrl();
        if (serve == u"document") {
            m_server->script("/resultados/", ScriptedAnswer::json(kDocument));
        } else if (serve == u"503") {
            m_server->script("/resultados/", ScriptedAnswer::json(kDocument, 503));
        } else if (serve == u"garbage") {
            m_server->script("/resultados/", ScriptedAnswer::json("{not json"));
        } else if (serve == u"wrong part") {
            m_server->script("/resultados/",
                             ScriptedAnswer::json("{\"publicidad\":[],\"animalitos\":5}"));
        } else if (serve == u"corrupt gzip") {
            m_server->script("/resultados/",
                             pizarra::test::encodedAnswer(
                                 pizarra::test::corrupted(pizarra::test::gzip(kDocument)), "gzip"));
        } else if (serve == u"hold") {
            ScriptedAnswer silent = ScriptedAnswer::json(kDocument);
            silent.held = true;
            m_server->script("/resultados/", silent);
        } else {
            // Taken for "closed", and for any other name without a branch above: the server goes
            // away and the connection is refused.
            m_server.reset();
        }
        ResultsFeed feed(*m_http, base, BoardKind::Animalitos, m_periods.fetchDeadlineMs);
        std::vector<pizarra::FetchReport> reports;
        // Connected before the fetch starts. Unlike partsReceived, this signal is expected for
        // failures as well, so the test can wait on it without a FeedLog.
        connect(&feed, &ResultsFeed::fetchSettled, this,
                [&reports](const pizarra::FetchReport& r) { reports.push_back(r); });
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        feed.fetchData();
        // Waits for the first report and compares the exact number, so two reports arriving
        // together would fail.
        QTRY_COMPARE(reports.size(), 1);
        QCOMPARE(int(reports[0].outcome), outcome);
        QCOMPARE(reports[0].status, status);
        // Both values come from the same wall clock in milliseconds since the epoch, so the finish
        // cannot lie before the start noted above.
        QVERIFY(reports[0].finishedAtMs >= before);
        QVERIFY(reports[0].durationSeconds >= 0);
    }
};

// Runs the tests under a QCoreApplication, which supplies the event loop that network and signals
// need without asking for a display.
QTEST_GUILESS_MAIN(TestResultsFeed)
#include "tst_results_feed.moc"
