/*
 * Plays level 6 through single_level_frame, which advances the static clock here and the object's
 * own wave counter, and fires the script's steps from them.
 */
#include "game/level/single_level/respawinimigo6.hpp"

namespace {
constexpr int nivel = 6;
} // namespace

float respawinimigo6::tempo = 0;
bool respawinimigo6::timer = false;

// The wave counter and the boss flag are fields of the object, so they are not reset here; the
// frame's start sets the counter to 1.
void respawinimigo6::reset_statics() {
    tempo = 0;
    timer = false;
}

void respawinimigo6::start() { single_level_frame::start(*this, nivel); }

void respawinimigo6::update() { single_level_frame::update(*this, nivel); }

eng::routine respawinimigo6::trocarsom() { return single_level::trocarsom(som_boss_intro, som_boss_looping); }

void respawinimigo6::visit_refs(eng::ref_visitor& v) {
    v(jogo, inimigo1, inimigo1b, inimigo1c, inimigo1d, inimigo2, inimigo3, inimigo4, inimigo4b,
      inimigo5, inimigo5b, inimigo6, inimigo6b, inimigo7, inimigo8, inimigo9, inimigo9b, inimigo9c,
      inimigo10, inimigo11, boss1);
    v(ganhou, bt1, ui, pause, musica_fundo, som_boss_intro, som_boss_looping);
}
