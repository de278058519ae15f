/*
 * Ties level 1's spawner to the shared frame: start and update pass this object and its level
 * number to single_level_frame, which drives the clock, waves and boss.
 */
#include "game/level/single_level/respawinimigo.hpp"

namespace {
constexpr int nivel = 1;
} // namespace

float respawinimigo::tempo = 0;
bool respawinimigo::timer = false;
int respawinimigo::onda = 0;

void respawinimigo::reset_statics() {
    tempo = 0;
    timer = false;
    // Static in this class, so it needs resetting along with the clock.
    onda = 0;
}

void respawinimigo::start() { single_level_frame::start(*this, nivel); }

void respawinimigo::update() { single_level_frame::update(*this, nivel); }

eng::routine respawinimigo::trocarsom() { return single_level::trocarsom(som_boss_intro, som_boss_looping); }

void respawinimigo::visit_refs(eng::ref_visitor& v) {
    v(jogo, inimigo1, inimigo2, inimigo3, inimigo4, bosss1);
    v(ganhou, bt1, ui, pause, musica_fundo, som_boss_intro, som_boss_looping, particula1,
      particula2);
}
