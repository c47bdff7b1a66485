// The results document of the demo service: every shape the boards rely on, the animal names of
// the shipped catalog, and the clock that fills the draws in.

#include "demo_service.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using pizarra::demo::DemoService;
using Json = nlohmann::ordered_json;

namespace {

// Results depend on the date, so the tests share one fixed day.
const QDate kDay(2026, 3, 14);

// get() throws when the value is not a string, which is why the document checks below test
// is_string() first.
QString qs(const Json& j) {
    return QString::fromStdString(j.get<std::string>());
}

// Lotteries with animal names of their own in the catalog. checkDocument() insists on a filled
// entry for each, and checks a lottery outside this list against the names of La Granjita.
const QStringList kPictureTable = {"Lottorey",          "La Granjita",      "Chance Animalitos",
                                   "Jungla Millonaria", "Guacharo Activo",  "Tropigana",
                                   "Selvaplus",         "Fruta Millonaria", "Condor",
                                   "Lotto Activo"};
// These must be present in the document, but their rows may have any content as long as they form
// an array.
const QStringList kHidden = {"Ruleta Royal.", "Jesus millonario"};
const QString kCarousel = QStringLiteral("Carrusel Millonario");

// The pairs of the logo table, as a service sends them.
const QList<std::pair<QString, QString>> kPairs = {
    {"TRIPLE CALIENTE", "SIGNO CALIENTE"}, {"TRIPLE CARACAS", "TRIPLE ZODIACAL CARACAS"},
    {"CHANCE EN LÍNEA", "CHANCE ASTRAL"},  {"TRIPLE TÁCHIRA", "TÁCHIRA ZODIACAL"},
    {"TRIPLE ZAMORANO", "ASTRO ZAMORANO"}, {"TRIPLE ZULIA", "ZODIACO DEL ZULIA"},
    {"SUPER GANA", "ÑAPA GANA"},           {"TRIPLE GANA", "EL TERMINALITO"}};
// In these tables the third column holds a zodiac sign where the others hold digits.
const QStringList kZodiacTables = {"SIGNO CALIENTE", "TRIPLE ZODIACAL CARACAS",
                                   "CHANCE ASTRAL",  "TÁCHIRA ZODIACAL",
                                   "ASTRO ZAMORANO", "ZODIACO DEL ZULIA"};
// These tables have one value column, placed before Horario. The other tables start with Horario
// and have two value columns after it.
const QStringList kSingleColumn = {"EL TERMINALITO", "ÑAPA GANA"};
const QStringList kSigns = {"ARIES", "TAURO",    "GÉMINIS",   "CÁNCER",      "LEO",     "VIRGO",
                            "LIBRA", "ESCORPIO", "SAGITARIO", "CAPRICORNIO", "ACUARIO", "PISCIS"};

// Number -> name, by lottery, straight from the shipped catalog.
QHash<QString, QHash<QString, QString>> readCatalog() {
    QHash<QString, QHash<QString, QString>> catalog;
    QFile file(QStringLiteral(":/assets/catalog.json"));
    // A file that cannot be opened or parsed gives an empty catalog, which the callers then report
    // as missing names for a lottery.
    if (!file.open(QIODevice::ReadOnly))
        return catalog;
    // The last argument turns exceptions off: bad JSON gives a discarded value, for which
    // is_object() is false.
    const Json doc = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!doc.is_object() || !doc["lotteries"].is_array())
        return catalog;
    for (const Json& lottery : doc["lotteries"]) {
        auto& names = catalog[qs(lottery["name"])];
        for (const Json& n : lottery["numbers"])
            names.insert(qs(n["number"]), qs(n["name"]));
    }
    return catalog;
}

// "09:00 AM" -> 09:00; invalid when the text has another shape.
QTime parseTime(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d\\d):(\\d\\d) (AM|PM)$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    // The pattern lets any two digits through, so hours such as 00 and 13 have to be refused here.
    const int h12 = m.captured(1).toInt();
    if (h12 < 1 || h12 > 12)
        return {};
    // The remainder turns 12 into 0 before the half day is added: 12:30 AM is 00:30, 12:00 PM is
    // 12:00 and 01:00 PM is 13:00. Minutes above 59 pass the pattern but make the QTime invalid.
    const int h = (h12 % 12) + (m.captured(3) == "PM" ? 12 : 0);
    return QTime(h, m.captured(2).toInt());
}

