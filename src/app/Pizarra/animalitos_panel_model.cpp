/*
 * Exposes the Animalitos panels to QML by role, with their result lines converted to lists of
 * string-keyed maps. data() finds the panel of a row and either derives a single value from it or
 * calls one of the two helpers, which build the lines of an ordinary or a carousel panel.
 */
#include "animalitos_panel_model.h"

#include "fonts.h"

#include <QVariantMap>

using pizarra::AnimalitosPanel;

namespace {

// Each line becomes a map whose keys are the names QML reads, so renaming a key here breaks its
// bindings without a compile error. Display decisions, such as the time text and the small name
// flag, are made here and not in the delegate.
QVariantList ordinaryLines(const AnimalitosPanel& panel) {
    QVariantList lines;
    lines.reserve(static_cast<qsizetype>(panel.lines.size()));
    for (const auto& line : panel.lines) {
        lines.append(
            QVariantMap{{QStringLiteral("hora"), pizarra::ordinaryTimeText(line.hora)},
                        {QStringLiteral("numero"), line.numero},
                        {QStringLiteral("nombre"), line.nombre},
                        {QStringLiteral("imagen"), pizarra::assetUrl(line.imagen)},
                        {QStringLiteral("smallName"), pizarra::isSmallAnimalName(line.nombre)}});
    }
    return lines;
}

QVariantList carouselLines(const AnimalitosPanel& panel) {
    QVariantList lines;
    lines.reserve(static_cast<qsizetype>(panel.carouselLines.size()));
    for (const auto& line : panel.carouselLines) {
        QVariantList letras;
        QVariantList digitos;
        // Exactly three positions are copied, so each line must hold at least three letras and
        // three digitos. The same index in both lists belongs to the same position.
        for (int i = 0; i < 3; ++i) {
            letras.append(line.letras[i]);
            digitos.append(line.digitos[i]);
        }
        // The two lists are nested as single values, so QML sees each one as an array inside the
        // line.
        lines.append(QVariantMap{{QStringLiteral("hora"), pizarra::carouselTimeText(line.hora)},
                                 {QStringLiteral("letras"), letras},
                                 {QStringLiteral("digitos"), digitos}});
    }
    return lines;
}

} // namespace

QVariant AnimalitosPanelModel::data(const QModelIndex& index, int role) const {
    const AnimalitosPanel* found = valueAt(index);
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
        // The list is built anew on each read of the role, so its cost grows with the number of
        // lines.
        return ordinaryLines(panel);
    case CarouselLinesRole:
        return carouselLines(panel);
    // An unknown role gives an invalid QVariant, as a row without a panel does.
    default:
        return {};
    }
}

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
