#pragma once
// The level director of the scene "fase1", on the object "respawinimigo".
// Every frame it keeps the high score, answers the back key, shows the
// level-won panel, runs the level clock and wave counter, switches the
// scenery and camera background of the level for the colour mode and runs
// the level's wave script (ondas.hpp). passarfase() moves to the next level.
#include "game/enemies/inimigos.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/world.hpp"

struct level_run;

class respawinimigos final : public eng::behaviour_of<respawinimigos> {
public:
    // Its clock, level and score are the run's (run_state.hpp: level_run),
    // shared with the ship, enemies, bosses and HUD.

    // ---- set in the scene ----
    // Templates of the wave steps, by look (level 1's kind 1 comes from the
    // pool, so its own "inimigo1" is never read).
    look_templates templates;
    eng::object_ref ganhou; // the level-won panel
    eng::object_ref ui;     // the in-level HUD, hidden while the panel shows
    eng::object_ref pause;  // the pause button, hidden likewise
    eng::ref<eng::audio_source> musica_fundo, som_boss_intro, som_boss_looping;
    eng::object_ref particula_fase1, particula_fase1_2, particula_fase1b, particula_fase1_2b;
    eng::object_ref particula1_fase2, particula2_fase2, particula1_fase2b, particula2_fase2b;
    eng::object_ref fundo_fase3, fundo_fase3b, fundo_fase4, fundo_fase4b, fundo_fase5, fundo_fase5b,
        fundo_fase6, fundo_fase6b;
    eng::object_ref particula_fase6;
    eng::ref<eng::animator> transicao;  // fade overlay; its object has a canvas group

    // ---- set by code ----
    int onda = 1;           // wave counter of the level, from 1
    bool boss = false;      // this level's boss has been made

    // ---- kept for the stored layout; never read ----
    float ratespwan = 0;
    eng::object_ref jogo;
    eng::object_ref boss1;     // bosses are loaded as resources
    eng::object_ref bt1;

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;
    void visit_refs(eng::ref_visitor& v) override;

    // The next-level sequence, for the caller to start on this behaviour:
    //   d.start_routine(d.passarfase());
    eng::routine passarfase();

private:
    level_run& run();  // the clock, level and score of the run
    eng::routine trocarsom();
    void run_steps();
    void boss_step();
    void switch_scenery();
    eng::camera* main_camera();
    int trocarsom_vez_ = 0;  // bumped to stop a waiting trocarsom
    eng::ref<eng::camera> camera_;  // the main camera, found once
};