// Uses a new service with a stopped clock for each call. Malformed output does not throw here; it
// fails the is_object() test at the start of checkDocument().
Json documentAt(const QDateTime& now) {
    DemoService::Options o;
    o.fixedClock = now;
    DemoService service(o);
    return Json::parse(service.resultsDocument().toStdString(), nullptr, false);
}

// Tallies of what has been drawn at one clock time: two-field rows of the ordinary animal
// lotteries, and value cells of the loteria tables. Carousel rows and the times themselves are not
// counted.
struct Counts {
    int drawnAnimals = 0;
    int drawnCells = 0;
};

// Rows of an ordinary lottery: every row but the last is a drawn row of two fields or a pending
// row of three or four; drawn names are the catalog's names for the number.
void checkOrdinary(const QString& lottery, const Json& rows, const QHash<QString, QString>& names,
                   QTime now, Counts& counts) {
    QVERIFY2(rows.is_array(), qPrintable(lottery));
    // Leaves at least one row for the loop, which stops before the last. A failed QVERIFY2 returns
    // from this function only, so the caller has to ask whether the test has failed.
    QVERIFY2(rows.size() >= 2, qPrintable(lottery));
    // Starts out invalid, which exempts the first row from the order check.
    QTime previous;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        QVERIFY2(rows[i].is_string(), qPrintable(lottery));
        const QString row = qs(rows[i]);
        const QString where = lottery + ": " + row;
        const QStringList fields = row.split(QLatin1Char('-'));
        QTime time;
        if (fields.size() == 2) {
            QVERIFY2(fields[0].endsWith(QLatin1Char('r')), qPrintable(where));
            const QString number = fields[0].chopped(1);
            QVERIFY2(names.contains(number), qPrintable(where));
            // As the board takes field 1 apart: the head before the first ":" ends with the hour,
            // and what is before the hour is the name with its trailing blank.
            const QString head = fields[1].section(QLatin1Char(':'), 0, 0);
            // For a row such as 05r-LEON 09:00 AM, the head of the second field is "LEON 09".
            // Without its last two characters it is "LEON ", the name with its blank, and reading
            // on from those two gives "09:00 AM".
            QVERIFY2(head.size() > 2, qPrintable(where));
            QCOMPARE(head.chopped(2), names.value(number) + QLatin1Char(' '));
            time = parseTime(fields[1].mid(head.size() - 2));
            QVERIFY2(time.isValid(), qPrintable(where));
            // A draw at exactly the current time counts as drawn, and a pending one must be
            // strictly later, so no moment fits both forms.
            QVERIFY2(time <= now, qPrintable(where + " is drawn before its time"));
            ++counts.drawnAnimals;
        } else if (fields.size() == 3 || fields.size() == 4) {
            // The time is the last field whether the pending row has three or four.
            time = parseTime(fields.last());
            QVERIFY2(time.isValid(), qPrintable(where));
            QVERIFY2(time > now, qPrintable(where + " is still pending after its time"));
        } else {
            QFAIL(qPrintable(where + ": a row the board would ignore"));
        }
        // Strictly rising, so two rows with the same time fail too.
        QVERIFY2(!previous.isValid() || previous < time, qPrintable(where + ": out of order"));
        previous = time;
    }
    QVERIFY2(rows.back().is_string(), qPrintable(lottery));
}

void checkCarousel(const Json& rows, QTime now) {
    QVERIFY(rows.is_array());
    QVERIFY(!rows.empty());
    static const QRegularExpression twoDigits(QStringLiteral("^\\d\\d$"));
    // Plain capitals only: a sign with an accent would fail here, although kSigns has such
    // spellings for the loteria tables.
    static const QRegularExpression sign(QStringLiteral("^[A-Z]+$"));
    for (const Json& r : rows) {
        QVERIFY(r.is_string());
        const QString row = qs(r);
        const QStringList fields = row.split(QLatin1Char('-'));
        // A drawn row has two numbers, a sign and the time. A pending one is the time alone, which
        // contains no dash and so stays a single field.
        if (fields.size() == 4) {
            QVERIFY2(twoDigits.match(fields[0]).hasMatch(), qPrintable(row));
            QVERIFY2(twoDigits.match(fields[1]).hasMatch(), qPrintable(row));
            QVERIFY2(sign.match(fields[2]).hasMatch(), qPrintable(row));
            const QTime t = parseTime(fields[3]);
            QVERIFY2(t.isValid() && t <= now, qPrintable(row));
        } else {
            QCOMPARE(fields.size(), 1);
            const QTime t = parseTime(row);
            QVERIFY2(t.isValid() && t > now, qPrintable(row));
        }
    }
}

