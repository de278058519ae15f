#pragma once
// Puts the game's authored assets into a world's resources at start-up:
// every picture and sprite set under assets/sprites/, every sound clip
// of assets/audio/ (synthesized when first needed), and the "hit" flash
// material. Damaged
// assets are logged by their parsers and come out as safe stand-ins.
#include <memory>

#include "platform/debug_log.hpp"
#include "platform/raster/font.hpp"

namespace eng {

class world;

// Call once per world, before anything takes pointers into w.res.
void load_standard_assets(world& w);

// The game's pixel font; the caller owns it (the window, a screenshot).
std::unique_ptr<font> load_font(debug_log& log);

} // namespace eng
