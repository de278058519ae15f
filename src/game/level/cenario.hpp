#pragma once
// Which scenery objects each level shows, by colour mode, and its camera
// background. Every frame of level N the director makes the `off` objects
// inactive, the `classic` ones active exactly in the classic colour mode
// and the `normal` ones active exactly in normal colours.
#include <span>

#include "game/level/respawinimigos.hpp"
#include "platform/math.hpp"

using scenery_field = eng::object_ref respawinimigos::*;

struct level_scenery {
    std::span<const scenery_field> off;
    std::span<const scenery_field> classic;
    std::span<const scenery_field> normal;
    eng::color background;  // in normal colours; classic uses retro_green
    // Left as the level before left them (the director never switches
    // them); a single-level scene of the level starts with them in normal
    // colours, as the campaign arrives there.
    std::span<const scenery_field> kept = {};
};

// The scenery of level 1..8 (a view of the level table, levels.hpp); null
// outside that range.
const level_scenery* scenery_of(int fase);
