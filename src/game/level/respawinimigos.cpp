/*
 * Drives the campaign's levels one after another inside one scene. update() mirrors the score,
 * advances the shared clock and hands it with `onda` to the wave executor, which calls back to
 * make enemies or to enter boss_step(). boss_step() stops the clock, so no further step falls due
 * until something starts it again. passarfase(), started by a caller, waits for the fade and then
 * resets the shared run state and the members for the next level. trocarsom() waits alongside and
 * is cancelled through `trocarsom_vez_`.
 */
#include "game/level/respawinimigos.hpp"

#include <string>

#include "game/core/object_names.hpp"
#include "game/core/resource_paths.hpp"
#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/hud/back_to_menu.hpp"
#include "game/hud/botoes.hpp"
#include "game/level/cenario.hpp"
#include "game/level/levels.hpp"
#include "game/level/ondas.hpp"
#include "game/ship/personagem.hpp"
#include "platform/camera.hpp"
#include "platform/ui/canvas_group.hpp"

level_run& respawinimigos::run() { return run_of(w()).level; }

namespace {

void set_active(const eng::object_ref& r, bool on) {
    if (eng::scene_object* o = r.get()) o->set_active(on);
}

void play(const eng::ref<eng::audio_source>& r) {
    if (auto* s = r.get()) s->play();
}

void stop(const eng::ref<eng::audio_source>& r) {
    if (auto* s = r.get()) s->stop();
}

} // namespace

// ---- lifecycle ---------------------------------------------------------------

void respawinimigos::awake() {
    if (auto* t = transicao.get()) t->play("fade_out");
}

void respawinimigos::start() {
    // The record is cleared here but `pontos` is not: on_destroy() zeroes that one, so the record
    // keeps the last score copied by update() after the director is gone.
    run_of(w()).record = {};
    run().timer = true;
    run().ganhoub = false;
    w().store.set(keys::score7, 0);
    w().store.set(keys::fasetemp, 7);
    onda = 1;
    run().fase = 1;
    // The clock opens at 1, where a step falls due, so the first wave skips the 4 s wait that
    // passarfase() gives later levels.
    run().tempo = 1;
}

void respawinimigos::on_destroy() { run().pontos = 0; }

// ---- per-frame step ------------------------------------------------------------

void respawinimigos::update() {
    run_of(w()).record.pontos = run().pontos;
    run_of(w()).record.segundos += w().time.delta;
    if (w().store.get(keys::highscore) < run().pontos) w().store.set(keys::highscore, run().pontos);
    if (w().input.key_held(eng::key::escape)) back_to_menu(w());
    if (run().ganhoub) {
        set_active(ganhou, true);
        set_active(ui, false);
        set_active(pause, false);
        // A won level is safe: no enemy shot left in flight (a boss's last
        // volley included) can cost a life on the panel.
        for (eng::scene_object* shot : w().find_all_with_tag("tiroinimigo")) w().destroy(*shot);
    }
    if (run().timer) run().tempo += w().time.delta;
    // A step that resets the clock to 2 relies on this wrap: 8 s up to 10, then 1 s from 0 to 1,
    // make its 9 s pause.
    if (run().tempo >= 10) run().tempo = 0;
    // passarfase() leaves `fase` at level_count + 1 after the last level, which has no scenery or
    // script to run.
    if (run().fase < 1 || run().fase > level_count) return;
    switch_scenery();
    run_steps();
}

void respawinimigos::switch_scenery() {
    const level_scenery* s = scenery_of(run().fase);
    if (!s) return;
    bool classic = run_of(w()).ship.visual_retro;
    // Reapplied every frame, so a change of colour mode takes effect without any notice to the
    // director.
    for (scenery_field f : s->off) set_active(this->*f, false);
    for (scenery_field f : s->classic) set_active(this->*f, classic);
    for (scenery_field f : s->normal) set_active(this->*f, !classic);
    if (eng::camera* cam = main_camera()) cam->background = classic ? eng::colors::retro_green : s->background;
}

// Found once rather than searched for every frame.
eng::camera* respawinimigos::main_camera() {
    // A failed lookup leaves `camera_` empty, so the next call tries again.
    if (!camera_)
        if (eng::camera* c = w().main_camera()) camera_ = c->self_ref<eng::camera>();
    return camera_.get();
}

void respawinimigos::run_steps() {
    const level_script* script = wave_script(run().fase);
    if (!script) return;
    run_wave_steps(
        script->steps, run().tempo, onda, [&](const wave_step& step) { make_spawns(w(), step, templates); },
        [this] { boss_step(); });
}

