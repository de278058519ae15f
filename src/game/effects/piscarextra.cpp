/*
 * Passes yellow as colour A and white as B to piscar_imagem each frame.
 */
#include "game/effects/piscarextra.hpp"

#include "game/effects/piscar_cores.hpp"

void piscarextra::update() {
    piscar_imagem(w(), btimg.get(), tempo, {1, 0.92156863f, 0.015686275f, 1}, eng::colors::white);
}
