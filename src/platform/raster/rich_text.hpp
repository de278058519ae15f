#pragma once
// Rich text labels: "<color=#rrggbb>", "<color=#rrggbbaa>" or a colour name,
// "</color>", "<b>" and "</b>" split a text into runs of one look. Tags
// nest; a tag that is not one of these (or is damaged) is kept as text, and
// a stray closing tag is ignored.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.hpp"

namespace eng {

struct text_run {
    std::string text;   // UTF-8, no '\n'
    color tint;         // the run's colour (alpha included)
    bool bold = false;
};

struct rich_line {
    std::vector<text_run> runs;
};

// One entry per line of the text; `base` is the colour outside any tag.
std::vector<rich_line> parse_rich_text(std::string_view text, color base);

} // namespace eng
