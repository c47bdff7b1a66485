// Documents of every shape, built from a fixed seed, go through the whole path from bytes to
// panels: nothing may throw or crash, and the counts that the rules fix must hold.
#include "animalitos_panels.h"
#include "answer_text.h"
#include "loteria_pages.h"
#include "results_document.h"

#include <QtTest>

#include <random>

using namespace pizarra;

namespace {

// Draws JSON values of random shape from a single random engine. Every draw advances it, so
// adding, removing or moving one call changes all the documents that follow for the same seed.
class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    // Gives a number from 0 to n - 1. n must be at least 1, since the distribution requires an
    // upper bound no lower than 0.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // Joins up to five pieces, so that some texts come close to a real row: "12r", "-", "CABALLO "
    // and "09" give "12r-CABALLO 09". The 16 below must match the number of pieces.
    std::string text() {
        static const char* pieces[] = {"12r", "-",   ":", "CABALLO ", "09", "00 AM", "r",  "LEO",
                                       "Ñ",   "0 7", "",  "..",       "/",  "M",     "pm", "7B"};
        std::string out;
        for (int i = below(6); i > 0; --i)
            out += pieces[below(16)];
        return out;
    }

    // Mixes names the panel rules treat specially with ordinary, odd and empty ones. The 12 below
    // must match the length of the list.
    std::string name() {
        static const char* names[] = {"La Granjita",   "Carrusel Millonario",
                                      "Ruleta Royal.", "Jesus millonario",
                                      "ÑAPA GANA",     "EL TERMINALITO",
                                      "Horario",       "TRIPLE CARACAS",
                                      "Tropigana",     "X",
                                      "../x",          ""};
        return names[below(12)];
    }

    Json value(int depth) {
        // At depth 0 the draw stops at 4, which leaves only null, booleans, numbers and text, so
        // the recursion ends. value(4) thus nests at most four containers.
        switch (depth <= 0 ? below(5) : below(8)) {
        case 0:
            return nullptr;
        case 1:
            return below(2) == 0;
        case 2:
            // Dividing by 7 gives long fractions, which have to survive writing and reading
            // exactly for the documents to compare equal.
            return below(2) ? Json(below(2000) - 1000) : Json(below(1000) / 7.0);
        case 3:
        case 4:
            return text();
        case 5:
        case 6: {
            Json array = Json::array();
            for (int i = below(6); i > 0; --i)
                array.push_back(value(depth - 1));
            return array;
        }
        default: {
            Json object = Json::object();
            // A name drawn twice overwrites its earlier value, so five rounds can leave fewer than
            // five members.
            for (int i = below(6); i > 0; --i)
                object[name()] = value(depth - 1);
            return object;
        }
        }
    }

private:
    std::mt19937 m_random;
};

// The names that get no panel. The match is exact, full stop included, and the expected panel
// count in randomShapes depends on it.
bool isHidden(const std::string& name) {
    return name == "Ruleta Royal." || name == "Jesus millonario";
}

} // namespace

