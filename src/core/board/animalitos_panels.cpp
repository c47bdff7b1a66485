/*
 * Turns the parsed "animalitos" object into the panels a board shows. Each member's key chooses
 * the path: the carousel builder, the ordinary builder, or nothing for a hidden lottery. The
 * builders pass text rows one by one to the row rules and collect the resulting lines, while the
 * caps bound both panels and lines.
 */
#include "animalitos_panels.h"
#include "asset_paths.h"
#include "board_caps.h"

namespace pizarra {

namespace {

// The match is exact, down to the final dot of "Ruleta Royal."; a key spelled otherwise gets an
// ordinary panel.
bool isHiddenLottery(const QString& name) {
    return name == QLatin1String("Ruleta Royal.") || name == QLatin1String("Jesus millonario");
}

AnimalitosPanel carouselPanel(const QString& name, const Json& rows) {
    AnimalitosPanel panel;
    panel.kind = AnimalitosPanel::Kind::Carousel;
    panel.name = name;
    panel.headerImage = QString::fromLatin1(kCarouselHeader);
    if (!rows.is_array())
        return panel;
    for (const Json& row : rows) {
        // The cap counts lines made, so elements that are not texts use up none of it.
        if (panel.carouselLines.size() == kMaxLinesPerPanel)
            break;
        if (row.is_string())
            panel.carouselLines.push_back(
                carouselLine(toQString(row.get_ref<const std::string&>())));
    }
    return panel;
}

AnimalitosPanel ordinaryPanel(const QString& name, const Json& rows) {
    AnimalitosPanel panel;
    panel.name = name;
    panel.headerImage = panelHeaderImage(name);
    if (!rows.is_array() || rows.empty())
        return panel;
    // The last row of an ordinary lottery never becomes a line.
    for (std::size_t i = 0; i + 1 < rows.size() && panel.lines.size() < kMaxLinesPerPanel; ++i) {
        const Json& row = rows[i];
        if (!row.is_string())
            continue;
        // A row that gives no line is skipped and the next one tried, so it does not count towards
        // the cap either.
        if (std::optional<ResultLine> line =
                ordinaryLine(toQString(row.get_ref<const std::string&>()), name))
            panel.lines.push_back(std::move(*line));
    }
    return panel;
}

} // namespace

std::vector<AnimalitosPanel> buildAnimalitosPanels(const Json& animalitos) {
    std::vector<AnimalitosPanel> panels;
    if (!animalitos.is_object())
        return panels;
    // Hidden lotteries add no panel and so take no place under kMaxPanels.
    for (auto it = animalitos.begin(); it != animalitos.end() && panels.size() < kMaxPanels; ++it) {
        const QString name = toQString(it.key());
        if (name == QLatin1String("Carrusel Millonario"))
            panels.push_back(carouselPanel(name, it.value()));
        else if (!isHiddenLottery(name))
            panels.push_back(ordinaryPanel(name, it.value()));
    }
    return panels;
}

} // namespace pizarra
