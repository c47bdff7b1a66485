#include "text_fitter.h"

#include <QFont>
#include <QHashFunctions>
#include <QSet>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

QFont fontAt(const QString& family, bool bold, int pixels, double spacingEm) {
    QFont font(family);
    font.setBold(bold);
    font.setPixelSize(pixels);
    if (spacingEm != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacingEm * pixels);
    return font;
}

// Lays the text out as Qt Quick's Text does (design metrics, leading included), wrapped between
// words at the box's width when it may take more than one line.
pizarra::TextExtent layOut(const QString& text, const QString& family, bool bold,
                           const pizarra::TextBox& box, double spacingEm, int pixels) {
    QTextLayout layout(text, fontAt(family, bold, pixels, spacingEm));
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(box.maxLines > 1 ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    pizarra::TextExtent extent{0, 0, 0};
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(box.maxLines > 1 ? box.width : 1e6);
        extent.width = std::max(extent.width, line.naturalTextWidth());
        extent.height += line.height();
        ++extent.lines;
    }
    layout.endLayout();
    extent.lines = std::max(1, extent.lines);
    return extent;
}

} // namespace

// What a text measured at a size in a box of a width: a refresh fits a board again, and most of
// its texts (times, names, titles) are the ones it measured the time before.
pizarra::TextExtent TextFitter::measure(const QString& text, const QString& family, bool bold,
                                        const pizarra::TextBox& box, double spacingEm,
                                        int pixels) const {
    const MeasureKey key{text,   family,    bold,
                         pixels, spacingEm, box.maxLines > 1 ? box.width : -1.0};
    if (const auto found = m_measured.constFind(key); found != m_measured.cend())
        return *found;
    // Bounded: a board that shows ever new texts starts over rather than growing.
    if (m_measured.size() >= kMeasuredMax)
        m_measured.clear();
    const pizarra::TextExtent extent = layOut(text, family, bold, box, spacingEm, pixels);
    m_measured.insert(key, extent);
    return extent;
}

pizarra::LayOutAt TextFitter::layOutWith(const QString& text, const QString& family, bool bold,
                                         const pizarra::TextBox& box, double spacingEm) const {
    return [this, text, family, bold, box, spacingEm](int pixels) {
        return measure(text, family, bold, box, spacingEm, pixels);
    };
}

pizarra::TextLayouts TextFitter::layoutsOf(const QString& text, const QString& family, bool bold,
                                           const pizarra::TextBox& box) const {
    return {layOutWith(text, family, bold, box, 0),
            layOutWith(text, family, bold, box, pizarra::kTightLetterSpacingEm)};
}

namespace {

FittedTextValue valueOf(const pizarra::FittedText& fitted, const pizarra::TextBox& box,
                        const QString& family, bool bold) {
    FittedTextValue value;
    value.wraps = box.maxLines > 1;
    value.pixels = fitted.pixels;
    value.lines = fitted.lines;
    value.elided = fitted.elided;
    value.font = fontAt(family, bold, std::max(1, fitted.pixels),
                        fitted.tight ? pizarra::kTightLetterSpacingEm : 0);
    return value;
}

template <typename T> bool addsNew(QSet<T>& seen, const T& value) {
    const qsizetype before = seen.size();
    seen.insert(value);
    return seen.size() != before;
}

int wholePixels(qreal specified) {
    return std::isfinite(specified) ? static_cast<int>(std::clamp(specified, 1.0, 1000.0)) : 1;
}

pizarra::TextBox boxOf(qreal width, qreal height, int maxLines) {
    return {std::max<qreal>(0, width), std::max<qreal>(0, height), std::max(1, maxLines)};
}

} // namespace

qreal TextFitter::lineHeight(const QString& family, bool bold, int pixels) const {
    return measure(QStringLiteral("0"), family, bold, {1e6, 0, 1}, 0, std::max(1, pixels)).height;
}

FittedTextValue TextFitter::fit(const QString& text, const QString& family, bool bold,
                                qreal specified, qreal width, qreal height, int maxLines) const {
    const pizarra::TextBox box = boxOf(width, height, maxLines);
    return valueOf(pizarra::fitText(wholePixels(specified), legibleFloor(), box,
                                    layoutsOf(text, family, bold, box)),
                   box, family, bold);
}

FittedTextValue TextFitter::fitHeading(const QString& text, const QString& family, bool bold,
                                       qreal specified, qreal width, qreal height,
                                       int maxLines) const {
    const pizarra::TextBox box = boxOf(width, height, maxLines);
    return valueOf(pizarra::fitText(wholePixels(specified), legibleFloor(), box,
                                    {layOutWith(text, family, bold, box, 0), {}}),
                   box, family, bold);
}

FittedTextValue TextFitter::fitCells(const QStringList& texts, const QList<qreal>& widths,
                                     const QString& family, bool bold, qreal specified,
                                     qreal height, int maxLines) const {
    std::vector<pizarra::BoxedText> boxed;
    boxed.reserve(texts.size());
    // A text in a box of a width already seen fits as it did there (see fitColumn).
    QSet<std::pair<QString, qreal>> seen;
    for (qsizetype i = 0; i < texts.size() && i < widths.size(); ++i) {
        if (!addsNew(seen, {texts[i], widths[i]}))
            continue;
        const pizarra::TextBox box = boxOf(widths[i], height, maxLines);
        boxed.push_back({box, layoutsOf(texts[i], family, bold, box)});
    }
    // Every box has the same height and lines: the fit's way of drawing holds for all of them.
    return valueOf(pizarra::fitTogether(wholePixels(specified), legibleFloor(), boxed),
                   boxOf(0, height, maxLines), family, bold);
}

FittedTextValue TextFitter::fitColumn(const QStringList& texts, const QString& family, bool bold,
                                      qreal specified, qreal width, qreal height,
                                      int maxLines) const {
    const pizarra::TextBox box = boxOf(width, height, maxLines);
    std::vector<pizarra::TextLayouts> layouts;
    layouts.reserve(texts.size());
    // Each text once: the same hour or number stands in many panels, and a text met again, at a
    // size no larger, fits as it did the first time, so the shared fit is the same without it.
    QSet<QString> seen;
    for (const QString& text : texts) {
        if (addsNew(seen, text))
            layouts.push_back(layoutsOf(text, family, bold, box));
    }
    return valueOf(pizarra::fitTogether(wholePixels(specified), legibleFloor(), box, layouts), box,
                   family, bold);
}