void checkTable(const QString& name, const Json& table, QTime now, Counts& counts) {
    QVERIFY2(table.is_object(), qPrintable(name));
    QStringList columns;
    // The position of a column matters below. ordered_json keeps the keys as they were sent, while
    // plain nlohmann::json would sort them.
    for (const auto& [key, value] : table.items())
        columns.append(QString::fromStdString(key));
    const bool single = kSingleColumn.contains(name);
    QCOMPARE(columns.size(), single ? 2 : 3);
    const qsizetype horarioAt = single ? 1 : 0;
    QCOMPARE(columns[horarioAt], QStringLiteral("Horario"));
    QCOMPARE(columns.count(QStringLiteral("Horario")), 1);

    // The column check above has made sure that this key exists, as operator[] on a const object
    // requires.
    const Json& horario = table["Horario"];
    QVERIFY2(horario.is_array() && !horario.empty(), qPrintable(name));
    QList<QTime> times;
    for (const Json& h : horario) {
        QVERIFY2(h.is_string(), qPrintable(name));
        const QTime t = parseTime(qs(h));
        QVERIFY2(t.isValid(), qPrintable(name + ": " + qs(h)));
        QVERIFY2(times.isEmpty() || times.last() < t, qPrintable(name + ": out of order"));
        times.append(t);
    }

    static const QRegularExpression digits(QStringLiteral("^\\d{2,3}$"));
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (c == horarioAt)
            continue;
        const Json& column = table[columns[c].toStdString()];
        QVERIFY2(column.is_array(), qPrintable(name + " / " + columns[c]));
        // A column may be longer than Horario, and cells beyond the last time are ignored. A
        // shorter one would make column[i] read past its end.
        QVERIFY2(column.size() >= horario.size(), qPrintable(name + " / " + columns[c]));
        const bool signColumn = kZodiacTables.contains(name) && c == 2;
        for (qsizetype i = 0; i < times.size(); ++i) {
            QVERIFY(column[i].is_string());
            const QString cell = qs(column[i]);
            const QString where = name + " / " + columns[c] + ": " + cell;
            // The same boundary as for the animals: a cell is still dashes only while its time
            // lies after now.
            if (times[i] > now) {
                QVERIFY2(cell == QStringLiteral("---"), qPrintable(where));
                continue;
            }
            if (signColumn)
                QVERIFY2(kSigns.contains(cell), qPrintable(where));
            else
                QVERIFY2(digits.match(cell).hasMatch(), qPrintable(where));
            ++counts.drawnCells;
        }
    }
}

