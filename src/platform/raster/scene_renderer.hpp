#pragma once
// Draws the active scene into the framebuffer: the main camera's
// background, the world's sprites (by sorting order, then creation order),
// particles, then every interface canvas on top.
//
// Colours come from the components as the game set them; in the classic
// colour mode only the renderer's own decorations (text shadows, toggle and
// text-field boxes, the caret) switch to black on the classic green.
#include "platform/raster/font.hpp"
#include "platform/raster/framebuffer.hpp"

namespace eng {

class world;

void render_scene(const world& w, framebuffer& fb, const font& f, bool classic_mode);

} // namespace eng
