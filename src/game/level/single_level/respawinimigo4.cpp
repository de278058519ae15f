/*
 * Plays level 4 through single_level_frame, which gets the object and level number from start and
 * update and calls trocarsom when the boss step first fires.
 */
#include "game/level/single_level/respawinimigo4.hpp"

namespace {
constexpr int nivel = 4;
} // namespace

float respawinimigo4::tempo = 0;
bool respawinimigo4::timer = false;

void respawinimigo4::reset_statics() {
    tempo = 0;
    timer = false;
}

void respawinimigo4::start() { single_level_frame::start(*this, nivel); }

// The frame returns early when the clock wraps: 10.02 becomes 0 and no step runs until the next
// update.
void respawinimigo4::update() { single_level_frame::update(*this, nivel); }

eng::routine respawinimigo4::trocarsom() { return single_level::trocarsom(som_boss_intro, som_boss_looping); }

void respawinimigo4::visit_refs(eng::ref_visitor& v) {
    v(jogo, inimigo1, inimigo1b, inimigo1c, inimigo2, inimigo3, inimigo4, inimigo4b, inimigo5,
      inimigo5b, inimigo6, inimigo7, inimigo8, inimigo9, inimigo9b, inimigo9c, boss1);
    v(ganhou, bt1, ui, pause, musica_fundo, som_boss_intro, som_boss_looping);
}
