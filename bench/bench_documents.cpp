/*
 * Makes the benchmarks' input from the demo service's document, read with the same parser that the
 * reading benchmark times. demoDocument pins the service's clock to one moment. largerDocument
 * grows a parsed copy and leaves its argument as it was.
 */
#include "bench_documents.h"

#include "answer_text.h"
#include "demo_service.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pizarra::bench {

QDateTime lateInTheDay() {
    return QDateTime(QDate(2026, 1, 15), QTime(23, 30));
}

Json documentOf(const QByteArray& body) {
    const JsonAnswer answer = readJsonObjectAnswer(body, "application/json; charset=utf-8");
    if (!answer.value) {
        std::fprintf(stderr, "demo document unusable: %s\n", qPrintable(answer.error));
        std::exit(1);
    }
    return *answer.value;
}

Json demoDocument(const QDateTime& at) {
    demo::DemoService::Options options;
    options.fixedClock = at;
    const demo::DemoService service(options);
    return documentOf(service.resultsDocument());
}

Json largerDocument(const Json& document) {
    Json larger = document;
    Json& animalitos = larger["animalitos"];
    Json& loteria = larger["loteria"];
    // Walked in place of larger's own members, which grow while the loops run.
    const Json animalitosOnce = document.value("animalitos", Json::object());
    const Json loteriaOnce = document.value("loteria", Json::array());
    // larger already holds the first copy, so ten copies take nine rounds: a member "X" is joined
    // by "X 1" to "X 9".
    for (int copy = 1; copy < kLargerCopies; ++copy) {
        for (auto it = animalitosOnce.begin(); it != animalitosOnce.end(); ++it)
            animalitos[it.key() + " " + std::to_string(copy)] = it.value();
        for (const Json& element : loteriaOnce)
            loteria.push_back(element);
    }
    return larger;
}

} // namespace pizarra::bench
