// Times the panel builders (and the guarded parse that feeds them) on the demo service's full-day
// document and on a document ten times larger.
#include "animalitos_panels.h"
#include "answer_text.h"
#include "bench_documents.h"
#include "loteria_pages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace pizarra;

namespace {

// Both documents are made on the first call and kept, so a benchmark that calls this before its
// timed loop leaves their making out of the figures. Any size but 1 gives the larger document; the
// number itself does not scale it.
const Json& documentFor(int size) {
    static const Json once = bench::demoDocument();
    static const Json large = bench::largerDocument(once);
    return size == 1 ? once : large;
}

// Puts the size of the input beside the timings, so that the rows for the two documents can be
// compared per lottery.
void setCounters(benchmark::State& state, const Json& document) {
    state.counters["lotteries"] = double(document.at("animalitos").size());
    state.counters["loteria_elements"] = double(document.at("loteria").size());
}

void BM_BuildAnimalitosPanels(benchmark::State& state) {
    const Json& document = documentFor(int(state.range(0)));
    const Json& animalitos = document.at("animalitos");
    for (auto _ : state) {
        auto panels = buildAnimalitosPanels(animalitos);
        // Keeps the optimizer from dropping a result that nothing reads. The panels are also
        // destroyed within the iteration, so freeing them is part of the time.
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
    // Serialized once, ahead of the loop: only the reading is timed.
    const QByteArray body = QByteArray::fromStdString(document.dump());
    for (auto _ : state) {
        JsonAnswer answer = readJsonObjectAnswer(body, "application/json; charset=utf-8");
        benchmark::DoNotOptimize(answer);
    }
    // The body is the same in each iteration, so a product gives the total from which the library
    // works out bytes per second.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * body.size());
    state.counters["bytes"] = double(body.size());
}

} // namespace

BENCHMARK(BM_BuildAnimalitosPanels)
    ->Arg(1)
    ->Arg(bench::kLargerCopies)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildLoteriaPages)->Arg(1)->Arg(bench::kLargerCopies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDocument)->Arg(1)->Arg(bench::kLargerCopies)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // The demo service reads its catalog from Qt resources.
    QCoreApplication app(argc, argv);
    // Initialize takes the library's own flags out of argv; an argument still left after it ends
    // the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
