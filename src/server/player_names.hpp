#pragma once
// Display names as players choose them in the nickname pop-up, and the "#"
// tag the server adds so that equal names stay apart on the board.
//
// The rule, in this order (the game's name field refuses the same):
//  1. Well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
//  2. Normalised to NFC; the NFC text is what is stored and shown.
//  3. 1 to 16 code points after NFC, not only U+0020 spaces, no '#' (the tag's).
//  4. No code point of the general categories Cc, Cf, Cs, Co, Cn, Zl, Zp, nor
//     Zs other than U+0020 (so no bidi controls U+061C, U+200E/F, U+202A-E,
//     U+2066-9; no U+200B zero-width space, U+FEFF, U+00A0, U+3000), and no
//     other Default_Ignorable_Code_Point except U+FE0F (emoji presentation).
//  5. The first code point is not a combining mark (Mn, Mc, Me), so a name of
//     marks alone is refused, and the same mark does not follow itself.
//  6. ICU's spoof checker at its "moderately restrictive" level: letters of
//     one script (Common and Inherited count for none), or Latin with one
//     other script that is not Cyrillic, Greek or Cherokee, or Han with
//     Hiragana and Katakana, with Hangul, or with Bopomofo (each may add
//     Latin); and digits of one numbering system only.
#include <string>
#include <string_view>

namespace srv {

inline constexpr std::size_t max_name_chars = 16;

struct checked_name {
    std::string name;     // the NFC form, when acceptable
    std::string problem;  // empty when acceptable; otherwise the reason, for the player
};

checked_name check_name(std::string_view name);

// "Name#0042".
std::string tagged_name(std::string_view base, unsigned tag);

// The four digits of a tag drawn at random.
unsigned random_tag();

// What the board shows for a player who has not chosen a name yet.
inline constexpr std::string_view unnamed_player = "Pilot";

} // namespace srv
