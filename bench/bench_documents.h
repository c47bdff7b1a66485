#pragma once

#include "json.h"

#include <QDateTime>

// Results documents for the benchmarks: the demo service's document at a given moment of its
// day, and the same document with ten times the lotteries.
namespace pizarra::bench {

inline constexpr int kLargerCopies = 10;

// Late in a fixed day: every draw has a result, so the document is at its largest.
QDateTime lateInTheDay();

// A results document from its body (exits the process if it is unusable: every benchmark
// depends on it).
Json documentOf(const QByteArray& body);

// The demo service's results document at that moment.
Json demoDocument(const QDateTime& at = lateInTheDay());

// kLargerCopies times the lotteries: "animalitos" members repeated under suffixed names,
// "loteria" elements repeated as they are (pairing walks them as one sequence, so names may
// repeat).
Json largerDocument(const Json& document);

} // namespace pizarra::bench
