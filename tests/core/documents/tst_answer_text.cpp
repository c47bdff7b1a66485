/*
 * Covers the way from an answer's raw bytes to a JSON value. decodeAnswerBody turns bytes into
 * text by the charset of the content type, parseJsonGuarded parses text within the size, depth and
 * member limits, and readJsonObjectAnswer goes from bytes to value and accepts just an object at
 * the top. Failures come back as an empty optional or an error text, not as exceptions. The cases
 * sit on both sides of each limit, so a change to a default or to the way something is counted
 * shows up here.
 */
#include "answer_text.h"

#include <QtTest>

#include <string>

using namespace pizarra;

namespace {

// Ñ takes two bytes in UTF-8, so these nine characters fill ten bytes. Reading them with the wrong
// charset gives a visibly different text.
const QByteArray kNapaUtf8 = QStringLiteral("ÑAPA GANA").toUtf8();

// A document shaped like a day of results, well over 200 KB.
std::string realisticDocument() {
    Json doc = Json::object();
    doc["publicidad"] = Json::array({"https://ads.example/1.png", "https://ads.example/2.png"});
    Json animalitos = Json::object();
    for (int lottery = 0; lottery < 100; ++lottery) {
        Json rows = Json::array();
        // Draw 40, for example, gives "3r-CABALLO 12:00 AM": 40 % 37 = 3 and 8 + 40 % 12 = 12.
        for (int draw = 0; draw < 60; ++draw)
            rows.push_back(std::to_string(draw % 37) + "r-CABALLO " +
                           std::to_string(8 + draw % 12) + ":00 AM");
        // Closes each list with a row of another shape, with two dashes and no leading number.
        rows.push_back("x-y-07:00 PM");
        animalitos["Lotería número " + std::to_string(lottery)] = rows;
    }
    doc["animalitos"] = animalitos;
    Json loteria = Json::array();
    for (int pair = 0; pair < 100; ++pair) {
        Json element = Json::object();
        for (const char* name : {"TRIPLE CARACAS ", "TRIPLE ZODIACAL CARACAS "}) {
            Json table = Json::object();
            Json horario = Json::array(), a = Json::array(), b = Json::array();
            for (int draw = 0; draw < 24; ++draw) {
                horario.push_back(std::to_string(1 + draw) + ":00 PM");
                // Stored as numbers while the neighbouring columns hold strings, so the document
                // mixes both kinds.
                a.push_back(draw * 7 % 1000);
                b.push_back("ARI");
            }
            table["Horario"] = horario;
            table["A"] = a;
            table["B"] = b;
            element[name + std::to_string(pair)] = table;
        }
        loteria.push_back(element);
    }
    doc["loteria"] = loteria;
    return doc.dump();
}

} // namespace

class TstAnswerText : public QObject {
    Q_OBJECT
private slots:
    void decode_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("text");

        const QString napa = QStringLiteral("ÑAPA GANA");
        // The expected result wherever the charset falls back to Latin-1: each byte becomes one
        // character, so there are ten instead of nine.
        const QString napaAsLatin1 = QString::fromLatin1(kNapaUtf8);
        const QByteArray napaLatin1 = napa.toLatin1();