class TstHostileDocuments : public QObject {
    Q_OBJECT
private slots:
    void randomShapes() {
        Generator gen(20260101);
        for (int round = 0; round < 400; ++round) {
            Json document = Json::object();
            // Three times in four the banners have a random shape; otherwise they are a list with
            // one text, so that well-formed lists turn up regularly too.
            document["publicidad"] = gen.below(4) ? gen.value(2) : Json::array({gen.text()});
            document["animalitos"] = gen.value(4);
            document["loteria"] = gen.value(4);
            const QByteArray body = QByteArray::fromStdString(document.dump());

            const JsonAnswer answer = readJsonObjectAnswer(body, "application/json; charset=utf-8");
            QVERIFY2(answer.value, qPrintable(answer.error));
            QCOMPARE(*answer.value, document);

            for (BoardKind kind : {BoardKind::Animalitos, BoardKind::Loteria}) {
                const DocumentParts parts = splitDocument(*answer.value, kind);
                if (parts.publicidad) {
                    // Runs from one before the first index to one past the last. The result is
                    // ignored, as the point is that out-of-range indexes must not throw.
                    for (qint64 i = -1; i <= qint64(parts.publicidad->size()); ++i)
                        bannerUrl(*parts.publicidad, i);
                }
            }

            const Json& animalitos = document["animalitos"];
            const std::vector<AnimalitosPanel> panels = buildAnimalitosPanels(animalitos);
            // Every member whose name is not hidden must give a panel, whatever its value.
            // Anything but an object gives none.
            std::size_t shown = 0;
            if (animalitos.is_object()) {
                for (auto it = animalitos.begin(); it != animalitos.end(); ++it)
                    shown += isHidden(it.key()) ? 0 : 1;
            }
            QCOMPARE(panels.size(), shown);

            const Json& loteria = document["loteria"];
            // Counts the members of all objects in the list; elements of other kinds add nothing.
            std::size_t entries = 0;
            if (loteria.is_array()) {
                for (const Json& element : loteria)
                    entries += element.is_object() ? element.size() : 0;
            }
            const std::size_t pages = buildLoteriaPages(loteria).size();
            // A page takes one or two entries, which bounds the count without repeating the
            // pairing rules: 5 entries allow 2 to 5 pages, as the division rounds down.
            QVERIFY(pages >= entries / 2 && pages <= entries);
        }
    }

    void damagedBytes() {
        Generator gen(7);
        Json document = Json::object();
        document["publicidad"] = Json::array({"https://a.example/1.png"});
        document["animalitos"] = gen.value(4);
        document["loteria"] = gen.value(4);
        const QByteArray body = QByteArray::fromStdString(document.dump());
        for (int round = 0; round < 2000; ++round) {
            QByteArray damaged = body;
            // Overwrites one to four bytes. A position may be hit twice or get the value it
            // already had, so some bodies stay intact.
            for (int i = gen.below(4) + 1; i > 0; --i)
                damaged[gen.below(int(damaged.size()))] = char(gen.below(256));
            const JsonAnswer answer =
                readJsonObjectAnswer(damaged, "application/json; charset=utf-8");
            // Refusing a damaged body is as good an outcome as reading it, but there must be
            // either a value or an error, never both or neither.
            QCOMPARE(answer.value.has_value(), answer.error.isEmpty());
            if (!answer.value)
                continue;
            const DocumentParts a = splitDocument(*answer.value, BoardKind::Animalitos);
            const DocumentParts l = splitDocument(*answer.value, BoardKind::Loteria);
            // Damage can change a member's name and still leave valid JSON, so the part is tested
            // before it is dereferenced.
            if (a.boardPart)
                buildAnimalitosPanels(*a.boardPart);
            if (l.boardPart)
                buildLoteriaPages(*l.boardPart);
        }
    }

