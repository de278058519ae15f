/*
 * Puts the static state of seven spawner classes back by calling each one's own reset in turn.
 */
#include "game/level/single_level/spawners.hpp"

void reset_spawner_statics() {
    respawinimigo::reset_statics();
    respawinimigo2::reset_statics();
    respawinimigo3::reset_statics();
    respawinimigo4::reset_statics();
    respawinimigo5::reset_statics();
    respawinimigo6::reset_statics();
    respawinimigo8::reset_statics();
}
