/*
 * Plays level 5 through single_level_frame; this class supplies the clock, the templates and the
 * music sources that the frame works on.
 */
#include "game/level/single_level/respawinimigo5.hpp"

namespace {
constexpr int nivel = 5;
} // namespace

float respawinimigo5::tempo = 0;
bool respawinimigo5::timer = false;

void respawinimigo5::reset_statics() {
    tempo = 0;
    timer = false;
}

void respawinimigo5::start() { single_level_frame::start(*this, nivel); }

void respawinimigo5::update() { single_level_frame::update(*this, nivel); }

// The frame starts this right after playing the intro; an intro that is not playing counts as
// finished, and the loop begins at once.
eng::routine respawinimigo5::trocarsom() { return single_level::trocarsom(som_boss_intro, som_boss_looping); }

void respawinimigo5::visit_refs(eng::ref_visitor& v) {
    v(jogo, inimigo1, inimigo1b, inimigo1c, inimigo1d, inimigo2, inimigo3, inimigo4, inimigo4b,
      inimigo5, inimigo5b, inimigo6, inimigo6b, inimigo7, inimigo8, inimigo9, inimigo9b, inimigo9c,
      inimigo10, boss1);
    v(ganhou, bt1, ui, pause, musica_fundo, som_boss_intro, som_boss_looping);
}
