// One input is one answer of the results service: the first byte picks the Content-Type header,
// the rest is the body. The whole path from bytes to panels runs on it, for both boards. Any
// crash, uncaught exception or broken invariant below aborts, which the fuzzer reports.
#include "animalitos_panels.h"
#include "answer_text.h"
#include "board_caps.h"
#include "loteria_pages.h"
#include "results_document.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace pizarra;

namespace {

// Content types a real service (or a misconfigured proxy) sends, one per charset rule.
constexpr const char* kContentTypes[] = {
    "",
    "application/json",
    "application/json; charset=utf-8",
    "application/json;charset=\"UTF-8\"",
    "application/json; charset=ISO-8859-1",
    "text/plain; charset=latin1",
    "application/json; charset=us-ascii",
    "application/json; charset=x-unknown-charset",
};
constexpr std::size_t kContentTypeCount = sizeof kContentTypes / sizeof kContentTypes[0];

// Prints the broken rule before aborting, so the report names it. Unlike assert, it stays active
// when NDEBUG is defined.
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken invariant: %s\n", what);
        std::abort();
    }
}

// Names match exactly, final dot included: "Ruleta Royal" without it counts as shown. The expected
// panel count in runAnimalitos rests on this list, so it has to agree with what
// buildAnimalitosPanels leaves out.
bool isHiddenLottery(const std::string& name) {
    return name == "Ruleta Royal." || name == "Jesus millonario";
}

void runBanner(const Json& publicidad) {
    // Signed, so that size - 1 is -1 for an empty list instead of wrapping to a huge index.
    const qint64 size = qint64(publicidad.size());
    // Both edges of the list and the extremes of the type: with 3 entries the indexes are 0, 1,
    // -1, 2, 3 and the two limits.
    for (const qint64 index :
         {qint64(0), qint64(1), qint64(-1), size - 1, size, std::numeric_limits<qint64>::max(),
          std::numeric_limits<qint64>::min()}) {
        const QString url = bannerUrl(publicidad, index);
        // An empty URL passes at any index, so an entry may be refused even when its index is in
        // range.
        check(url.isEmpty() || url.startsWith(QLatin1String("http://")) ||
                  url.startsWith(QLatin1String("https://")),
              "a banner URL that is not http(s)");
        check(url.isEmpty() || (index >= 0 && index < size), "a banner URL out of range");
    }
}

void runAnimalitos(const Json& animalitos) {
    const std::vector<AnimalitosPanel> panels = buildAnimalitosPanels(animalitos);
    std::size_t shown = 0;
    // An explicit iterator, because the lottery name is the key and a range-based loop would give
    // only the values.
    for (auto it = animalitos.begin(); it != animalitos.end(); ++it)
        shown += isHiddenLottery(it.key()) ? 0 : 1;
    check(panels.size() == std::min(shown, kMaxPanels),
          "one panel per shown lottery, up to the cap");
    for (const AnimalitosPanel& panel : panels) {
        check(panel.lines.size() <= kMaxLinesPerPanel &&
                  panel.carouselLines.size() <= kMaxLinesPerPanel,
              "at most the cap of lines in a panel");
        // The texts are discarded: the calls are made only so that an odd hora from the input
        // reaches the formatters.
        for (const ResultLine& line : panel.lines)
            ordinaryTimeText(line.hora);
        for (const CarouselLine& line : panel.carouselLines)
            carouselTimeText(line.hora);
    }
}

void runLoteria(const Json& loteria) {
    const std::vector<PairPage> pages = buildLoteriaPages(loteria);
    std::size_t entries = 0;
    // Elements that are not objects add nothing, matching a builder that must tolerate them.
    for (const Json& element : loteria)
        entries += element.is_object() ? element.size() : 0;
    // A page takes one or two entries, so a range is checked, not an exact count: 5 entries allow
    // 2 to 5 pages while the cap is not reached.
    check(pages.size() >= std::min(entries / 2, kMaxPanels) &&
              pages.size() <= std::min(entries, kMaxPanels),
          "pages pair the entries, up to the cap");
    for (const PairPage& page : pages) {
        check(page.upper.headers.size() <= 3, "at most three headers");
        check(page.upper.lines.size() <= kMaxLinesPerPanel, "at most the cap of lines in a panel");
        for (const QStringList& line : page.upper.lines)
            check(line.size() == 2 || line.size() == 3, "two or three cells per line");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Needed before data[0] is read and size - 1 is computed, which would wrap for an empty input.
    if (size == 0)
        return 0;
    // The remainder makes every byte valid: 10 % 8 gives entry 2, the utf-8 header. Reordering or
    // resizing the table changes what saved inputs exercise.
    const QByteArray contentType(kContentTypes[data[0] % kContentTypeCount]);
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    JsonLimits limits; // as the results feed reads
    limits.maxTextBytes = kMaxBoardTextBytes;
    const JsonAnswer answer = readJsonObjectAnswer(body, contentType, limits);
    // A refused answer is a normal outcome, but it must carry an error text.
    check(answer.value.has_value() == answer.error.isEmpty(), "a value or an error, not both");
    if (!answer.value)
        return 0;
    check(answer.value->is_object(), "an answer is an object");

    // The same answer is split as both boards, so each also meets documents shaped for the other.
    for (const BoardKind kind : {BoardKind::Animalitos, BoardKind::Loteria}) {
        const DocumentParts parts = splitDocument(*answer.value, kind);
        check(!parts.boardPart || parts.publicidad, "no board part without publicidad");
        check(parts.error.isEmpty() == parts.boardPart.has_value(), "a board part or an error");
        // Runs before the board part is tested, since publicidad can be accepted when the board
        // part is refused.
        if (parts.publicidad)
            runBanner(*parts.publicidad);
        if (!parts.boardPart)
            continue;
        if (kind == BoardKind::Animalitos)
            runAnimalitos(*parts.boardPart);
        else
            runLoteria(*parts.boardPart);
    }
    return 0;
}
