#pragma once
// The single-level spawner, on "respawinimigo" in a single-level scene
// ("fase1_solo", "fase2" ...): it plays one level, `fase`, with that level's
// waves and boss as the campaign plays them, from the same scripts, played
// by the same executor the level director uses. What tells the levels apart
// is their row of the level table (single_level_member); its clock and wave
// counter are the run's (solo_run). Nothing here moves to another level or
// keeps the high score.
//
// Every frame, in order: the particle layers and camera background (the
// levels whose row says so), the level-won panel while the level's boss's
// `ganhou` is set, the back key, the clock, then either the wrap at 10 (and
// nothing else that frame) or the level's steps. Level 1's opening step
// puts nine copies of `inimigo1` on the canvas `jogo` where the campaign
// takes pool enemies.
#include "game/enemies/inimigos.hpp"
#include "platform/audio_source.hpp"
#include "platform/world.hpp"

struct level_script;
struct single_level_member;
struct solo_run;
struct wave_step;

class respawinimigo final : public eng::behaviour_of<respawinimigo> {
public:
    explicit respawinimigo(int level = 1) : fase(level) {}

    // ---- set in the scene ----
    int fase;                  // the level it plays
    eng::object_ref jogo;      // the in-level canvas level 1's opening waves go on
    look_templates templates;  // of the wave steps, by look
    eng::object_ref boss1;     // the level's boss
    eng::object_ref ganhou;    // the level-won panel
    eng::object_ref ui;        // the in-level HUD
    eng::object_ref pause;     // the pause button
    eng::ref<eng::audio_source> musica_fundo, som_boss_intro, som_boss_looping;
    eng::object_ref particula1, particula2;    // shown in normal colours (levels whose row says so)
    eng::object_ref particula1b, particula2b;  // shown in the classic colour mode (likewise)

    // ---- set by code ----
    bool boss = false;         // the boss has been made

    // ---- kept for the stored layout; never read ----
    float ratespwan = 0;
    eng::object_ref bt1;

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override;

private:
    void particulas(bool classic);
    void spawns(const wave_step& step);
    void boss_step(const level_script& script, const single_level_member& row, solo_run& clock);
};
