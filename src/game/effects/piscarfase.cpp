/*
 * Runs piscar_imagem each frame with orange as colour A and dark orange as B.
 */
#include "game/effects/piscarfase.hpp"

#include "game/effects/piscar_cores.hpp"

void piscarfase::update() {
    piscar_imagem(w(), btimg.get(), tempo, {1, 0.46f, 0, 1}, {1, 0.25f, 0, 1});
}
