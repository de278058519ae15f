/*
 * Adds the behaviour for an enemy id to an object, through a compile-time table holding one adding
 * function per type.
 */
#include "game/enemies/inimigos.hpp"

namespace {

using adder = inimigo_frame& (*)(eng::scene_object&);

// Indexed by enemy_id.
constexpr auto adders = enemy_types::table([]<class T>() -> adder {
    return [](eng::scene_object& o) -> inimigo_frame& { return o.add<T>(); };
});

} // namespace

inimigo_frame& add_inimigo(eng::scene_object& o, enemy_id id) { return adders[static_cast<std::size_t>(id)](o); }
