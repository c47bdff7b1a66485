/*
 * Answers a view's questions about the Animalitos panels, one row per panel. data() looks the
 * panel up through the base list model and derives the value of the requested role from it, while
 * roleNames() gives the names by which QML reads those same roles.
 */
#include "animalitos_panel_model.h"

#include "fonts.h"
#include "panel_values.h"

using pizarra::AnimalitosPanel;

QVariant AnimalitosPanelModel::data(const QModelIndex& index, int role) const {
    const AnimalitosPanel* found = valueAt(index);
    // An index without a panel gives an invalid QVariant instead of a dereferenced null pointer.
    if (!found)
        return {};
    const AnimalitosPanel& panel = *found;
    const bool carousel = panel.kind == AnimalitosPanel::Kind::Carousel;
    switch (role) {
    case KindRole:
        return carousel ? QStringLiteral("carousel") : QStringLiteral("ordinary");
    case NameRole:
        return panel.name;
    case HeaderImageRole:
        return pizarra::assetUrl(panel.headerImage);
    case NameFontDivisorRole:
        return pizarra::nameFontDivisor(panel.name);
    case ThirdTitleRole:
        return pizarra::thirdTitle(panel.name);
    case CompactRole:
        return pizarra::isCompactLottery(panel.name);
    case LinesRole:
        // Both line roles are answered whatever the panel's kind, so a delegate chooses between
        // them by reading "kind".
        return QVariant::fromValue(resultLineValues(panel));
    case CarouselLinesRole:
        return QVariant::fromValue(carouselLineValues(panel));
    default:
        return {};
    }
}

// A role added to data() also needs an entry here, or QML cannot reach it by name.
QHash<int, QByteArray> AnimalitosPanelModel::roleNames() const {
    return {{KindRole, "kind"},
            {NameRole, "name"},
            {HeaderImageRole, "headerImage"},
            {NameFontDivisorRole, "nameFontDivisor"},
            {ThirdTitleRole, "thirdTitle"},
            {CompactRole, "compact"},
            {LinesRole, "lines"},
            {CarouselLinesRole, "carouselLines"}};
}
