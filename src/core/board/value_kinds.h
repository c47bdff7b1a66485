#pragma once

#include "animalitos_panels.h"
#include "loteria_pages.h"

#include <QList>
#include <QStringList>

#include <array>
#include <vector>

namespace pizarra {

// What a value of a result line is, as far as its size goes: the values of one kind that a board
// shows stand at one size, whichever panel they are in, so a row reads evenly across the screen.
enum class ValueKind { Time = 0, Number = 1, Word = 2 };
inline constexpr int kValueKinds = 3;

// The values of one kind on a board, each with the number of cells its line shares its width
// among (how wide its box is).
struct KindTexts {
    QStringList texts;
    QList<int> cells;
    bool operator==(const KindTexts&) const = default;
};

struct BoardValues {
    std::array<KindTexts, kValueKinds> kinds;
    // A word that the rules draw smaller than the others is among them (the two long animal
    // names): the words start from the smaller size.
    bool smallWords = false;
    bool operator==(const BoardValues&) const = default;
};

// The kind of each cell of a Loteria panel's lines: the time first; a value column holds words
// when any of its values has a letter (zodiac signs), numbers otherwise (triples, "-").
std::vector<ValueKind> loteriaColumnKinds(const LoteriaPanel& panel);

// Every value the pair pages show, by kind (the lower panel under a single-column lottery is
// never shown, and is left out).
BoardValues loteriaValues(const std::vector<PairPage>& pages);

// Every value the ordinary Animalitos panels show, three cells to a line: the times as shown,
// the numbers, and the animal names as words. The carousel panel has cells of its own.
BoardValues animalitosValues(const std::vector<AnimalitosPanel>& panels);

} // namespace pizarra
