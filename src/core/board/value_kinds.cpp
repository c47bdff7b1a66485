/*
 * Sorts the texts of a board's panels into one list per kind, each text with the cell count of its
 * line. Both public collectors start from an empty BoardValues and append through add(), which
 * keeps texts and cells in step. The Loteria path classifies the columns of each panel before
 * adding its values, while the Animalitos path fixes the kinds beforehand.
 */
#include "value_kinds.h"

#include <algorithm>

namespace pizarra {

namespace {

bool hasLetter(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

void add(BoardValues& values, ValueKind kind, const QString& text, int cells) {
    KindTexts& of = values.kinds[static_cast<std::size_t>(kind)];
    of.texts.append(text);
    of.cells.append(cells);
}

void addPanel(BoardValues& values, const LoteriaPanel& panel) {
    const std::vector<ValueKind> kinds = loteriaColumnKinds(panel);
    for (const QStringList& line : panel.lines) {
        // The count is the line's own, not the panel's widest: beside a line of 4 cells, a line of
        // 2 is recorded with 2.
        const int cells = static_cast<int>(line.size());
        for (int k = 0; k < cells && k < static_cast<int>(kinds.size()); ++k)
            add(values, kinds[static_cast<std::size_t>(k)], line[k], cells);
    }
}

} // namespace

std::vector<ValueKind> loteriaColumnKinds(const LoteriaPanel& panel) {
    qsizetype columns = 0;
    for (const QStringList& line : panel.lines)
        columns = std::max(columns, line.size());
    // Sized to the longest line, so the indexes below stay in range; with no cells at all it is
    // empty, and kinds[0] must not be touched.
    std::vector<ValueKind> kinds(static_cast<std::size_t>(columns), ValueKind::Number);
    if (!kinds.empty())
        kinds[0] = ValueKind::Time;
    // One letter settles a whole column: "12", "-" and "Leo" make it Word for all three.
    for (const QStringList& line : panel.lines)
        for (qsizetype k = 1; k < line.size(); ++k)
            if (hasLetter(line[k]))
                kinds[static_cast<std::size_t>(k)] = ValueKind::Word;
    return kinds;
}

BoardValues loteriaValues(const std::vector<PairPage>& pages) {
    BoardValues values;
    for (const PairPage& page : pages) {
        addPanel(values, page.upper);
        if (page.lower && !page.upper.singleColumn)
            addPanel(values, *page.lower);
    }
    return values;
}

BoardValues animalitosValues(const std::vector<AnimalitosPanel>& panels) {
    BoardValues values;
    for (const AnimalitosPanel& panel : panels) {
        if (panel.kind != AnimalitosPanel::Kind::Ordinary)
            continue;
        for (const ResultLine& line : panel.lines) {
            add(values, ValueKind::Time, ordinaryTimeText(line.hora), 3);
            add(values, ValueKind::Number, line.numero, 3);
            add(values, ValueKind::Word, line.nombre, 3);
            values.smallWords = values.smallWords || isSmallAnimalName(line.nombre);
        }
    }
    return values;
}

} // namespace pizarra
