#include "game/hud/controlersom.hpp"

#include "game/core/run_state.hpp"

namespace {

// Sound objects are made far off the play field.
constexpr eng::vec3 longe{58.41f, -85.48f, 0};

} // namespace

void controlersom::start() {
    run_state& run = run_of(w());
    for (enemy_run& e : run.enemies) e.destroi = false;
    for (boss_run& b : run.bosses) b.destroi = false;
}

void controlersom::update() {
    // In the enemy table's order, which is the kinds' own order.
    run_state& run = run_of(w());
    for (enemy_run& e : run.enemies) {
        if (!e.destroi) continue;
        if (eng::scene_object* t = somexplosao.get()) w().spawn(*t, longe);
        e.destroi = false;
    }
    eng::audio_source* som = explosao.get();
    for (const boss_run& b : run.bosses)
        if (b.destroi && som && !som->is_playing()) som->play();
}
