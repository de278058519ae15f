/*
 * Derives the texture offset from total game time, so no error builds up between frames.
 */
#include "game/ship/offset.hpp"

void offset::update() {
    eng::sprite_renderer* r = image.get();
    if (!r) return;
    auto g = static_cast<float>(w().time.game_time);
    r->texture_offset = {g * scrollSpeed2, -(g * scrollSpeed)};
}
