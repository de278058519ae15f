#pragma once
// The single-level spawner of level 8, on "respawinimigo" in the scene
// "fase8": the level's boss step as the campaign plays it, from the same
// script (single_level.hpp). The level has no waves: the boss comes 4 s
// after the scene starts.
#include "game/level/single_level/single_level.hpp"

class respawinimigo8 final : public respawinimigo_of<respawinimigo8, 8> {
public:
    // ---- set in the scene ----
    look_templates templates;  // of the wave steps, by look
    eng::object_ref boss1;     // the level's boss
    eng::object_ref ganhou;    // the level-won panel
    eng::object_ref ui;        // the in-level HUD
    eng::object_ref pause;     // the pause button
    eng::ref<eng::audio_source> musica_fundo, som_boss_intro, som_boss_looping;

    // ---- set by code ----
    int onda = 0;              // wave counter, 1 from the first frame
    bool boss = false;         // the boss has been made

    // ---- kept for the stored layout; never read ----
    float ratespwan = 0;
    eng::object_ref jogo, bt1;
};
