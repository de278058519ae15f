#pragma once
// A text label in the game's pixel font. Rich text understands <color=#rrggbb>
// ... </color> and <b> ... </b>; plain text draws tags as written.
#include <string>

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/text_align.hpp"

namespace eng {

struct ui_text final : component_of<ui_text> {
    std::string text;
    color tint = colors::white;
    int scale = 1;           // whole multiples of the font's pixels
    text_align align = text_align::center;
    bool rich = false;
    bool shadow = true;      // a dark drop shadow keeps text readable on art
    // A plain one-line text wider than its box is cut to fit with "...":
    // for texts of any length or content, such as names.
    bool ellipsis = false;
    // May be drawn a size up when the player asks for larger text (menus
    // and panels; never the HUD's numbers); only where it fits its box.
    bool can_grow = false;
};

} // namespace eng
