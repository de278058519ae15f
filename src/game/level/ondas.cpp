// Playing the wave scripts, for the director and the single-level
// spawners. The scripts themselves are data (wave_scripts.hpp), one per row
// of the level table (levels.cpp).
//
// [SECTION] steps   [SECTION] playing the steps
#include "game/level/ondas.hpp"

#include "game/core/run_state.hpp"
#include "game/core/tiro_player_pool.hpp"

// ============================================================================
// [SECTION] steps
// ============================================================================

int wave_step::spawn_count() const {
    // Counts positions, not objects made: a missing template or an exhausted pool can yield fewer.
    // A boss step has no groups and gives 0.
    int n = 0;
    for (const spawn_group& g : groups) n += static_cast<int>(g.positions.size());
    return n;
}

// ============================================================================
// [SECTION] playing the steps
// ============================================================================

eng::scene_object* make_spawn(eng::world& w, const spawn_group& g, int i, const look_templates& templ) {
    // The index is not checked, so i must be below positions.size().
    eng::vec2 at = g.positions[static_cast<std::size_t>(i)];
    eng::scene_object* o = nullptr;
    switch (g.source) {
        case spawn_source::field: {
            // With a second look set, spawns 0, 2 and 4 use the first and 1 and 3 the second.
            look_id look = (g.second != no_look && i % 2 == 1) ? g.second : g.first;
            if (look != no_look) o = w.spawn(template_of(templ, look), {at.x, at.y, 0});
            break;
        }
        case spawn_source::resource:
            if (eng::object_ref t = w.res.template_at(g.resource)) o = w.spawn(t, {at.x, at.y, 0});
            break;
        case spawn_source::pool: {
            tiro_player_pool* pool = run_of(w).pool;
            o = pool ? pool->pegar_inimigo1() : nullptr;
            if (!o) return nullptr;  // every kind-1 enemy is out: skip this one
            o->set_active(true);
            // With relative_from 3, spawns 0 to 2 are placed in the world and later ones under the
            // container; -1 places them all in the world.
            if (g.relative_from >= 0 && i >= g.relative_from) o->local_position = {at.x, at.y, 0};
            else o->set_position({at.x, at.y, 0});
            break;
        }
    }
    if (o) o->local_scale = {g.scale, g.scale, 0};
    return o;
}

// A null from make_spawn is ignored, so one failed spawn does not hold up the rest.
void make_spawns(eng::world& w, const wave_step& step, const look_templates& templ) {
    for (const spawn_group& g : step.groups)
        for (int i = 0; i < static_cast<int>(g.positions.size()); ++i) make_spawn(w, g, i, templ);
}

void run_wave_steps(std::span<const wave_step> steps, float& tempo, int& onda,
                    const std::function<void(const wave_step&)>& spawns, const std::function<void()>& boss) {
    for (const wave_step& step : steps) {
        // Tested anew for each step, because a step that fires changes both values; its reset then
        // shuts the window for those after it.
        if (!in_firing_window(tempo) || !step.holds(onda)) continue;
        if (step.boss) {
            // Neither the clock nor onda changes here, so `boss` is called again on each frame
            // that still meets the test unless something else moves them.
            boss();
            continue;
        }
        spawns(step);
        onda += 1;
        tempo = step.reset;
    }
}
