#pragma once
// Text from outside (scene and file names, nicknames, what a file holds)
// made safe to print as part of one log or terminal line: it can neither
// break the line nor steer the terminal.
#include <string>
#include <string_view>

namespace eng {

// Control characters become escapes (\n, \r, \t, \x1b and the like; C1
// controls, bidirectional controls and the line and paragraph separators
// as \u{HHHH}); bytes that are not UTF-8 become \xHH. All other text,
// backslashes included, stays as it is, so a JSON line stays JSON.
std::string printable_line(std::string_view text);

} // namespace eng
