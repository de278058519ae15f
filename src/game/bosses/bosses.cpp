#include "game/bosses/bosses.hpp"

#include "game/core/run_state.hpp"

namespace {

using adder = boss_frame& (*)(eng::scene_object&);

// Indexed by boss_id.
constexpr auto adders = boss_types::table([]<class T>() -> adder {
    return [](eng::scene_object& o) -> boss_frame& { return o.add<T>(); };
});

std::size_t index_of(boss_id id) { return static_cast<std::size_t>(id); }

} // namespace

void limpar_passouboss(eng::world& w) {
    for (boss_run& b : run_of(w).bosses) b.passouboss = false;
}

boss_frame& add_boss(eng::scene_object& o, boss_id id) { return adders[index_of(id)](o); }