// Checks the whole document and returns the tallies. After a failure they cover only what was
// reached, so callers that compare them have to look at currentTestFailed() first.
Counts checkDocument(const Json& doc, const QDateTime& now) {
    Counts counts;
    const auto catalog = readCatalog();
    // The QVERIFY macros expand to a bare return, which does not compile in a function that
    // returns a value. The lambda gives them a void body to leave, and counts is still returned.
    [&] {
        QVERIFY(doc.is_object());
        QStringList members;
        for (const auto& [key, value] : doc.items())
            members.append(QString::fromStdString(key));
        // The order of the members is compared as well as their names.
        QCOMPARE(members, QStringList({"publicidad", "animalitos", "loteria"}));

        QVERIFY(doc["publicidad"].is_array());
        QVERIFY(!doc["publicidad"].empty());
        for (const Json& u : doc["publicidad"]) {
            QVERIFY(u.is_string());
            const QUrl url(qs(u));
            // Banner addresses must be absolute, with a host of their own and not just a path.
            QVERIFY(url.isValid() && !url.isRelative());
            QVERIFY(url.path().startsWith("/publicidad/") && url.path().endsWith(".png"));
        }

        const Json& animalitos = doc["animalitos"];
        QVERIFY(animalitos.is_object());
        QStringList names;
        for (const auto& [key, value] : animalitos.items())
            names.append(QString::fromStdString(key));
        for (const QString& expected : kPictureTable + kHidden + QStringList{kCarousel})
            QVERIFY2(names.contains(expected), qPrintable(expected + " is missing"));
        int outside = 0;
        for (const QString& lottery : names) {
            const Json& rows = animalitos[lottery.toStdString()];
            if (lottery == kCarousel) {
                checkCarousel(rows, now.time());
            } else if (kHidden.contains(lottery)) {
                QVERIFY(rows.is_array());
            } else if (kPictureTable.contains(lottery)) {
                QVERIFY2(!catalog.value(lottery).isEmpty(), qPrintable(lottery));
                checkOrdinary(lottery, rows, catalog.value(lottery), now.time(), counts);
            } else {
                ++outside; // the standard animals of La Granjita
                checkOrdinary(lottery, rows, catalog.value("La Granjita"), now.time(), counts);
            }
            // A failure inside a helper ends only that helper. Without this the loop would go on
            // and pile up further messages.
            if (QTest::currentTestFailed())
                return;
        }
        // Makes sure that the branch for lotteries outside the table was taken at least once.
        QVERIFY2(outside >= 1, "no animal lottery outside the picture table");

        const Json& loteria = doc["loteria"];
        QVERIFY(loteria.is_array());
        QList<std::pair<QString, QString>> pairs;
        for (const Json& element : loteria) {
            QVERIFY(element.is_object());
            // Guarantees that pair[0] and pair[1] exist after the inner loop.
            QCOMPARE(element.size(), size_t(2));
            QStringList pair;
            for (const auto& [key, table] : element.items()) {
                pair.append(QString::fromStdString(key));
                checkTable(pair.last(), table, now.time(), counts);
                if (QTest::currentTestFailed())
                    return;
            }
            pairs.append({pair[0], pair[1]});
        }
        // Each expected pair must occur exactly once and in this order within the pair. With the
        // size check that follows, no additional pair can slip in, though the pairs themselves may
        // come in any order.
        for (const auto& expected : kPairs)
            QVERIFY2(pairs.count(expected) == 1,
                     qPrintable(expected.first + " / " + expected.second));
        QCOMPARE(pairs.size(), kPairs.size());
    }();
    return counts;
}

} // namespace

class DemoDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void catalogIsAvailable();
    void shapes_data();
    void shapes();
    void drawsFillInThroughTheDay();
    void sameClockSameDocument();
    void anotherDayOtherResults();
    void setClockMovesTheDocument();
    void startingClock_data();
    void startingClock();
    void demoClockRuns();
};

void DemoDocumentTest::catalogIsAvailable() {
    const auto catalog = readCatalog();
    for (const QString& lottery : kPictureTable)
        QVERIFY2(!catalog.value(lottery).isEmpty(), qPrintable(lottery));
}

void DemoDocumentTest::shapes_data() {
    QTest::addColumn<QTime>("time");
    QTest::newRow("before dawn") << QTime(5, 0);
    // Falls exactly on a draw time, where the draw must already be shown; the next row stops one
    // second short of one.
    QTest::newRow("first draw") << QTime(8, 0);
    QTest::newRow("just before a draw") << QTime(9, 59, 59);
    QTest::newRow("mid-morning") << QTime(10, 30);
    QTest::newRow("noon") << QTime(12, 0);
    QTest::newRow("afternoon") << QTime(16, 45);
    QTest::newRow("evening") << QTime(19, 0);
    QTest::newRow("night") << QTime(23, 59);
}

void DemoDocumentTest::shapes() {
    QFETCH(QTime, time);
    const QDateTime now(kDay, time);
    checkDocument(documentAt(now), now);
}

