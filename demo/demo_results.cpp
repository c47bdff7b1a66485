/*
 * Builds the JSON results document for a given moment. Two fixed schedules, animalLotteries() and
 * tablePairs(), say which lotteries exist and when they draw; a draw time that has come gets a
 * value from drawValue(), a later one a pending text. No result is stored: values are computed
 * again from the date, lottery and time, so one that has appeared stays the same for the rest of
 * that day. The animal names come from a catalog, which loadAnimalCatalog() checks against the
 * schedule.
 */
#include "demo_results.h"

#include <nlohmann/json.hpp>

#include <QFile>

#include <algorithm>
#include <array>

namespace pizarra::demo {
namespace {

using Json = nlohmann::ordered_json;

std::string utf8(const QString& s) {
    return s.toStdString();
}

// Draw results must not depend on the process (qHash is seeded per run): a fixed hash of the date,
// the lottery, the draw time and what is being drawn.
quint64 fnv1a(const QByteArray& bytes) {
    quint64 h = 1469598103934665603ULL;
    for (const char c : bytes) {
        // The cast keeps bytes above 127, as in accented names, from being sign-extended into the
        // upper bits of h.
        h ^= static_cast<unsigned char>(c);
        // Unsigned overflow wraps, and the hash relies on it.
        h *= 1099511628211ULL;
    }
    return h;
}

// Spreads every input bit over the whole word. Callers take small remainders, and the lowest bit
// of an FNV-1a hash depends only on the lowest bits of its bytes, so without this step similar
// keys would give visibly related draws.
quint64 splitmix(quint64 x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The value behind one drawn item; callers reduce it to their own range. The bars keep
// neighbouring fields from running together, and what tells apart several items of one draw, such
// as "first" and "second". Renaming a lottery or a tag therefore changes its past and future
// results.
quint64 drawValue(QDate date, const QString& lottery, QTime time, const char* what) {
    const QByteArray key = date.toString(Qt::ISODate).toUtf8() + '|' + lottery.toUtf8() + '|' +
                           time.toString(QStringLiteral("HH:mm")).toUtf8() + '|' + what;
    return splitmix(fnv1a(key));
}

// Both ends are included: hourly(8, 18, 30) gives eleven draws, from 8:30 to 18:30.
QList<QTime> hourly(int firstHour, int lastHour, int minute = 0) {
    QList<QTime> times;
    for (int h = firstHour; h <= lastHour; ++h)
        times.append(QTime(h, minute));
    return times;
}

// Keeps the order given, which has to be ascending: the first and last draws of the day are read
// from the ends of each list.
QList<QTime> at(std::initializer_list<std::pair<int, int>> hm) {
    QList<QTime> times;
    for (const auto& [h, m] : hm)
        times.append(QTime(h, m));
    return times;
}

// ----- "animalitos" -----

enum class AnimalKind {
    Ordinary, // drawn rows "12r-NAME 09:00 AM", a footer row at the end
    Carousel, // "12-34-LEO-10:00 AM", pending "10:00 AM"
    Roulette, // a hidden lottery with colours instead of animals
};

// The name is both the key in the document and part of the hash. catalogName can point to another
// lottery's numbers: "Jesus millonario" draws from the list of "La Granjita", but under its own
// name, so its draws are separate.
struct AnimalLottery {
    QString name;
    AnimalKind kind;
    QString catalogName; // whose numbers it draws (Ordinary)
    QList<QTime> draws;
    int pendingFields; // 3: "x-x-10:00 AM", 4: "---10:00 AM"
};

const QList<AnimalLottery>& animalLotteries() {
    // Panel order on the board is this order.
    static const QList<AnimalLottery> lotteries = {
        {"La Granjita", AnimalKind::Ordinary, "La Granjita", hourly(8, 18), 3},
        {"Lotto Activo", AnimalKind::Ordinary, "Lotto Activo", hourly(8, 18), 3},
        {"Guacharo Activo", AnimalKind::Ordinary, "Guacharo Activo", hourly(8, 18), 4},
        {"Selvaplus", AnimalKind::Ordinary, "Selvaplus", hourly(9, 19), 3},
        {"Lottorey", AnimalKind::Ordinary, "Lottorey", hourly(8, 18, 30), 4},
        {"Carrusel Millonario", AnimalKind::Carousel, {}, hourly(9, 19), 0},
        {"Chance Animalitos", AnimalKind::Ordinary, "Chance Animalitos", hourly(9, 19), 3},
        {"Jungla Millonaria", AnimalKind::Ordinary, "Jungla Millonaria", hourly(8, 18), 4},
        {"Ruleta Royal.", AnimalKind::Roulette, {}, hourly(9, 19), 3},
        {"Tropigana", AnimalKind::Ordinary, "Tropigana", hourly(9, 18), 3},
        {"Fruta Millonaria", AnimalKind::Ordinary, "Fruta Millonaria", hourly(9, 18, 30), 3},
        {"Condor", AnimalKind::Ordinary, "Condor", hourly(9, 18), 4},
        // Not in the picture table: its drawn lines show the generic picture.
        {"Animalitos Oriente", AnimalKind::Ordinary, "La Granjita", hourly(8, 18), 3},
        {"Jesus millonario", AnimalKind::Ordinary, "La Granjita", hourly(8, 18), 3},
    };
    return lotteries;
}

// Carousel rows pick from this by index, so a new order would change the signs already shown for a
// day.
const std::array<const char*, 12> kSignAbbreviations = {"ARI", "TAU", "GEM", "CAN", "LEO", "VIR",
                                                        "LIB", "ESC", "SAG", "CAP", "ACU", "PIS"};

// The wheel in the shape of an animal catalog, so that ordinaryRows() can draw from it: 0 is
// VERDE, 12 is ROJO and 13 is NEGRO, and a drawn row reads "12r-ROJO 09:00 AM".
QList<CatalogAnimal> rouletteNumbers() {
    // European wheel colours.
    static const std::array<int, 18> red = {1,  3,  5,  7,  9,  12, 14, 16, 18,
                                            19, 21, 23, 25, 27, 30, 32, 34, 36};
    QList<CatalogAnimal> numbers;
    for (int n = 0; n <= 36; ++n) {
        const bool isRed = std::find(red.begin(), red.end(), n) != red.end();
        numbers.append({QString::number(n), n == 0 ? "VERDE" : (isRed ? "ROJO" : "NEGRO")});
    }
    return numbers;
}

// One row per draw in schedule order, then the footer. At 10:15 a lottery with draws from 8 to 18
// has three drawn rows (8, 9 and 10), eight pending ones and the footer, twelve in all.
Json ordinaryRows(const AnimalLottery& lottery, const QList<CatalogAnimal>& numbers,
                  const QDateTime& now) {
    Json rows = Json::array();
    for (const QTime& t : lottery.draws) {
        const QString time = drawTimeText(t);
        // A draw counts from its exact minute on. The test for an empty list also guards the
        // remainder below against a division by zero; such a lottery shows its draws as pending.
        if (t <= now.time() && !numbers.isEmpty()) {
            const CatalogAnimal& a =
                numbers[drawValue(now.date(), lottery.name, t, "animal") % numbers.size()];
            rows.push_back(utf8(a.number + "r-" + a.name + ' ' + time));
        } else if (lottery.pendingFields == 4) {
            rows.push_back(utf8("---" + time));
        } else {
            rows.push_back(utf8("x-x-" + time));
        }
    }
    // Sent by the service after the draws; boards never read the last element.
    rows.push_back(utf8("Actualizado " + drawTimeText(now.time())));
    return rows;
}

// Unlike ordinaryRows() this adds no footer, so the last element is a real draw.
Json carouselRows(const AnimalLottery& lottery, const QDateTime& now) {
    Json rows = Json::array();
    for (const QTime& t : lottery.draws) {
        const QString time = drawTimeText(t);
        if (t <= now.time()) {
            const QDate d = now.date();
            // Two digits are kept with a leading zero, so 7 becomes "07". Both numbers and the
            // sign use tags of their own and do not follow from one another.
            const QString first =
                QString::asprintf("%02d", int(drawValue(d, lottery.name, t, "first") % 100));
            const QString second =
                QString::asprintf("%02d", int(drawValue(d, lottery.name, t, "second") % 100));
            const char* sign = kSignAbbreviations[drawValue(d, lottery.name, t, "sign") %
                                                  kSignAbbreviations.size()];
            rows.push_back(utf8(first + '-' + second + '-' + sign + '-' + time));
        } else {
            rows.push_back(utf8(time));
        }
    }
    return rows;
}

// ----- "loteria" -----

enum class TableKind {
    Triples, // "Horario", two triples
    Zodiac,  // "Horario", a triple and its sign
    Single,  // one value column, then "Horario"
};

// valueColumns holds the keys of the columns in the order they are sent. A Zodiac table needs its
// sign in the second one, because table() goes by that position.
struct TableLottery {
    QString name;
    TableKind kind;
    QStringList valueColumns;
    QList<QTime> draws;
    int digits; // of each drawn number
};

// Full names, accents included, for the tables; carousel rows use the short list above.
const std::array<const char*, 12> kSigns = {"ARIES",     "TAURO",       "GÉMINIS", "CÁNCER",
                                            "LEO",       "VIRGO",       "LIBRA",   "ESCORPIO",
                                            "SAGITARIO", "CAPRICORNIO", "ACUARIO", "PISCIS"};

const QList<std::pair<TableLottery, TableLottery>>& tablePairs() {
    // Built by the lambda on first use and then shared, so the returned reference stays valid.
    static const QList<std::pair<TableLottery, TableLottery>> pairs = [] {
        const auto triples = QStringList{"A", "B"};
        const auto zodiac = QStringList{"Triple", "Signo"};
        // Both lotteries of a pair get the same draw times, but each hashes under its own name, so
        // their triples are drawn apart.
        const auto pair = [&](const QString& first, const QString& second, QList<QTime> draws) {
            return std::pair{TableLottery{first, TableKind::Triples, triples, draws, 3},
                             TableLottery{second, TableKind::Zodiac, zodiac, draws, 3}};
        };
        QList<std::pair<TableLottery, TableLottery>> all;
        all.append(
            pair("TRIPLE CALIENTE", "SIGNO CALIENTE", at({{9, 30}, {12, 30}, {16, 30}, {19, 30}})));
        all.append(pair("TRIPLE CARACAS", "TRIPLE ZODIACAL CARACAS",
                        at({{10, 0}, {13, 0}, {16, 30}, {19, 10}})));
        all.append(
            pair("CHANCE EN LÍNEA", "CHANCE ASTRAL", at({{10, 0}, {13, 0}, {16, 30}, {19, 30}})));
        all.append(pair("TRIPLE TÁCHIRA", "TÁCHIRA ZODIACAL",
                        at({{10, 15}, {13, 15}, {16, 45}, {19, 45}})));
        all.append(
            pair("TRIPLE ZAMORANO", "ASTRO ZAMORANO", at({{10, 0}, {13, 0}, {16, 0}, {19, 0}})));
        all.append(
            pair("TRIPLE ZULIA", "ZODIACO DEL ZULIA", at({{9, 45}, {12, 45}, {16, 45}, {19, 5}})));
        // This pair and the next do not fit the helper: their second lottery has a single value
        // column and an hourly schedule of its own.
        all.append({TableLottery{"SUPER GANA",
                                 TableKind::Triples,
                                 {"Triple A", "Triple B"},
                                 at({{10, 0}, {13, 0}, {16, 0}, {19, 0}}),
                                 3},
                    TableLottery{"ÑAPA GANA", TableKind::Single, {"Ñapa"}, hourly(9, 19), 3}});
        all.append(
            {TableLottery{"TRIPLE GANA", TableKind::Triples, triples,
                          at({{10, 0}, {13, 0}, {16, 0}, {19, 0}}), 3},
             TableLottery{"EL TERMINALITO", TableKind::Single, {"Terminal"}, hourly(9, 19), 2}});
        return all;
    }();
    return pairs;
}

// Keeps the last digits of the value and pads with zeros: with three digits 12345 gives "345" and
// 1007 gives "007". The modulo is an int, so digits can be 9 at most.
QString number(quint64 value, int digits) {
    int modulo = 1;
    for (int i = 0; i < digits; ++i)
        modulo *= 10;
    return QStringLiteral("%1").arg(int(value % modulo), digits, 10, QLatin1Char('0'));
}

// The columns are parallel arrays: entry i of each belongs to entry i of "Horario". Every draw
// adds one entry to each column, a pending one included, or later results would slip to the wrong
// time.
Json table(const TableLottery& lottery, const QDateTime& now) {
    static const std::string pending = "---";
    Json horario = Json::array();
    QList<Json> columns(lottery.valueColumns.size(), Json::array());
    for (const QTime& t : lottery.draws) {
        horario.push_back(utf8(drawTimeText(t)));
        const bool drawn = t <= now.time();
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (!drawn) {
                columns[c].push_back(pending);
                continue;
            }
            // The column index is part of the tag, so columns A and B of one draw get different
            // hash keys.
            const QByteArray what = "column" + QByteArray::number(c);
            const quint64 v = drawValue(now.date(), lottery.name, t, what.constData());
            if (lottery.kind == TableKind::Zodiac && c == 1)
                columns[c].push_back(kSigns[v % kSigns.size()]);
            else
                columns[c].push_back(utf8(number(v, lottery.digits)));
        }
    }
    Json t = Json::object();
    if (lottery.kind == TableKind::Single) {
        // The JSON type keeps insertion order, so here the value column comes before "Horario" and
        // in the other kinds after it.
        t[utf8(lottery.valueColumns[0])] = columns[0];
        t["Horario"] = horario;
    } else {
        t["Horario"] = horario;
        for (qsizetype c = 0; c < columns.size(); ++c)
            t[utf8(lottery.valueColumns[c])] = columns[c];
    }
    return t;
}

} // namespace

// Reads the numbers of each lottery from a JSON file. A fault in the structure rejects the whole
// file, with the reason in error when the caller passed one, while a single number that rows could
// not carry is just left out.
std::optional<AnimalCatalog> loadAnimalCatalog(const QString& path, QString* error) {
    const auto fail = [&](const QString& why) -> std::optional<AnimalCatalog> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    // With exceptions off, malformed text gives a discarded value. That is no object, so it ends
    // in the same message as a missing list.
    const Json doc = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!doc.is_object() || !doc.contains("lotteries") || !doc["lotteries"].is_array())
        return fail(QStringLiteral("%1 has no \"lotteries\" list").arg(path));
    AnimalCatalog catalog;
    for (const Json& lottery : doc["lotteries"]) {
        if (!lottery.is_object() || !lottery.contains("name") || !lottery["name"].is_string() ||
            !lottery.contains("numbers") || !lottery["numbers"].is_array())
            return fail(QStringLiteral("%1: a lottery without name or numbers").arg(path));
        QList<CatalogAnimal> numbers;
        for (const Json& n : lottery["numbers"]) {
            if (!n.is_object() || !n.contains("number") || !n["number"].is_string() ||
                !n.contains("name") || !n["name"].is_string())
                return fail(QStringLiteral("%1: a number without its name").arg(path));
            const CatalogAnimal animal{QString::fromStdString(n["number"].get<std::string>()),
                                       QString::fromStdString(n["name"].get<std::string>())};
            // Rows are plain text with '-' between fields and ':' in the time, so a number or name
            // with these characters would make "12r-NAME 09:00 AM" ambiguous.
            if (animal.number.isEmpty() || animal.name.isEmpty() ||
                animal.number.contains(QLatin1Char('-')) ||
                animal.name.contains(QLatin1Char('-')) || animal.name.contains(QLatin1Char(':')))
                continue;
            numbers.append(animal);
        }
        catalog.insert(QString::fromStdString(lottery["name"].get<std::string>()), numbers);
    }
    // Runs after the whole file is read, so it also catches a lottery whose numbers were all left
    // out above. Lotteries in the file that the schedule does not use are accepted.
    for (const AnimalLottery& lottery : animalLotteries()) {
        if (lottery.kind == AnimalKind::Ordinary && catalog.value(lottery.catalogName).isEmpty())
            return fail(
                QStringLiteral("%1 has no numbers for \"%2\"").arg(path, lottery.catalogName));
    }
    return catalog;
}

