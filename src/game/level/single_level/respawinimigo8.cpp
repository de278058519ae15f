/*
 * Plays level 8, a boss fight without waves, through single_level_frame, which makes the boss from
 * this object's boss1 and then stops the static clock.
 */
#include "game/level/single_level/respawinimigo8.hpp"

namespace {
constexpr int nivel = 8;
} // namespace

float respawinimigo8::tempo = 0;
bool respawinimigo8::timer = false;

void respawinimigo8::reset_statics() {
    tempo = 0;
    timer = false;
}

// The frame starts the clock at -3, so the 4 s before the boss end when it reaches 1.
void respawinimigo8::start() { single_level_frame::start(*this, nivel); }

void respawinimigo8::update() { single_level_frame::update(*this, nivel); }

eng::routine respawinimigo8::trocarsom() { return single_level::trocarsom(som_boss_intro, som_boss_looping); }

void respawinimigo8::visit_refs(eng::ref_visitor& v) {
    v(jogo, inimigo1, inimigo1b, inimigo1c, inimigo1d, inimigo2, inimigo3, inimigo4, inimigo4b,
      inimigo5, inimigo5b, inimigo6, inimigo6b, inimigo7, inimigo8, inimigo9, inimigo9b, inimigo9c,
      inimigo10, inimigo11, boss1);
    v(ganhou, bt1, ui, pause, musica_fundo, som_boss_intro, som_boss_looping);
}