void DemoDocumentTest::drawsFillInThroughTheDay() {
    const QList<QTime> times = {QTime(5, 0), QTime(9, 30), QTime(13, 30), QTime(18, 30),
                                QTime(23, 0)};
    QList<Counts> counts;
    for (const QTime& t : times) {
        const QDateTime now(kDay, t);
        counts.append(checkDocument(documentAt(now), now));
        // Tallies from a check that broke off would make the comparisons below meaningless.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(counts.front().drawnAnimals, 0);
    QCOMPARE(counts.front().drawnCells, 0);
    // Neighbouring times may tie, so this allows equality. Only 9:30 against 18:30, indexes 1 and
    // 3, has to show real growth.
    for (qsizetype i = 1; i < counts.size(); ++i) {
        QVERIFY(counts[i - 1].drawnAnimals <= counts[i].drawnAnimals);
        QVERIFY(counts[i - 1].drawnCells <= counts[i].drawnCells);
    }
    QVERIFY(counts[1].drawnAnimals < counts[3].drawnAnimals); // morning < evening
    QVERIFY(counts[1].drawnCells < counts[3].drawnCells);
}

void DemoDocumentTest::sameClockSameDocument() {
    const QDateTime now(kDay, QTime(15, 20));
    DemoService::Options o;
    o.fixedClock = now;
    DemoService a(o);
    DemoService b(o);
    // Compared byte for byte, so asking twice must not draw new results.
    QCOMPARE(a.resultsDocument(), a.resultsDocument());
    // Two services agree on every result (their banner URLs name their own ports).
    const Json da = Json::parse(a.resultsDocument().toStdString());
    const Json db = Json::parse(b.resultsDocument().toStdString());
    QVERIFY(da["animalitos"] == db["animalitos"]);
    QVERIFY(da["loteria"] == db["loteria"]);
}

void DemoDocumentTest::anotherDayOtherResults() {
    // Both documents use 20:00, so the same draws are due on either day and the difference has to
    // come from the date.
    const Json today = documentAt(QDateTime(kDay, QTime(20, 0)));
    const Json tomorrow = documentAt(QDateTime(kDay.addDays(1), QTime(20, 0)));
    QVERIFY(today["animalitos"] != tomorrow["animalitos"]);
    QVERIFY(today["loteria"] != tomorrow["loteria"]);
}

void DemoDocumentTest::setClockMovesTheDocument() {
    DemoService::Options o;
    o.fixedClock = QDateTime(kDay, QTime(9, 30));
    DemoService service(o);
    const QByteArray morning = service.resultsDocument();
    const QDateTime evening(kDay, QTime(18, 30));
    service.setClock(evening);
    QCOMPARE(service.clock(), evening);
    QVERIFY(service.resultsDocument() != morning);
    // The clock must stay where setClock() put it, and the document with it.
    QCOMPARE(service.resultsDocument(), service.resultsDocument());
    checkDocument(Json::parse(service.resultsDocument().toStdString()), evening);
}

void DemoDocumentTest::startingClock_data() {
    QTest::addColumn<QTime>("localTime");
    QTest::addColumn<QTime>("start");
    // Times from 8:00 are kept and times from 21:00 on give 10:30, as do those before 8:00.
    // Between 17:05 and 21:00 the rows fix no limit.
    QTest::newRow("after midnight") << QTime(0, 10) << QTime(10, 30);
    QTest::newRow("before the first draw") << QTime(7, 59) << QTime(10, 30);
    QTest::newRow("first draw") << QTime(8, 0) << QTime(8, 0);
    QTest::newRow("mid-morning") << QTime(11, 15) << QTime(11, 15);
    QTest::newRow("afternoon") << QTime(17, 5) << QTime(17, 5);
    QTest::newRow("every draw done") << QTime(21, 0) << QTime(10, 30);
    QTest::newRow("late night") << QTime(23, 59) << QTime(10, 30);
}

void DemoDocumentTest::startingClock() {
    QFETCH(QTime, localTime);
    QFETCH(QTime, start);
    const QDateTime now(kDay, localTime);
    const QDateTime s = DemoService::startingClock(now);
    QCOMPARE(s.date(), kDay);
    QCOMPARE(s.time(), start);
    // The board starts alive: something is drawn and something is still to come.
    const Counts c = checkDocument(documentAt(s), s);
    QVERIFY(c.drawnAnimals > 0);
    // A pending animal row begins with x-x- and a pending loteria cell is a string of dashes;
    // either is enough to show that a draw is still to come.
    const QByteArray doc = QByteArray::fromStdString(documentAt(s).dump());
    QVERIFY(doc.contains("x-x-") || doc.contains("\"---"));
}

void DemoDocumentTest::demoClockRuns() {
    DemoService::Options o;
    // No fixedClock is set here, so the clock runs on its own. At this speed 20 real milliseconds
    // make 2000 s.
    o.clockSpeed = 100'000;
    DemoService service(o);
    const QDateTime first = service.clock();
    // At 100,000 times real speed, 2000 s of demo time pass within a few real milliseconds.
    QTRY_VERIFY2(
        first.secsTo(service.clock()) >= 2000,
        qPrintable(first.toString(Qt::ISODate) + " -> " + service.clock().toString(Qt::ISODate)));
}

// Creates an application object, unlike the APPLESS variant.
QTEST_MAIN(DemoDocumentTest)
#include "tst_demo_document.moc"
