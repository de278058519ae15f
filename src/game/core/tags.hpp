#pragma once
// The tags of the level scene's objects, compared as exact text. A behaviour
// tells what touched it by these; the layers (layers.hpp) decide which pairs
// may touch at all. Templates and scene builders set them from here too, so
// a tag is spelt in one place.
#include <string_view>

namespace tags {

inline constexpr std::string_view player = "Player";              // the ship
inline constexpr std::string_view inimigo = "inimigo";            // enemies
inline constexpr std::string_view boss = "boss";                  // bosses
inline constexpr std::string_view tiro = "tiro";                  // the player's shots
inline constexpr std::string_view especial = "especial";          // missile, sweep and beam
inline constexpr std::string_view tiroinimigo = "tiroinimigo";    // enemy shots
inline constexpr std::string_view item = "item";                  // pickups
inline constexpr std::string_view limiteinimigo = "limiteinimigo";      // the left limit that removes enemies
inline constexpr std::string_view limitetiro = "limitetiro";            // the limits that remove shots
inline constexpr std::string_view limitetelabaixo = "limitetelabaixo";  // the bottom border that hurts the ship
inline constexpr std::string_view inimigoabaixa = "inimigoabaixa";      // bounce marker at the top
inline constexpr std::string_view inimigosobe = "inimigosobe";          // bounce marker at the bottom
// Heavy enemies that stop special weapons. No template wears these: the
// heavy kinds are tagged "inimigo" like the rest, so the checks never match.
inline constexpr std::string_view inimigo7 = "inimigo7";
inline constexpr std::string_view inimigo8 = "inimigo8";

} // namespace tags
