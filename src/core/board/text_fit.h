#pragma once

#include <functional>
#include <vector>

namespace pizarra {

// The smallest size, in pixels, a board text shrinks to before it is cut with an ellipsis.
inline constexpr int kLegibleFloorPixels = 9;
// How much closer, in ems, the letters of a text too wide at the floor are drawn before it is cut.
inline constexpr double kTightLetterSpacingEm = -0.08;

// Where a text must stay: its inset box and how many lines it may take there.
struct TextBox {
    double width = 0;
    double height = 0; // 0: the box grows with its text
    int maxLines = 1;
};

// A text laid out at one size, wrapped between words at the box's width when it may take more than
// one line (a word longer than the width stays whole and overflows).
struct TextExtent {
    double width = 0; // the widest line
    double height = 0;
    int lines = 1;
};

using LayOutAt = std::function<TextExtent(int pixels)>;

// How a text is drawn: at what size, in how many lines at most, with its letters closer, and
// whether it is cut.
struct FittedText {
    int pixels = 0;
    int lines = 1;
    bool tight = false;
    bool elided = false;
};

// Whether the text laid out like that stays inside box.
bool fitsIn(const TextExtent& extent, const TextBox& box);

// A text's layouts: as it is, and with its letters closer (kTightLetterSpacingEm).
struct TextLayouts {
    LayOutAt plain;
    LayOutAt tight; // may be empty: the text is never drawn tighter
};

// The largest size from the specified one (raised to the floor when below it) down to the floor at
// which the text fits its box, wrapping onto more lines first where the box allows; at the floor
// and still too big, with its letters closer if that fits, else cut with an ellipsis in as many
// lines as the box's height holds.
FittedText fitText(int specifiedPixels, int floorPixels, const TextBox& box,
                   const TextLayouts& layouts);

// One size for texts that stand side by side (a column of values): the largest at which all of them
// fit; when one needs its letters closer, the whole column has them closer.
FittedText fitTogether(int specifiedPixels, int floorPixels, const TextBox& box,
                       const std::vector<TextLayouts>& layouts);

// A text with the box it stands in.
struct BoxedText {
    TextBox box;
    TextLayouts layouts;
};

// The same for texts in boxes of different sizes (the values of one kind across a board's panels,
// some lines sharing their width among fewer cells): the largest size at which each fits its own.
FittedText fitTogether(int specifiedPixels, int floorPixels, const std::vector<BoxedText>& texts);

} // namespace pizarra