    // Texts of a results document longer than a board can show are cut as they are read, at a
    // character's start, names as well as values; other answers (a service's refusal, the control
    // protocol's screenshot) are read whole.
    void longTextsAreCut_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::size_t>("kept");
        QTest::newRow("short") << std::string("12r-DELFIN 08:00 AM") << std::size_t(19);
        QTest::newRow("at the cap") << std::string(2048, 'x') << std::size_t(2048);
        QTest::newRow("3 MB, twice") << std::string(3'000'000, 'x') << std::size_t(2048);
        // 'a' then two-byte characters: the cap falls inside one, which is left out whole.
        std::string accents = "a";
        for (int i = 0; i < 2000; ++i)
            accents += "ñ";
        // The 'a' and 1023 two-byte characters make 1 + 2046 = 2047 bytes. The next character
        // would end at 2049, past the cap of 2048.
        QTest::newRow("inside a character") << accents << std::size_t(2047);
    }
    void longTextsAreCut() {
        QFETCH(std::string, text);
        QFETCH(std::size_t, kept);
        Json document = Json::object();
        // The same text serves as a member's name and as a row, so one document checks the cut in
        // both places.
        document["animalitos"] = Json::object({{text, Json::array({text, "x"})}});
        const QByteArray body = QByteArray::fromStdString(document.dump());
        JsonLimits board;
        board.maxTextBytes = kMaxBoardTextBytes;
        const JsonAnswer answer =
            readJsonObjectAnswer(body, "application/json; charset=utf-8", board);
        QVERIFY2(answer.value, qPrintable(answer.error));
        // Read again with the default limits, which leave long texts uncut, to show that the cut
        // comes from maxTextBytes alone.
        const JsonAnswer whole = readJsonObjectAnswer(body, "application/json; charset=utf-8");
        QVERIFY(whole.value);
        QCOMPARE((*whole.value)["animalitos"].begin().key().size(), text.size());
        const Json& lotteries = (*answer.value)["animalitos"];
        const std::string name = lotteries.begin().key();
        QCOMPARE(name.size(), kept);
        QCOMPARE(lotteries.begin().value()[0].get<std::string>().size(), kept);
        // A cut inside a character would leave a broken sequence, which fromUtf8 replaces with
        // U+FFFD. That takes three bytes when written back, so the size would no longer match.
        QVERIFY(QString::fromUtf8(name.data(), qsizetype(name.size())).toUtf8().size() ==
                qsizetype(kept)); // still valid UTF-8
    }

    // A document within the size cap with more lotteries and rows than any day has: the board
    // takes the first hundred of each, in order.
    void manyLotteriesAndRows() {
        Json animalitos = Json::object();
        Json loteria = Json::array();
        for (int l = 0; l < 350; ++l) {
            Json rows = Json::array();
            Json horario = Json::array();
            for (int r = 0; r < 1000; ++r) {
                rows.push_back("12r-DELFIN 08:00 AM");
                horario.push_back("10:00 AM");
            }
            animalitos["Lotto " + std::to_string(l)] = rows;
            loteria.push_back(Json::object(
                {{"TRIPLE " + std::to_string(l),
                  Json::object({{"Horario", horario}, {"A", horario}, {"B", horario}})}}));
        }
        animalitos["Carrusel Millonario"] = animalitos["Lotto 0"];
        const auto panels = buildAnimalitosPanels(animalitos);
        QCOMPARE(panels.size(), std::size_t(100));
        QCOMPARE(panels.front().name, QStringLiteral("Lotto 0"));
        // Lotto 99 in last place shows that the first hundred are kept in document order, neither
        // sorted nor picked from the end.
        QCOMPARE(panels.back().name, QStringLiteral("Lotto 99"));
        for (const AnimalitosPanel& panel : panels)
            QCOMPARE(panel.lines.size(), std::size_t(100));
        const auto pages = buildLoteriaPages(loteria);
        // Even at two tables a page, the 350 tables would fill 175 pages, so a count of 100 comes
        // from the cap.
        QCOMPARE(pages.size(), std::size_t(100));
        for (const PairPage& page : pages) {
            QCOMPARE(page.upper.lines.size(), std::size_t(100));
            QVERIFY(page.lower);
            QCOMPARE(page.lower->lines.size(), std::size_t(100));
        }
        // The carousel is capped as well, even after every other panel.
        Json carousel = Json::object({{"Carrusel Millonario", animalitos["Lotto 0"]}});
        // Carousel rows are kept in carouselLines, apart from the lines checked above, so their
        // cap needs its own check: 1000 rows go in and 100 remain.
        QCOMPARE(buildAnimalitosPanels(carousel).front().carouselLines.size(), std::size_t(100));
    }
};

QTEST_GUILESS_MAIN(TstHostileDocuments)
#include "tst_hostile_documents.moc"
