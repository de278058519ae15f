// What the nickname field refuses before the server has to: one row a kind
// of character, with the reason a player reads under the field.
#include <gtest/gtest.h>

#include "game/services/nickname_rules.hpp"

namespace {

TEST(nickname_rules, refuses_what_hides_reorders_or_fakes_text_and_takes_the_rest) {
    struct row {
        const char* name;
        const char* problem;  // "" taken
    };
    const row rows[] = {
        {"Ace", ""},
        {" Zé  Ás 🚀 ", ""},
        {"ÀÉÎÕÜàéîõü雷電🚀🛸ab", ""},                    // 16 characters, 34 bytes
        {"e\u0301", ""},                                 // a letter and its accent
        {"a\u0301\u0302", ""},                           // marks stacked on a letter
        {"Pilot_01-x.", ""},
        {"", "TYPE A NICKNAME FIRST"},
        {"   ", "TYPE A NICKNAME FIRST"},
        {"Ace#1", "NO # IN A NICKNAME"},
        {"#", "NO # IN A NICKNAME"},
        {"\u202eevil", "NO TEXT DIRECTION MARKS"},
        {"a\u2067b", "NO TEXT DIRECTION MARKS"},
        {"a\u200fb", "NO TEXT DIRECTION MARKS"},
        {"a\u061cb", "NO TEXT DIRECTION MARKS"},
        {"a\u200bb", "NO INVISIBLE CHARACTERS"},         // zero-width space
        {"\ufeffAce", "NO INVISIBLE CHARACTERS"},        // byte order mark
        {"a\u00adb", "NO INVISIBLE CHARACTERS"},         // soft hyphen
        {"a\u2060b", "NO INVISIBLE CHARACTERS"},         // word joiner
        {"\u3164", "NO INVISIBLE CHARACTERS"},           // Hangul filler
        {"a\ufe0eb", "NO INVISIBLE CHARACTERS"},         // text-style variation selector
        {"\u2764\ufe0f", ""},                            // the emoji form the server takes
        {"a\u0600b", "NO INVISIBLE CHARACTERS"},         // Arabic number sign, a format character
        {"a\ue000", "NO PRIVATE-USE CHARACTERS"},
        {"a\U000F0000", "NO PRIVATE-USE CHARACTERS"},
        {"a\u0301\u0301", "THE SAME ACCENT TWICE"},
        {"a\U000E0041b", "NO INVISIBLE CHARACTERS"},     // tag character
        {"a\u00a0b", "ONLY PLAIN SPACES"},               // no-break space
        {"a\u3000b", "ONLY PLAIN SPACES"},               // ideographic space
        {"a\u2003b", "ONLY PLAIN SPACES"},
        {"a\u202fb", "ONLY PLAIN SPACES"},
        {"a\u2028b", "ONLY PLAIN SPACES"},
        {"\u0301\u0301", "AN ACCENT NEEDS A LETTER"},    // marks alone
        {" \u0301", "AN ACCENT NEEDS A LETTER"},         // on a space
        {"a\tb", "NO CONTROL CHARACTERS"},
        {"a\x7f", "NO CONTROL CHARACTERS"},
        {"a\u0085", "NO CONTROL CHARACTERS"},
        {"\xff", "NOT READABLE TEXT"},
        {"\xc0\xaf", "NOT READABLE TEXT"},               // overlong '/'
        {"\xed\xa0\x80", "NOT READABLE TEXT"},           // a surrogate
        {"ab\xe2\x82", "NOT READABLE TEXT"},             // cut short
        {"abcdefghijklmnopq", "AT MOST 16 CHARACTERS"},
    };
    for (const row& r : rows) EXPECT_EQ(nickname_problem(r.name), r.problem) << r.name;
}

} // namespace
