#pragma once
// The eight bosses, one per level. Each is its own class with its own flags
// in the run state (boss_run); their shared frame is boss_frame and their
// differences are the rows of boss_kinds.
//   destroi     the boss has died and its death sequence is running (the
//               sound controller plays the explosion while it is set)
//   ganhou      cleared when the boss starts; read by the single-level spawners
//   passouboss  the boss has been beaten; stops its volleys
#include "game/bosses/boss_frame.hpp"
#include "game/core/type_list.hpp"

class boss1 final : public boss_of<boss1, boss_id::boss1> {};
class boss2 final : public boss_of<boss2, boss_id::boss2> {};
class boss3 final : public boss_of<boss3, boss_id::boss3> {};
class boss4 final : public boss_of<boss4, boss_id::boss4> {};
class boss5 final : public boss_of<boss5, boss_id::boss5> {};
class boss6 final : public boss_of<boss6, boss_id::boss6> {};
class boss7 final : public boss_of<boss7, boss_id::boss7> {};
class boss8 final : public boss_of<boss8, boss_id::boss8> {};

// The family in row order: the lookup by row comes from it.
using boss_types = type_list<boss1, boss2, boss3, boss4, boss5, boss6, boss7, boss8>;
static_assert(boss_types::size == boss_count && rows_in_list_order<boss_types>());

// Clears all eight `passouboss` (the ship does this before its first frame).
void limpar_passouboss(eng::world& w);

// Attaches the behaviour of a boss by its row (template builders).
boss_frame& add_boss(eng::scene_object& o, boss_id id);
