/*
 * Plays one level on its own, keeping the clock and wave counter in the run state rather than in
 * the spawner. start() resets them, and update() passes them to the wave executor, whose callbacks
 * reach spawns() and boss_step(). The free functions in single_level get what they need as
 * arguments and keep no state between calls. Both start() and update() need a table row for
 * `fase`; without one the level does not run.
 */
#include "game/level/single_level/single_level.hpp"

#include <string>

#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/hud/back_to_menu.hpp"
#include "game/level/cenario.hpp"
#include "game/level/levels.hpp"
#include "game/level/single_level/respawinimigo.hpp"
#include "platform/camera.hpp"

namespace {

// Level 1's opening on the canvas `jogo`, in canvas units and in order.
constexpr eng::vec2 opening_at[] = {{500, 90},  {580, 80},  {660, 70},  {713, -9},   {793, -19},
                                        {873, -29}, {966, -85}, {1047, -95}, {1127, -105}};

} // namespace

namespace single_level {

void show(const eng::object_ref& o, bool on) {
    if (eng::scene_object* p = o.get()) p->set_active(on);
}

void play(const eng::ref<eng::audio_source>& s) {
    if (auto* a = s.get()) a->play();
}

void stop(const eng::ref<eng::audio_source>& s) {
    if (auto* a = s.get()) a->stop();
}

void opening_on_canvas(eng::world& w, const eng::object_ref& templ, const eng::object_ref& jogo) {
    eng::scene_object* canvas = jogo.get();
    if (!templ || !canvas) {
        w.log.write("respawinimigo: no inimigo1 template or no jogo canvas; the opening wave is skipped");
        return;
    }
    for (eng::vec2 at : opening_at) {
        eng::scene_object* o = w.spawn(templ, opening_spawn_at);
        // A failed copy ends the loop, and the copies already made stay on the canvas.
        if (!o) return;
        // Reparenting keeps the world position, so the local position and scale have to be written
        // after it. The first copy ends at (500, 90) with scale 60, wherever it was made.
        o->set_parent(canvas, true);
        o->local_position = {at.x, at.y, 0};
        o->local_scale = {opening_scale, opening_scale, 0};
    }
}

void make_boss(eng::world& w, const eng::object_ref& templ, const boss_entry& b, std::string_view member) {
    if (!templ) {
        w.log.write(std::string(member) + ": no boss template; the fight has no boss");
        return;
    }
    if (eng::scene_object* o = w.spawn(templ, b.place)) o->local_scale = {b.scale, b.scale, 0};
}

// The references are taken by value because the coroutine outlives the call that starts it; the
// lambda then refers to the copy held in the coroutine frame. An empty or silent intro leads
// straight to the loop.
eng::routine trocarsom(eng::ref<eng::audio_source> intro, eng::ref<eng::audio_source> loop) {
    co_await eng::wait_until([&intro] {
        auto* a = intro.get();
        return !a || !a->is_playing();
    });
    play(loop);
}

void camera_background(eng::world& w, int fase, bool classic) {
    const level_scenery* s = scenery_of(fase);
    eng::camera* cam = w.main_camera();
    // A level without scenery or a scene without a main camera keeps the background it has.
    if (s && cam) cam->background = classic ? eng::colors::retro_green : s->background;
}

} // namespace single_level

// ============================================================================
// the spawner
// ============================================================================

void respawinimigo::start() {
    const single_level_member* row = single_level_row(fase);
    if (!row) {
        w().log.write("single-level spawner: no member plays level " + std::to_string(fase));
        return;
    }
    run_state& run = run_of(w());
    solo_run& clock = run.solo_of(fase);
    // The flag lives in the run state, not in the spawner, so one left set by an earlier play
    // would bring up the level-won panel at once.
    run.boss_of(level_of(fase)->boss).ganhou = false;
    clock.timer = true;
    w().store.set(level_of(fase)->keys.score, 0);
    w().store.set(keys::fasetemp, fase);
    clock.onda = 1;
    clock.tempo = -3;  // the first wave comes 4 s after the scene starts
}

void respawinimigo::update() {
    const single_level_member* row = single_level_row(fase);
    const level_script* script = wave_script(fase);
    // start() has already logged a missing row, so this returns quietly instead of logging every
    // frame.
    if (!row || !script) return;
    run_state& run = run_of(w());
    if (row->scenery) {
        bool classic = run.ship.visual_retro;
        particulas(classic);
        single_level::camera_background(w(), fase, classic);
    }
    solo_run& clock = run.solo_of(fase);
    if (run.boss_of(level_of(fase)->boss).ganhou) {
        single_level::show(ganhou, true);
        single_level::show(ui, false);
        single_level::show(pause, false);
    }
    if (w().input.key_held(eng::key::escape)) back_to_menu(w());
    if (clock.timer) clock.tempo += w().time.delta;
    // The director goes on to its steps in the frame of the wrap, while this spawner leaves them
    // to the next frame.
    if (clock.tempo >= 10) {
        clock.tempo = 0;  // exactly 0, and no step in this frame
        return;
    }
    // `clock` refers to the run state, so boss_step() stops the very clock that update() advances.
    run_wave_steps(
        script->steps, clock.tempo, clock.onda, [this](const wave_step& step) { spawns(step); },
        [this, script, row, &clock] { boss_step(*script, *row, clock); });
}

// Layers the spawner was not given are empty and stay as they are.
void respawinimigo::particulas(bool classic) {
    single_level::show(particula1b, classic);
    single_level::show(particula2b, classic);
    single_level::show(particula1, !classic);
    single_level::show(particula2, !classic);
}

// A pool group's own positions are not read here: the nine canvas placements are used instead, so
// moving the campaign's opening does not move this one.
void respawinimigo::spawns(const wave_step& step) {
    for (const spawn_group& g : step.groups) {
        if (g.source == spawn_source::pool) {
            // Level 1's opening: template copies on the canvas, not pool enemies.
            single_level::opening_on_canvas(w(), template_of(templates, look_named("inimigo1")), jogo);
            continue;
        }
        for (int i = 0; i < static_cast<int>(g.positions.size()); ++i) make_spawn(w(), g, i, templates);
    }
}

// As the director's: the boss once, and the clock stopped every time.
void respawinimigo::boss_step(const level_script& script, const single_level_member& row, solo_run& clock) {
    if (!boss) {
        single_level::stop(musica_fundo);
        single_level::play(som_boss_intro);
        // The intro has to be started first, or the wait would end immediately and the loop would
        // play along with it.
        start_routine(single_level::trocarsom(som_boss_intro, som_boss_looping));
        single_level::make_boss(w(), boss1, script.boss, row.name);
        // Set even when the template is missing, so the log line and the intro come only once.
        boss = true;
    }
    // Stopped at 0, the clock stays short of 1, where steps fall due, so this is not called again
    // until the timer is set.
    clock.timer = false;
    clock.tempo = 0;
}

void respawinimigo::visit_refs(eng::ref_visitor& v) {
    v(jogo, boss1, ganhou, bt1, ui, pause, musica_fundo, som_boss_intro, som_boss_looping);
    for (eng::object_ref& t : templates) v(t);
    v(particula1, particula2, particula1b, particula2b);
}
