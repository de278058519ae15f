#pragma once
// The single-level spawners: respawinimigo (level 1), respawinimigo2 ...
// respawinimigo6 and respawinimigo8, each playing one level in a scene of
// its own. Each is its own class with its own fields, and its clock in the
// run state (solo_run); what they
// share is this frame, driven by the member's row of the table below, and
// the campaign's wave scripts (ondas.hpp), played by the same executor the
// level director uses. Nothing here moves to another level or keeps the
// high score.
//
// Every frame, in order: the particle layers and camera background (levels
// 1 and 2 only), the level-won panel while the boss class's `ganhou` is
// set, the back key, the clock, then either the wrap at 10 (and nothing
// else that frame) or the level's steps. Level 1's opening step puts nine
// copies of `inimigo1` on the canvas `jogo` where the campaign takes pool
// enemies.
//
// A member keeps the templates of its waves by look, as the director does.
// Each member derives from respawinimigo_of, which gives it its level and
// its calls.
#include <string>
#include <string_view>

#include "game/bosses/bosses.hpp"
#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/hud/back_to_menu.hpp"
#include "game/level/levels.hpp"
#include "game/level/ondas.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/ship/personagem.hpp"
#include "platform/audio_source.hpp"
#include "platform/world.hpp"

// Canvas placement of level 1's opening copies.
inline constexpr eng::vec3 opening_spawn_at{58.41f, -85.48f, 0};  // where each copy is made
inline constexpr float opening_scale = 60;                    // local scale on the canvas

namespace single_level {

void show(const eng::object_ref& o, bool on);
void play(const eng::ref<eng::audio_source>& s);
void stop(const eng::ref<eng::audio_source>& s);

// Nine copies of `templ`, each made at opening_spawn_at, put under `jogo`
// keeping its world position, then placed at its canvas position.
void opening_on_canvas(eng::world& w, const eng::object_ref& templ, const eng::object_ref& jogo);
// A copy of the member's boss template at its level's place and scale.
void make_boss(eng::world& w, const eng::object_ref& templ, const boss_entry& b, std::string_view member);
// The boss-music sequence: once the intro has stopped, the loop plays.
eng::routine trocarsom(eng::ref<eng::audio_source> intro, eng::ref<eng::audio_source> loop);
// The camera background of level `fase` in the chosen colour mode.
void camera_background(eng::world& w, int fase, bool classic);

} // namespace single_level

// The shared frame, called by respawinimigo_of for its member.
struct single_level_frame {
    template <class T>
    static void start(T& s, int fase);
    template <class T>
    static void update(T& s, int fase);

    // Every handle field the member declares.
    template <class T>
    static void visit_fields(T& s, eng::ref_visitor& v);

private:
    template <class T>
    static void particulas(T& s, bool classic);
    template <class T>
    static void spawns(T& s, const wave_step& step);
    template <class T>
    static void boss_step(T& s, const level_script& script, std::string_view member, solo_run& clock);
    // The wave counter: a member's own field, else (level 1) the run's.
    template <class T>
    static int& onda(T& s, solo_run& clock);
    template <class T>
    static auto& boss_template(T& s);
};

// Gives a single-level spawner its level and its calls; its clock is the
// run's (run_state.hpp: solo_run) and the member itself declares the fields
// of its scene:
//   class respawinimigo2 final : public respawinimigo_of<respawinimigo2, 2> { ... };
// It plays the part behaviour_of<T> plays for other behaviours.
template <class T, int Level>
class respawinimigo_of : public eng::behaviour_of<T> {
public:
    static constexpr int level = Level;  // the level it plays

    void start() override { single_level_frame::start(self(), Level); }
    void update() override { single_level_frame::update(self(), Level); }
    void visit_refs(eng::ref_visitor& v) override { single_level_frame::visit_fields(self(), v); }

private:
    friend struct single_level_frame;
    T& self() { return static_cast<T&>(*this); }
    // The boss-music sequence of the member's sources.
    eng::routine trocarsom() { return single_level::trocarsom(self().som_boss_intro, self().som_boss_looping); }
};

// ============================================================================
// implementation
// ============================================================================