// The clock stops for the fight; after an extra life the step fires again
// 4 s later, and `boss` keeps it from making a second boss. Until a level's
// boss resource exists the lookup logs its path once and nothing is made;
// the clock stops all the same.
void respawinimigos::boss_step() {
    if (!boss) {
        // No null check is needed: run_steps() gets here only after finding this level's script.
        const boss_entry& b = wave_script(run().fase)->boss;
        stop(musica_fundo);
        play(som_boss_intro);
        // Started after the intro has been told to play; a routine that found it silent would go
        // straight to the loop.
        start_routine(trocarsom());
        // What plays once this boss is beaten is made during the fight.
        const level_row* next = level_of(run().fase + 1);
        w().res.prefetch_clip(next ? next->tune : std::string_view(paths::musica_fimjogo));
        if (eng::object_ref t = w().res.template_at(b.resource))
            if (eng::scene_object* o = w().spawn(t, b.place)) o->local_scale = {b.scale, b.scale, 0};
        // Set even when no boss could be made, so the music and the lookup are not repeated.
        boss = true;
    }
    run().timer = false;
    run().tempo = 0;
}

// ---- timed sequences -------------------------------------------------------------

eng::routine respawinimigos::trocarsom() {
    // passarfase() changes the member, so a copy that no longer matches means the level has been
    // left.
    int vez = trocarsom_vez_;
    co_await eng::wait_until([this, vez] {
        auto* intro = som_boss_intro.get();
        return vez != trocarsom_vez_ || !intro || !intro->is_playing();
    });
    if (vez != trocarsom_vez_) co_return;  // stopped by passarfase
    play(som_boss_looping);
}

eng::routine respawinimigos::passarfase() {
    if (auto* t = transicao.get()) t->play("fade_in");
    // The level is swapped under an opaque overlay; with no overlay or no canvas group there is
    // nothing to wait for and the sequence goes on.
    co_await eng::wait_until([this] {
        auto* t = transicao.get();
        auto* g = t ? t->object().get<eng::canvas_group>() : nullptr;
        return !g || g->alpha == 1;
    });
    run().fase += 1;
    // Without this, stopping the intro below would look to a waiting trocarsom() like its natural
    // end, and the boss loop would start in the next level.
    ++trocarsom_vez_;
    // Past the last level there is no tune to pick: the end scene comes next.
    if (auto* m = musica_fundo.get(); m && level_of(run().fase))
        m->clip = w().res.clip_at(level_of(run().fase)->tune);
    // While this is set, update() shows the panel and hides the HUD every frame, which would undo
    // the switches at the end of this sequence.
    run().ganhoub = false;
    // The routine does not return here, so the resets below run after the last level too.
    if (run().fase > level_count) w().load_scene("fimjogo");
    run_of(w()).specials.especialint += 3;
    onda = 1;
    run().timer = true;
    boss = false;
    // From -3 up to 1 gives 4 s before the next level's first step.
    run().tempo = -3;
    run_of(w()).ship.vida = 3;
    run_of(w()).ship.fim2 = false;
    run_of(w()).ship.extra = false;
    run_of(w()).ship.fim = false;
    run_of(w()).ship.final = false;
    w().store.set(keys::pegouvida, false);
    if (eng::scene_object* p = w().find(names::player)) {
        p->set_position({-5, 0, 0});
        if (auto* ship = p->get<personagem>()) set_active(ship->botoes, true);
    }
    play(musica_fundo);
    stop(som_boss_intro);
    stop(som_boss_looping);
    set_active(ui, true);
    set_active(pause, true);
    set_active(ganhou, false);
    if (auto* t = transicao.get()) t->play("fade_out");
}

void respawinimigos::visit_refs(eng::ref_visitor& v) {
    v(jogo);
    for (eng::object_ref& t : templates) v(t);
    v(boss1, ganhou, bt1, ui, pause, musica_fundo, som_boss_intro, som_boss_looping);
    v(particula_fase1, particula_fase1_2, particula_fase1b, particula_fase1_2b, particula1_fase2,
      particula2_fase2, particula1_fase2b, particula2_fase2b);
    v(fundo_fase3, fundo_fase3b, fundo_fase4, fundo_fase4b, fundo_fase5, fundo_fase5b, fundo_fase6,
      fundo_fase6b, particula_fase6, transicao);
}
