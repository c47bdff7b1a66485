#include "text_fit.h"

#include <algorithm>
#include <cmath>

namespace pizarra {

bool fitsIn(const TextExtent& extent, const TextBox& box) {
    // Layouts come in fractional pixels; a hair's breadth over is rounding, not overflow.
    constexpr double slack = 0.01;
    return extent.lines <= std::max(1, box.maxLines) && extent.width <= box.width + slack &&
           (box.height <= 0 || extent.height <= box.height + slack);
}

namespace {

// Lines of the floor size the box's height holds, between one and the box's maximum.
int linesAtFloor(int floorPixels, const TextBox& box, const LayOutAt& layOut) {
    const int most = std::max(1, box.maxLines);
    if (box.height <= 0 || most == 1)
        return most;
    const TextExtent extent = layOut(floorPixels);
    const double lineHeight = extent.height / std::max(1, extent.lines);
    if (lineHeight <= 0)
        return most;
    return std::clamp(static_cast<int>(std::floor(box.height / lineHeight + 0.01)), 1, most);
}

} // namespace

FittedText fitText(int specifiedPixels, int floorPixels, const TextBox& box,
                   const TextLayouts& layouts) {
    const LayOutAt& layOut = layouts.plain;
    const int floor = std::max(1, floorPixels);
    int pixels = std::max(specifiedPixels, floor);
    TextExtent extent = layOut(pixels);
    if (fitsIn(extent, box))
        return {pixels, extent.lines, false, false};
    // Widths grow about in proportion with the size: start from the size the widest line allows,
    // then step down, since hinting makes the proportion inexact.
    const int tried = pixels;
    if (extent.width > box.width && extent.width > 0)
        pixels =
            std::min(tried - 1, static_cast<int>(std::floor(tried * box.width / extent.width)));
    else
        --pixels;
    pixels = std::max(pixels, floor);
    extent = layOut(pixels);
    if (fitsIn(extent, box)) {
        // The estimate may fall short by a pixel or two: take what still fits above it.
        for (TextExtent larger; pixels + 1 < tried && fitsIn(larger = layOut(pixels + 1), box);) {
            ++pixels;
            extent = larger;
        }
        return {pixels, extent.lines, false, false};
    }
    for (--pixels; pixels >= floor; --pixels) {
        extent = layOut(pixels);
        if (fitsIn(extent, box))
            return {pixels, extent.lines, false, false};
    }
    if (layouts.tight) {
        extent = layouts.tight(floor);
        if (fitsIn(extent, box))
            return {floor, extent.lines, true, false};
    }
    return {floor, linesAtFloor(floor, box, layOut), layouts.tight != nullptr, true};
}

FittedText fitTogether(int specifiedPixels, int floorPixels, const TextBox& box,
                       const std::vector<TextLayouts>& layouts) {
    std::vector<BoxedText> texts;
    texts.reserve(layouts.size());
    for (const TextLayouts& text : layouts)
        texts.push_back({box, text});
    return fitTogether(specifiedPixels, floorPixels, texts);
}

FittedText fitTogether(int specifiedPixels, int floorPixels, const std::vector<BoxedText>& texts) {
    FittedText shared{std::max(specifiedPixels, std::max(1, floorPixels)), 1, false, false};
    // Each text starts from the size the ones before it allowed: most fit at once.
    for (const BoxedText& text : texts) {
        const FittedText one = fitText(shared.pixels, floorPixels, text.box, text.layouts);
        shared.pixels = one.pixels;
        shared.lines = std::max(shared.lines, one.lines);
        shared.tight = shared.tight || one.tight;
        shared.elided = shared.elided || one.elided;
    }
    return shared;
}

} // namespace pizarra
