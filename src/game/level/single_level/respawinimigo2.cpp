/*
 * Ties level 2's spawner to the shared frame, which does the work of start and update on this
 * object's own fields and statics.
 */
#include "game/level/single_level/respawinimigo2.hpp"

namespace {
// Selects both the member row and the wave script in single_level_frame.
constexpr int nivel = 2;
} // namespace

float respawinimigo2::tempo = 0;
bool respawinimigo2::timer = false;

void respawinimigo2::reset_statics() {
    tempo = 0;
    timer = false;
}

void respawinimigo2::start() { single_level_frame::start(*this, nivel); }

void respawinimigo2::update() { single_level_frame::update(*this, nivel); }

eng::routine respawinimigo2::trocarsom() { return single_level::trocarsom(som_boss_intro, som_boss_looping); }

void respawinimigo2::visit_refs(eng::ref_visitor& v) {
    v(jogo, inimigo1, inimigo2, inimigo3, inimigo4, inimigo4b, inimigo5, inimigo5b, boss1);
    // The frame shows the b pair in the classic mode and the other pair in normal colours.
    v(ganhou, bt1, ui, pause, musica_fundo, som_boss_intro, som_boss_looping, particula1,
      particula2, particula1b, particula2b);
}
