#pragma once
// The fourteen enemy kinds. Each is its own class with its own `destroi` in
// the run state (a member has just died; the sound controller plays an
// explosion for it and clears it); their shared frame is inimigo_frame and
// their differences are the rows of enemy_kinds.
#include "game/core/type_list.hpp"
#include "game/enemies/inimigo_frame.hpp"

// clang-format off
class inimigo1 final  : public inimigo_of<inimigo1,  enemy_id::inimigo1>  {};
class inimigo2 final  : public inimigo_of<inimigo2,  enemy_id::inimigo2>  {};
class inimigo3 final  : public inimigo_of<inimigo3,  enemy_id::inimigo3>  {};
class inimigo4 final  : public inimigo_of<inimigo4,  enemy_id::inimigo4>  {};
class inimigo4b final : public inimigo_of<inimigo4b, enemy_id::inimigo4b> {};
class inimigo5 final  : public inimigo_of<inimigo5,  enemy_id::inimigo5>  {};
class inimigo5b final : public inimigo_of<inimigo5b, enemy_id::inimigo5b> {};
class inimigo6 final  : public inimigo_of<inimigo6,  enemy_id::inimigo6>  {};
class inimigo6b final : public inimigo_of<inimigo6b, enemy_id::inimigo6b> {};
class inimigo7 final  : public inimigo_of<inimigo7,  enemy_id::inimigo7>  {};
class inimigo8 final  : public inimigo_of<inimigo8,  enemy_id::inimigo8>  {};
class inimigo9 final  : public inimigo_of<inimigo9,  enemy_id::inimigo9>  {};
class inimigo9b final : public inimigo_of<inimigo9b, enemy_id::inimigo9b> {};
class inimigo9c final : public inimigo_of<inimigo9c, enemy_id::inimigo9c> {};
// clang-format on

// The family in row order: the lookup by row comes from it.
using enemy_types = type_list<inimigo1, inimigo2, inimigo3, inimigo4, inimigo4b, inimigo5, inimigo5b,
                              inimigo6, inimigo6b, inimigo7, inimigo8, inimigo9, inimigo9b, inimigo9c>;
static_assert(enemy_types::size == enemy_kind_count && rows_in_list_order<enemy_types>());

// Attaches the behaviour of a kind by its row (template builders).
inimigo_frame& add_inimigo(eng::scene_object& o, enemy_id id);