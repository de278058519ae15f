#pragma once
// The single-level spawner of level 1, on "respawinimigo" in the scene
// "fase1_solo": the level's waves and boss as the campaign plays them, from
// the same scripts (single_level.hpp), except that its opening waves are nine
// copies of `inimigo1` on the canvas `jogo`.
#include "game/level/single_level/single_level.hpp"

class respawinimigo final : public eng::behaviour_of<respawinimigo> {
public:
    static float tempo;  // level clock, seconds
    static bool timer;   // the clock runs
    static int onda;     // wave counter, from 1
    static void reset_statics();

    // ---- set in the scene, but for `onda` and `boss` ----
    float ratespwan = 0;       // not used
    eng::object_ref jogo;      // the in-level canvas the opening waves go on
    // Templates of the wave steps, under the level director's names.
    eng::object_ref inimigo1, inimigo2, inimigo3, inimigo4;
    eng::object_ref bosss1;    // the level's boss
    eng::object_ref ganhou;    // the level-won panel
    eng::object_ref bt1;       // not used
    eng::object_ref ui;        // the in-level HUD
    eng::object_ref pause;     // the pause button
    bool boss = false;         // the boss has been made
    eng::ref<eng::audio_source> musica_fundo, som_boss_intro, som_boss_looping;
    eng::object_ref particula1, particula2;  // shown in normal colours only

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override;

private:
    friend struct single_level_frame;
    eng::routine trocarsom();
};
