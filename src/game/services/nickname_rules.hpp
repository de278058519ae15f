#pragma once
// What a nickname may be, as far as the game can tell without the server's
// Unicode library: 1 to 16 characters of well-formed UTF-8, not blank, no
// '#' (the server's tag follows it), and none of the characters that hide,
// reorder or fake text: controls, bidirectional controls, invisible and
// format characters (U+FE0F, the emoji form, is fine), private-use
// characters, spaces other than the plain one, no combining mark that has
// nothing to sit on and none twice in a row. The server checks more with
// its Unicode library (normalisation, unassigned characters, names mixing
// look-alike scripts: src/server/player_names.hpp); what it still refuses
// comes back as its own reason.
#include <string>
#include <string_view>

inline constexpr int nickname_max_chars = 16;

// Empty when the game takes the nickname; else the reason, in the capitals
// of the game's font ("NO # IN A NICKNAME").
std::string nickname_problem(std::string_view utf8);
