#pragma once
// Paths of the resources that one file adds or loads and others look up:
// templates made by the scene builders, the shared sprites and the click.
// A path only one file uses stays beside its use.
#include <string>

namespace paths {

// Templates.
inline constexpr char pontos[] = "pontos";        // score pop-up
inline constexpr char hitv2[] = "hitv2";          // sparks where a shot or pickup lands
inline constexpr char item[] = "item";            // pickup
inline constexpr char missel[] = "missel";        // the missile special
inline constexpr char especial[] = "especial";    // the beam special
inline constexpr char especial2[] = "especial2";  // the sweep special
inline constexpr char inimigo8b[] = "inimigo8b";  // the heavy enemy level 7 loads by path

// The flash material of a hit enemy or boss.
inline constexpr char hit[] = "hit";

// Sprites and sprite sets.
inline constexpr char naves[] = "v2/naves";                  // the ship skins
inline constexpr char fundobt[] = "v2/fundobt";              // a HUD button's face
inline constexpr char fundobtalpha[] = "v2/fundobtalpha";    // the same in the classic colour mode
inline constexpr char fasecadeado[] = "fasecadeado";         // a locked level's padlock
inline constexpr char fundobtfase[] = "fundobtfase";         // an open level's button

// Audio clips.
inline constexpr char clique[] = "v2/clique";             // a button's click
inline constexpr char musica_menu[] = "menu";             // the menu's music
inline constexpr char musica_gameover[] = "gameover_music";
inline constexpr char musica_fimjogo[] = "fimjogo";       // the end scene's music
// A level's tune is in its row of the level table (levels.hpp).

} // namespace paths
