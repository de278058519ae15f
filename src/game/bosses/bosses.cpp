/*
 * Maps a boss_id to its class through tables built from boss_types at compile time. The list
 * follows the row order of boss_id, so the id itself is the index; nothing checks its range.
 */
#include "game/bosses/bosses.hpp"

namespace {

using adder = boss_frame& (*)(eng::scene_object&);

// Each table is indexed by boss_id.
constexpr auto adders = boss_types::table([]<class T>() -> adder {
    return [](eng::scene_object& o) -> boss_frame& { return o.add<T>(); };
});
constexpr auto destroi_flags = boss_types::table([]<class T>() { return &T::destroi; });
constexpr auto ganhou_flags = boss_types::table([]<class T>() { return &T::ganhou; });
constexpr auto passouboss_flags = boss_types::table([]<class T>() { return &T::passouboss; });

std::size_t index_of(boss_id id) { return static_cast<std::size_t>(id); }

} // namespace

void reset_boss_statics() {
    boss_types::for_each([]<class T>() { T::reset_statics(); });
}

void limpar_passouboss() {
    for (bool* f : passouboss_flags) *f = false;
}

boss_frame& add_boss(eng::scene_object& o, boss_id id) { return adders[index_of(id)](o); }

// The reference is to the class's own static, so a write here is what that boss's frame reads
// next.
bool& destroi_of(boss_id id) { return *destroi_flags[index_of(id)]; }
bool& ganhou_of(boss_id id) { return *ganhou_flags[index_of(id)]; }
bool& passouboss_of(boss_id id) { return *passouboss_flags[index_of(id)]; }