        QTest::newRow("utf-8") << kNapaUtf8 << QByteArray("application/json; charset=utf-8") << true
                               << napa;
        QTest::newRow("UTF-8 upper case")
            << kNapaUtf8 << QByteArray("application/json; charset=UTF-8") << true << napa;
        QTest::newRow("quoted") << kNapaUtf8 << QByteArray("application/json;charset=\"utf-8\"")
                                << true << napa;
        QTest::newRow("utf8") << kNapaUtf8 << QByteArray("application/json; charset=utf8") << true
                              << napa;
        QTest::newRow("blanks and other params")
            << kNapaUtf8 << QByteArray("application/json; q=1 ; Charset = Utf-8 ") << true << napa;
        QTest::newRow("no charset: Latin-1")
            << kNapaUtf8 << QByteArray("application/json") << true << napaAsLatin1;
        QTest::newRow("no content type: Latin-1")
            << kNapaUtf8 << QByteArray() << true << napaAsLatin1;
        QTest::newRow("unknown charset: Latin-1")
            << kNapaUtf8 << QByteArray("application/json; charset=klingon") << true << napaAsLatin1;
        QTest::newRow("charset without value: Latin-1")
            << kNapaUtf8 << QByteArray("application/json; charset=") << true << napaAsLatin1;
        // The whole value stands where the media type belongs. Parameters begin after the first
        // semicolon, so no charset is named and the fallback applies.
        QTest::newRow("charset in media type is not a parameter")
            << kNapaUtf8 << QByteArray("charset=utf-8") << true << napaAsLatin1;
        // The body holds 0xD1 followed by 'A', which is not valid UTF-8, so an alias mistaken for
        // UTF-8 would be refused.
        for (const char* name : {"iso-8859-1", "ISO-8859-1", "latin1", "latin-1", "l1",
                                 "iso_8859-1", "cp819", "IBM819"})
            QTest::addRow("Latin-1 named %s", name)
                << napaLatin1 << QByteArray("text/plain; charset=") + name << true << napa;
        QTest::newRow("us-ascii") << QByteArray("{\"a\":1}")
                                  << QByteArray("application/json; charset=us-ascii") << true
                                  << QStringLiteral("{\"a\":1}");
        QTest::newRow("ASCII") << QByteArray("abc") << QByteArray("text/plain; charset=ASCII")
                               << true << QStringLiteral("abc");
        // A recognised charset is held to its range: 0xD1 is above 127, so the body is refused.
        // Falling back to Latin-1 is kept for charsets that are absent or unknown.
        QTest::newRow("us-ascii with a high byte")
            << napaLatin1 << QByteArray("text/plain; charset=us-ascii") << false << QString();
        QTest::newRow("ANSI_X3.4-1968 with a high byte")
            << QByteArray("a\x80") << QByteArray("text/plain; charset=ANSI_X3.4-1968") << false
            << QString();
        QTest::newRow("utf-8: Latin-1 bytes are invalid")
            << napaLatin1 << QByteArray("application/json; charset=utf-8") << false << QString();
        // The hex escape ends at z because z is not a hex digit. A letter from a to f in its place
        // would become part of the escape.
        QTest::newRow("utf-8: lone continuation byte")
            << QByteArray("a\x80z") << QByteArray("text/plain; charset=utf-8") << false
            << QString();
        QTest::newRow("utf-8: truncated sequence")
            << QByteArray("a\xC3") << QByteArray("text/plain; charset=utf-8") << false << QString();
        // 0xC0 carries the bits 00000 and 0xAF the bits 101111, together 0x2F, the slash. UTF-8
        // demands the shortest form, so the two-byte spelling must be refused.
        QTest::newRow("utf-8: overlong slash")
            << QByteArray("\xC0\xAF") << QByteArray("text/plain; charset=utf-8") << false
            << QString();
        // These three bytes work out to 0xD000 + 0x800 = U+D800, a surrogate, which UTF-8 may not
        // encode.
        QTest::newRow("utf-8: encoded surrogate")
            << QByteArray("\xED\xA0\x80") << QByteArray("text/plain; charset=utf-8") << false
            << QString();
        QTest::newRow("utf-8: 0xFF")
            << QByteArray("\xFF") << QByteArray("text/plain; charset=utf-8") << false << QString();
        // Readable, with an empty text: the optional holds a value, unlike after a failed
        // decoding.
        QTest::newRow("utf-8: empty body")
            << QByteArray() << QByteArray("text/plain; charset=utf-8") << true << QString();
    }
    void decode() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, readable);
        QFETCH(QString, text);
        const std::optional<QString> decoded = decodeAnswerBody(body, contentType);
        QCOMPARE(decoded.has_value(), readable);
        // An unreadable body leaves the optional empty, so dereferencing it would be undefined.
        // The text column of those rows is not compared.
        if (readable)
            QCOMPARE(*decoded, text);
    }

    void latin1AcceptsEveryByte() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        // With no charset the bytes are read as Latin-1, where every byte stands for the code
        // point of the same number. The zero byte comes first, so the size check also shows that
        // it does not end the text.
        const std::optional<QString> text = decodeAnswerBody(all, "application/json");
        QVERIFY(text);
        QCOMPARE(text->size(), 256);
        for (int b = 0; b < 256; ++b)
            QCOMPARE(text->at(b).unicode(), char16_t(b));
    }

    void napaGanaSurvivesOnlyAsUtf8() {
        const QByteArray body = "{\"" + kNapaUtf8 + "\":1}";
        const JsonAnswer utf8 = readJsonObjectAnswer(body, "application/json; charset=utf-8");
        const JsonAnswer latin1 = readJsonObjectAnswer(body, "application/json");
        // Both readings are valid JSON, since the misread characters are allowed inside a string.
        // A wrong charset thus raises no error, and only the key's text gives it away.
        QVERIFY(utf8.value && latin1.value);
        QCOMPARE(toQString(utf8.value->begin().key()), QStringLiteral("ÑAPA GANA"));
        QVERIFY(toQString(latin1.value->begin().key()) != QStringLiteral("ÑAPA GANA"));
    }

    // The keys z, a, m are deliberately out of alphabetical order: a container that sorts them
    // would give a, m, z. The nested object is checked too, where y must stay before b.
    void memberOrderKept() {
        const JsonAnswer answer =
            parseJsonGuarded(QStringLiteral(R"({"z":1,"a":{"y":2,"b":3},"m":[]})"));
        QVERIFY2(answer.value, qPrintable(answer.error));
        QStringList keys;
        for (auto it = answer.value->begin(); it != answer.value->end(); ++it)
            keys << toQString(it.key());
        QCOMPARE(keys, QStringList({"z", "a", "m"}));
        QCOMPARE(toQString(answer.value->at("a").begin().key()), QStringLiteral("y"));
    }

    // The second "a" replaces the value 1 with 3 but keeps the first one's place, so two members
    // remain and "a" still comes first.
    void repeatedKeyLastWinsInPlace() {
        const JsonAnswer answer = parseJsonGuarded(QStringLiteral(R"({"a":1,"b":2,"a":3})"));
        QVERIFY(answer.value);
        QCOMPARE(answer.value->size(), std::size_t(2));
        QCOMPARE(answer.value->begin().key(), std::string("a"));
        QCOMPARE(answer.value->at("a").get<int>(), 3);
    }

    void refused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<int>("maxDepth");
        QTest::addColumn<int>("maxMembers");
        QTest::addColumn<bool>("accepted");

        // Rows that do not test a given limit use its default, so they follow along when the
        // defaults change.
        const JsonLimits d;
        const int bytes = int(d.maxBytes), depth = d.maxDepth, members = int(d.maxMembers);
        auto nested = [](int levels, const char* open, const char* close) {
            return QString::fromLatin1(open).repeated(levels) +
                   QString::fromLatin1(close).repeated(levels);
        };
        // Both markers are replaced by the same number: object(2) gives {"k0":0,"k1":1}. The names
        // must differ, because repeated keys would merge into one member.
        auto object = [](int count) {
            QStringList items;
            for (int i = 0; i < count; ++i)
                items << QStringLiteral("\"k%1\":%1").arg(i);
            return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
        };
        // The last element is written separately to avoid a trailing comma: array(3) gives
        // [0,0,0]. The count must be at least 1.
        auto array = [](int count) {
            return QLatin1Char('[') + QStringLiteral("0,").repeated(count - 1) +
                   QStringLiteral("0]");
        };

        QTest::newRow("100000 unclosed [")
            << QStringLiteral("[").repeated(100000) << bytes << depth << members << false;
        // Well-formed JSON, unlike the row above, so only a limit can refuse it. Without one, a
        // recursive parser could exhaust the stack.
        QTest::newRow("100000 balanced []")
            << nested(100000, "[", "]") << bytes << depth << members << false;
        QTest::newRow("100000 nested objects")
            << QStringLiteral("{\"a\":").repeated(100000) + QStringLiteral("1") +
                   QStringLiteral("}").repeated(100000)
            << bytes << depth << members << false;
        // The outermost bracket counts as level one, so eight nested arrays just fit a limit of 8
        // and nine do not.
        QTest::newRow("depth at the limit") << nested(8, "[", "]") << bytes << 8 << members << true;
        QTest::newRow("depth over the limit")
            << nested(9, "[", "]") << bytes << 8 << members << false;
        QTest::newRow("members at the limit")
            << object(members) << bytes << depth << members << true;
        QTest::newRow("huge object") << object(members + 1) << bytes << depth << members << false;
        QTest::newRow("huge array") << array(members + 1) << bytes << depth << members << false;
        // Brackets and quotes add 4 bytes: 96 + 4 = 100 just fits, while the 97 of the next row
        // make 101.
        QTest::newRow("size at the limit")
            << QStringLiteral("[\"%1\"]").arg(QString(96, 'x')) << 100 << depth << members << true;
        QTest::newRow("size over the limit")
            << QStringLiteral("[\"%1\"]").arg(QString(97, 'x')) << 100 << depth << members << false;
        // Only 64 characters, but each Ñ takes two bytes in UTF-8: 60 * 2 + 4 = 124, over 100. The
        // limit therefore counts bytes, not characters.
        QTest::newRow("multi-byte text over the limit")
            << QStringLiteral("[\"%1\"]").arg(QString(60, QChar(0xD1))) << 100 << depth << members
            << false;
        QTest::newRow("empty text") << QString() << bytes << depth << members << false;
        QTest::newRow("not JSON") << QStringLiteral("<html>") << bytes << depth << members << false;
        QTest::newRow("trailing text")
            << QStringLiteral("{} x") << bytes << depth << members << false;
        QTest::newRow("unfinished")
            << QStringLiteral("{\"a\":[1,2") << bytes << depth << members << false;
        // Beyond the range of a double. The text is refused instead of being read as infinity.
        QTest::newRow("number too large")
            << QStringLiteral("[1e999]") << bytes << depth << members << false;
        QTest::newRow("lone surrogate escape")
            << QStringLiteral("[\"\\ud800\"]") << bytes << depth << members << false;
        // Any kind of JSON value will do at this level; readJsonObjectAnswer is the one that
        // insists on an object.
        QTest::newRow("scalar") << QStringLiteral("42") << bytes << depth << members << true;
    }
    void refused() {
        QFETCH(QString, text);
        QFETCH(int, maxBytes);
        QFETCH(int, maxDepth);
        QFETCH(int, maxMembers);
        QFETCH(bool, accepted);
        JsonLimits limits;
        limits.maxBytes = maxBytes;
        limits.maxDepth = maxDepth;
        limits.maxMembers = std::size_t(maxMembers);
        const JsonAnswer answer = parseJsonGuarded(text, limits);
        QCOMPARE(answer.value.has_value(), accepted);
        // An error text is present exactly when the value is missing, so callers may test either
        // one.
        QCOMPARE(answer.error.isEmpty(), accepted);
    }

    void realisticDocumentAccepted() {
        const std::string text = realisticDocument();
        QVERIFY(text.size() > 200 * 1024);
        const JsonAnswer answer = readJsonObjectAnswer(QByteArray::fromStdString(text),
                                                       "application/json; charset=utf-8");
        QVERIFY2(answer.value, qPrintable(answer.error));
        QCOMPARE(*answer.value, Json::parse(text));
        // Comparing the dumped text also catches a changed member order or number format.
        QCOMPARE(answer.value->dump(), text);
    }

    void valuesKept() {
        // The two integers are the largest unsigned and the smallest signed 64-bit values. Passing
        // the first through a double would round it up to 2^64, so integers must stay integers.
        const JsonAnswer answer = parseJsonGuarded(QStringLiteral(
            R"({"u":18446744073709551615,"i":-9223372036854775808,"f":0.1,"s":"Ñ\n","b":false,"n":null})"));
        QVERIFY(answer.value);
        const Json& v = *answer.value;
        QVERIFY(v["u"].is_number_unsigned());
        QCOMPARE(v["u"].get<std::uint64_t>(), std::uint64_t(18446744073709551615ULL));
        QCOMPARE(v["i"].get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
        QCOMPARE(v["f"].get<double>(), 0.1);
        QCOMPARE(toQString(v["s"].get<std::string>()), QStringLiteral("Ñ\n"));
        QVERIFY(v["b"].is_boolean() && !v["b"].get<bool>());
        QVERIFY(v["n"].is_null());
    }

    void objectAnswer_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("accepted");
        const QByteArray utf8 = "application/json; charset=utf-8";
        QTest::newRow("empty object") << QByteArray("{}") << utf8 << true;
        QTest::newRow("array") << QByteArray("[]") << utf8 << false;
        QTest::newRow("string") << QByteArray("\"x\"") << utf8 << false;
        QTest::newRow("null") << QByteArray("null") << utf8 << false;
        QTest::newRow("not JSON") << QByteArray("Bad gateway") << utf8 << false;
        // 0xD1 opens a two-byte sequence in UTF-8, but a quote follows. As Latin-1, in the next
        // row, the same byte is simply Ñ.
        QTest::newRow("invalid UTF-8") << QByteArray("{\"a\":\"\xD1\"}") << utf8 << false;
        QTest::newRow("same bytes as Latin-1")
            << QByteArray("{\"a\":\"\xD1\"}") << QByteArray("application/json") << true;
    }
    void objectAnswer() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, accepted);
        const JsonAnswer answer = readJsonObjectAnswer(body, contentType);
        QCOMPARE(answer.value.has_value(), accepted);
        QCOMPARE(answer.error.isEmpty(), accepted);
        if (accepted)
            QVERIFY(answer.value->is_object());
    }

    void bodyOverTheLimitRefusedBeforeDecoding() {
        JsonLimits limits;
        limits.maxBytes = 10;
        // This body is 11 bytes long and the next one 10, so the pair brackets the limit exactly.
        QVERIFY(!readJsonObjectAnswer("{\"a\":\"123\"}", "application/json", limits).value);
        QVERIFY(readJsonObjectAnswer("{\"a\":\"12\"}", "application/json", limits).value);
    }
};

QTEST_GUILESS_MAIN(TstAnswerText)
#include "tst_answer_text.moc"
