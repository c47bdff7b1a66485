// Times the panel builders (and the guarded parse that feeds them) on the demo service's full-day
// document and on a document ten times larger.
#include "animalitos_panels.h"
#include "answer_text.h"
#include "demo_service.h"
#include "loteria_pages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

using namespace pizarra;

namespace {

constexpr int kCopies = 10;

Json demoDocument() {
    demo::DemoService::Options options;
    // Late in a fixed day: every draw has a result, so the document is at its largest.
    options.fixedClock = QDateTime(QDate(2026, 1, 15), QTime(23, 30));
    const demo::DemoService service(options);
    const QByteArray body = service.resultsDocument();
    const JsonAnswer answer = readJsonObjectAnswer(body, "application/json; charset=utf-8");
    if (!answer.value) {
        std::fprintf(stderr, "demo document unusable: %s\n", qPrintable(answer.error));
        std::exit(1);
    }
    return *answer.value;
}

// Ten times the lotteries: "animalitos" members repeated under suffixed names, "loteria"
// elements repeated as they are (pairing walks them as one sequence, so names may repeat).
Json tenTimes(const Json& document) {
    Json larger = document;
    Json& animalitos = larger["animalitos"];
    Json& loteria = larger["loteria"];
    const Json animalitosOnce = document.value("animalitos", Json::object());
    const Json loteriaOnce = document.value("loteria", Json::array());
    for (int copy = 1; copy < kCopies; ++copy) {
        for (auto it = animalitosOnce.begin(); it != animalitosOnce.end(); ++it)
            animalitos[it.key() + " " + std::to_string(copy)] = it.value();
        for (const Json& element : loteriaOnce)
            loteria.push_back(element);
    }
    return larger;
}

const Json& documentFor(int size) {
    static const Json once = demoDocument();
    static const Json large = tenTimes(once);
    return size == 1 ? once : large;
}

void setCounters(benchmark::State& state, const Json& document) {
    state.counters["lotteries"] = double(document.at("animalitos").size());
    state.counters["loteria_elements"] = double(document.at("loteria").size());
}

void BM_BuildAnimalitosPanels(benchmark::State& state) {
    const Json& document = documentFor(int(state.range(0)));
    const Json& animalitos = document.at("animalitos");
    for (auto _ : state) {
        auto panels = buildAnimalitosPanels(animalitos);
        benchmark::DoNotOptimize(panels);
    }
    setCounters(state, document);
}

void BM_BuildLoteriaPages(benchmark::State& state) {
    const Json& document = documentFor(int(state.range(0)));
    const Json& loteria = document.at("loteria");
    for (auto _ : state) {
        auto pages = buildLoteriaPages(loteria);
        benchmark::DoNotOptimize(pages);
    }
    setCounters(state, document);
}

void BM_ReadDocument(benchmark::State& state) {
    const Json& document = documentFor(int(state.range(0)));
    const QByteArray body = QByteArray::fromStdString(document.dump());
    for (auto _ : state) {
        JsonAnswer answer = readJsonObjectAnswer(body, "application/json; charset=utf-8");
        benchmark::DoNotOptimize(answer);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * body.size());
    state.counters["bytes"] = double(body.size());
}

} // namespace

BENCHMARK(BM_BuildAnimalitosPanels)->Arg(1)->Arg(kCopies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildLoteriaPages)->Arg(1)->Arg(kCopies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDocument)->Arg(1)->Arg(kCopies)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // The demo service reads its catalog from Qt resources.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