template <class T>
void single_level_frame::start(T& s, int fase) {
    const single_level_member* row = single_level_row(fase);
    if (!row) {
        s.w().log.write("single-level spawner: no member plays level " + std::to_string(fase));
        return;
    }
    run_state& run = run_of(s.w());
    solo_run& clock = run.solo_of(fase);
    run.boss_of(level_of(fase)->boss).ganhou = false;
    clock.timer = true;
    s.w().store.set(row->score_key, 0);
    s.w().store.set(keys::fasetemp, fase);
    onda(s, clock) = 1;
    clock.tempo = -3;  // the first wave comes 4 s after the scene starts
}

template <class T>
void single_level_frame::update(T& s, int fase) {
    const single_level_member* row = single_level_row(fase);
    const level_script* script = wave_script(fase);
    if (!row || !script) return;
    eng::world& w = s.w();
    if (row->scenery) {
        bool classic = run_of(w).ship.visual_retro;
        particulas(s, classic);
        single_level::camera_background(w, fase, classic);
    }
    run_state& run = run_of(w);
    solo_run& clock = run.solo_of(fase);
    if (run.boss_of(level_of(fase)->boss).ganhou) {
        single_level::show(s.ganhou, true);
        single_level::show(s.ui, false);
        single_level::show(s.pause, false);
    }
    if (w.input.key_held(eng::key::escape)) back_to_menu(w);
    if (clock.timer) clock.tempo += w.time.delta;
    if (clock.tempo >= 10) {
        clock.tempo = 0;  // exactly 0, and no step in this frame
        return;
    }
    run_wave_steps(
        script->steps, clock.tempo, onda(s, clock), [&s](const wave_step& step) { spawns(s, step); },
        [&s, script, row, &clock] { boss_step(s, *script, row->name, clock); });
}

template <class T>
void single_level_frame::particulas(T& s, bool classic) {
    if constexpr (requires { s.particula1b; }) {
        single_level::show(s.particula1b, classic);
        single_level::show(s.particula2b, classic);
    }
    if constexpr (requires { s.particula1; }) {
        single_level::show(s.particula1, !classic);
        single_level::show(s.particula2, !classic);
    }
}

template <class T>
void single_level_frame::spawns(T& s, const wave_step& step) {
    for (const spawn_group& g : step.groups) {
        if (g.source == spawn_source::pool) {
            // Level 1's opening: template copies on the canvas, not pool enemies.
            single_level::opening_on_canvas(s.w(), template_of(s.templates, look_named("inimigo1")), s.jogo);
            continue;
        }
        for (int i = 0; i < static_cast<int>(g.positions.size()); ++i) make_spawn(s.w(), g, i, s.templates);
    }
}

// As the director's: the boss once, and the clock stopped every time.
template <class T>
void single_level_frame::boss_step(T& s, const level_script& script, std::string_view member, solo_run& clock) {
    if (!s.boss) {
        single_level::stop(s.musica_fundo);
        single_level::play(s.som_boss_intro);
        s.start_routine(s.trocarsom());
        single_level::make_boss(s.w(), boss_template(s), script.boss, member);
        s.boss = true;
    }
    clock.timer = false;
    clock.tempo = 0;
}

template <class T>
int& single_level_frame::onda(T& s, solo_run& clock) {
    if constexpr (requires { s.onda; }) return s.onda;
    else return clock.onda;
}

// Level 1's member names its boss field `bosss1`, the others `boss1`.
template <class T>
auto& single_level_frame::boss_template(T& s) {
    if constexpr (requires { s.bosss1; }) return s.bosss1;
    else return s.boss1;
}

template <class T>
void single_level_frame::visit_fields(T& s, eng::ref_visitor& v) {
    v(s.jogo, boss_template(s), s.ganhou, s.bt1, s.ui, s.pause, s.musica_fundo, s.som_boss_intro,
      s.som_boss_looping);
    for (eng::object_ref& t : s.templates) v(t);
    if constexpr (requires { s.particula1; }) v(s.particula1, s.particula2);
    if constexpr (requires { s.particula1b; }) v(s.particula1b, s.particula2b);
}
