#pragma once
// The single-level spawner of level 1, on "respawinimigo" in the scene
// "fase1_solo": the level's waves and boss as the campaign plays them, from
// the same scripts (single_level.hpp), except that its opening waves are nine
// copies of `inimigo1` on the canvas `jogo`.
#include "game/level/single_level/single_level.hpp"

class respawinimigo final : public respawinimigo_of<respawinimigo, 1> {
public:
    // ---- set in the scene ----
    eng::object_ref jogo;      // the in-level canvas the opening waves go on
    look_templates templates;  // of the wave steps, by look
    eng::object_ref bosss1;    // the level's boss
    eng::object_ref ganhou;    // the level-won panel
    eng::object_ref ui;        // the in-level HUD
    eng::object_ref pause;     // the pause button
    eng::ref<eng::audio_source> musica_fundo, som_boss_intro, som_boss_looping;
    eng::object_ref particula1, particula2;  // shown in normal colours only

    // ---- set by code ----
    bool boss = false;         // the boss has been made

    // ---- kept for the stored layout; never read ----
    float ratespwan = 0;
    eng::object_ref bt1;
};
