/*
 * Measures text with QTextLayout and passes that measuring, as a function of the pixel size, to
 * fitText or fitTogether, whose answer holds the pixels, the lines and whether the text is elided.
 * The public methods first bring the box and the specified size into a usable range, then build
 * one layout function per text and convert the answer to a FittedTextValue.
 */
#include "text_fitter.h"

#include <QFont>
#include <QTextLayout>

#include <cmath>

namespace {

QFont fontAt(const QString& family, bool bold, int pixels) {
    QFont font(family);
    font.setBold(bold);
    font.setPixelSize(pixels);
    return font;
}

// Lays the text out as Qt Quick's Text does (design metrics, leading included), wrapped between
// words at the box's width when it may take more than one line.
pizarra::LayOutAt layOutWith(const QString& text, const QString& family, bool bold,
                             const pizarra::TextBox& box) {
    // Captured by value, because the returned function is run after this call has ended.
    return [text, family, bold, box](int pixels) {
        QTextLayout layout(text, fontAt(family, bold, pixels));
        QTextOption option;
        option.setUseDesignMetrics(true);
        option.setWrapMode(box.maxLines > 1 ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        pizarra::TextExtent extent{0, 0, 0};
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            // With a single line the width is a million pixels, so the box does not limit the line
            // and its natural width can be compared with the box afterwards.
            line.setLineWidth(box.maxLines > 1 ? box.width : 1e6);
            extent.width = std::max(extent.width, line.naturalTextWidth());
            // The width is that of the widest line, the height the sum: three lines of 40 give
            // 120. Lines beyond maxLines are counted too.
            extent.height += line.height();
            ++extent.lines;
        }
        layout.endLayout();
        extent.lines = std::max(1, extent.lines);
        return extent;
    };
}

FittedTextValue valueOf(const pizarra::FittedText& fitted) {
    FittedTextValue value;
    value.pixels = fitted.pixels;
    value.lines = fitted.lines;
    value.elided = fitted.elided;
    return value;
}

// Fractions are cut off, so 23.9 gives 23; 0 gives 1 and 5000 gives 1000. NaN and infinity give 1,
// as NaN would pass through the clamp and has no int value.
int wholePixels(qreal specified) {
    return std::isfinite(specified) ? static_cast<int>(std::clamp(specified, 1.0, 1000.0)) : 1;
}

pizarra::TextBox boxOf(qreal width, qreal height, int maxLines) {
    return {std::max<qreal>(0, width), std::max<qreal>(0, height), std::max(1, maxLines)};
}

} // namespace

// One unwrapped line is measured on a single digit; sizes below 1 are measured at 1.
qreal TextFitter::lineHeight(const QString& family, bool bold, int pixels) const {
    return layOutWith(QStringLiteral("0"), family, bold, {1e6, 0, 1})(std::max(1, pixels)).height;
}

FittedTextValue TextFitter::fit(const QString& text, const QString& family, bool bold,
                                qreal specified, qreal width, qreal height, int maxLines) const {
    const pizarra::TextBox box = boxOf(width, height, maxLines);
    return valueOf(pizarra::fitText(wholePixels(specified), legibleFloor(), box,
                                    layOutWith(text, family, bold, box)));
}

FittedTextValue TextFitter::fitColumn(const QStringList& texts, const QString& family, bool bold,
                                      qreal specified, qreal width, qreal height,
                                      int maxLines) const {
    const pizarra::TextBox box = boxOf(width, height, maxLines);
    std::vector<pizarra::LayOutAt> layOuts;
    layOuts.reserve(texts.size());
    for (const QString& text : texts)
        layOuts.push_back(layOutWith(text, family, bold, box));
    return valueOf(pizarra::fitTogether(wholePixels(specified), legibleFloor(), box, layOuts));
}
