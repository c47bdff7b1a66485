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

class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::string text() {
        static const char* pieces[] = {"12r", "-",   ":", "CABALLO ", "09", "00 AM", "r",  "LEO",
                                       "Ñ",   "0 7", "",  "..",       "/",  "M",     "pm", "7B"};
        std::string out;
        for (int i = below(6); i > 0; --i)
            out += pieces[below(16)];
        return out;
    }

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
        switch (depth <= 0 ? below(5) : below(8)) {
        case 0:
            return nullptr;
        case 1:
            return below(2) == 0;
        case 2:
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
            for (int i = below(6); i > 0; --i)
                object[name()] = value(depth - 1);
            return object;
        }
        }
    }

private:
    std::mt19937 m_random;
};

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
                    for (qint64 i = -1; i <= qint64(parts.publicidad->size()); ++i)
                        bannerUrl(*parts.publicidad, i);
                }
            }

            const Json& animalitos = document["animalitos"];
            const std::vector<AnimalitosPanel> panels = buildAnimalitosPanels(animalitos);
            std::size_t shown = 0;
            if (animalitos.is_object()) {
                for (auto it = animalitos.begin(); it != animalitos.end(); ++it)
                    shown += isHidden(it.key()) ? 0 : 1;
            }
            QCOMPARE(panels.size(), shown);

            const Json& loteria = document["loteria"];
            std::size_t entries = 0;
            if (loteria.is_array()) {
                for (const Json& element : loteria)
                    entries += element.is_object() ? element.size() : 0;
            }
            const std::size_t pages = buildLoteriaPages(loteria).size();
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
            for (int i = gen.below(4) + 1; i > 0; --i)
                damaged[gen.below(int(damaged.size()))] = char(gen.below(256));
            const JsonAnswer answer =
                readJsonObjectAnswer(damaged, "application/json; charset=utf-8");
            QCOMPARE(answer.value.has_value(), answer.error.isEmpty());
            if (!answer.value)
                continue;
            const DocumentParts a = splitDocument(*answer.value, BoardKind::Animalitos);
            const DocumentParts l = splitDocument(*answer.value, BoardKind::Loteria);
            if (a.boardPart)
                buildAnimalitosPanels(*a.boardPart);
            if (l.boardPart)
                buildLoteriaPages(*l.boardPart);
        }
    }
};

QTEST_GUILESS_MAIN(TstHostileDocuments)
#include "tst_hostile_documents.moc"
