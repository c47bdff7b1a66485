/*
 * Converts core's panels into the values QML binds to, with times already formatted and pictures
 * resolved to URLs. Lines keep the panel's order, so the row models can compare old and new lines
 * by position.
 */
#include "panel_values.h"

#include "asset_paths.h"
#include "fonts.h"

QList<ResultLineValue> resultLineValues(const pizarra::AnimalitosPanel& panel) {
    QList<ResultLineValue> lines;
    lines.reserve(static_cast<qsizetype>(panel.lines.size()));
    for (const auto& line : panel.lines) {
        // Filled by position: the order must match ResultLineValue's members, as swapped strings
        // would still compile.
        lines.append(ResultLineValue{pizarra::ordinaryTimeText(line.hora), line.numero, line.nombre,
                                     pizarra::assetUrl(line.imagen),
                                     pizarra::isSmallAnimalName(line.nombre)});
    }
    return lines;
}

QList<CarouselLineValue> carouselLineValues(const pizarra::AnimalitosPanel& panel) {
    QList<CarouselLineValue> lines;
    lines.reserve(static_cast<qsizetype>(panel.carouselLines.size()));
    for (const auto& line : panel.carouselLines) {
        CarouselLineValue value;
        value.hora = pizarra::carouselTimeText(line.hora);
        // Both sources need at least three entries; letter i and digit i belong to the same
        // result.
        for (int i = 0; i < 3; ++i) {
            value.letras.append(line.letras[i]);
            value.digitos.append(line.digitos[i]);
        }
        lines.append(value);
    }
    return lines;
}

LoteriaPanelValue loteriaPanelValue(const pizarra::LoteriaPanel& panel) {
    LoteriaPanelValue value;
    value.name = panel.name;
    value.logo = pizarra::assetUrl(pizarra::lotteryLogo(panel.logo));
    value.titleDivisor = panel.titleDivisor;
    value.logoWidthDivisor = panel.logoWidthDivisor;
    value.singleColumn = panel.singleColumn;
    value.headers = panel.headers;
    value.lines.reserve(static_cast<qsizetype>(panel.lines.size()));
    // Each line is wrapped as one entry, so three cells stay one list, not three lines.
    for (const QStringList& cells : panel.lines)
        value.lines.append(QVariant(cells));
    for (const pizarra::ValueKind kind : pizarra::loteriaColumnKinds(panel))
        value.columnKinds.append(static_cast<int>(kind));
    return value;
}
