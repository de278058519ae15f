#pragma once
// Display names as players choose them in the nickname pop-up, and the "#"
// tag the server adds so that equal names stay apart on the board.
#include <string>
#include <string_view>

namespace srv {

inline constexpr std::size_t max_name_chars = 16;

// Empty when `name` is acceptable: 1 to 16 characters of well-formed UTF-8
// (no overlong forms, surrogates or values past U+10FFFF), no control
// characters (C0, DEL, C1, line and paragraph separators) and no '#', which
// the game reads as the start of the tag. Otherwise the reason, for the player.
std::string name_problem(std::string_view name);

// "Name#0042".
std::string tagged_name(std::string_view base, unsigned tag);

// The four digits of a tag drawn at random.
unsigned random_tag();

// What the board shows for a player who has not chosen a name yet.
inline constexpr std::string_view unnamed_player = "Pilot";

} // namespace srv
