#pragma once
// The bosses' flags in the run state (boss_run), one set per row of
// boss_kinds:
//   destroi     the boss has died and its death sequence is running (the
//               sound controller plays the explosion while it is set)
//   ganhou      cleared when the boss starts; read by the single-level spawners
//   passouboss  the boss has been beaten; stops its volleys
#include "game/bosses/boss_frame.hpp"

// Clears every boss's `passouboss` (the ship does this before its first frame).
void limpar_passouboss(eng::world& w);