// Starts from the end of the day and lowers it. With these schedules the result is 8:00. Each list
// of draws must have at least one entry, since front() on an empty one is undefined.
QTime firstDrawOfDay() {
    QTime first(23, 59, 59);
    for (const AnimalLottery& l : animalLotteries())
        first = std::min(first, l.draws.front());
    for (const auto& [a, b] : tablePairs())
        first = std::min({first, a.draws.front(), b.draws.front()});
    return first;
}

// The counterpart for the evening, 19:45 here, from the "TRIPLE TÁCHIRA" pair.
QTime lastDrawOfDay() {
    QTime last(0, 0);
    for (const AnimalLottery& l : animalLotteries())
        last = std::max(last, l.draws.back());
    for (const auto& [a, b] : tablePairs())
        last = std::max({last, a.draws.back(), b.draws.back()});
    return last;
}

// Twelve-hour text with two digits: 0:05 gives "12:05 AM", 12:00 gives "12:00 PM" and 13:15 gives
// "01:15 PM". Rows and tables share it, so times read alike in both.
QString drawTimeText(QTime time) {
    const int h = time.hour();
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    return QString::asprintf("%02d:%02d %s", h12, time.minute(), h < 12 ? "AM" : "PM");
}

// Puts the sections together for the date and time in now. Only draws of that date appear, so at
// midnight every result goes back to pending.
QByteArray buildResultsDocument(const QDateTime& now, const QUrl& baseUrl, int bannerCount,
                                const AnimalCatalog& catalog) {
    Json doc = Json::object();

    Json publicidad = Json::array();
    // Banner paths count from 1: four banners give 1.png to 4.png, and a count of 0 leaves an
    // empty list. Only the path of the base URL is replaced, so the links keep its host and port.
    for (int i = 1; i <= bannerCount; ++i) {
        QUrl url = baseUrl;
        url.setPath(QStringLiteral("/publicidad/%1.png").arg(i));
        publicidad.push_back(utf8(url.toString()));
    }
    doc["publicidad"] = publicidad;

    Json animalitos = Json::object();
    // Insertion order is kept, so the order of the schedule reaches the board; a JSON type that
    // sorts its keys would reorder the panels.
    for (const AnimalLottery& lottery : animalLotteries()) {
        switch (lottery.kind) {
        case AnimalKind::Ordinary:
            animalitos[utf8(lottery.name)] =
                ordinaryRows(lottery, catalog.value(lottery.catalogName), now);
            break;
        case AnimalKind::Roulette:
            animalitos[utf8(lottery.name)] = ordinaryRows(lottery, rouletteNumbers(), now);
            break;
        case AnimalKind::Carousel:
            animalitos[utf8(lottery.name)] = carouselRows(lottery, now);
            break;
        }
    }
    doc["animalitos"] = animalitos;

    // Each element carries one pair, the way the board pages them.
    Json loteria = Json::array();
    for (const auto& [first, second] : tablePairs()) {
        Json element = Json::object();
        element[utf8(first.name)] = table(first, now);
        element[utf8(second.name)] = table(second, now);
        loteria.push_back(element);
    }
    doc["loteria"] = loteria;

    return QByteArray::fromStdString(doc.dump());
}

} // namespace pizarra::demo
