/*
 * Plays level 3 by handing this object to single_level_frame, which reads its templates by field
 * name and keeps time in the statics below.
 */
#include "game/level/single_level/respawinimigo3.hpp"

namespace {
constexpr int nivel = 3;
} // namespace

float respawinimigo3::tempo = 0;
bool respawinimigo3::timer = false;

// Leaves the clock stopped at 0; the frame's start then sets it running from -3.
void respawinimigo3::reset_statics() {
    tempo = 0;
    timer = false;
}

void respawinimigo3::start() { single_level_frame::start(*this, nivel); }

void respawinimigo3::update() { single_level_frame::update(*this, nivel); }

eng::routine respawinimigo3::trocarsom() { return single_level::trocarsom(som_boss_intro, som_boss_looping); }

void respawinimigo3::visit_refs(eng::ref_visitor& v) {
    v(jogo, inimigo1, inimigo1b, inimigo1c, inimigo2, inimigo3, inimigo4, inimigo4b, inimigo5,
      inimigo5b, inimigo6, inimigo7, inimigo8, boss1);
    v(ganhou, bt1, ui, pause, musica_fundo, som_boss_intro, som_boss_looping);
}
