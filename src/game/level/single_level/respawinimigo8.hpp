#pragma once
// The single-level spawner of level 8, on "respawinimigo" in the scene
// "fase8": the level's boss step as the campaign plays it, from the same
// script (single_level.hpp). The level has no waves: the boss comes 4 s
// after the scene starts.
#include "game/level/single_level/single_level.hpp"

class respawinimigo8 final : public eng::behaviour_of<respawinimigo8> {
public:
    static float tempo;  // level clock, seconds
    static bool timer;   // the clock runs
    static void reset_statics();

    // ---- set in the scene, but for `onda` and `boss` ----
    float ratespwan = 0;       // not used
    eng::object_ref jogo;      // the in-level canvas; not read
    // Templates of the wave steps, under the level director's names.
    eng::object_ref inimigo1, inimigo1b, inimigo1c, inimigo1d, inimigo2, inimigo3, inimigo4,
        inimigo4b, inimigo5, inimigo5b, inimigo6, inimigo6b, inimigo7, inimigo8, inimigo9,
        inimigo9b, inimigo9c, inimigo10, inimigo11;
    eng::object_ref boss1;     // the level's boss
    int onda = 0;              // wave counter, 1 from the first frame
    eng::object_ref ganhou;    // the level-won panel
    eng::object_ref bt1;       // not used
    eng::object_ref ui;        // the in-level HUD
    eng::object_ref pause;     // the pause button
    bool boss = false;         // the boss has been made
    eng::ref<eng::audio_source> musica_fundo, som_boss_intro, som_boss_looping;

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override;

private:
    friend struct single_level_frame;
    eng::routine trocarsom();
};
