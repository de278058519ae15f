#pragma once
// Draws the active scene into the framebuffer: the main camera's
// background, the world's sprites (by sorting order, then creation order),
// particles, then every interface canvas on top.
//
// Interface elements: a picture fits its box (keeping its shape when asked)
// and is drawn darker while its button is pressed; texts are centred
// vertically in their box and placed across it by their alignment; an
// outline rings a text's glyphs, or else the element's box; a toggle is a
// check box at the element's left; a text field is a box with its text (or
// dim placeholder) and a caret blinking on real time while focused.
// Everything below a canvas group takes its alpha.
//
// Colours come from the components as the game set them; in the classic
// colour mode only the renderer's own decorations (text shadows, toggle and
// text-field boxes, the caret) switch to black on the classic green.
#include "platform/raster/draw_list.hpp"
#include "platform/raster/font.hpp"
#include "platform/raster/framebuffer.hpp"

namespace eng {

class world;

// How the player asked for the picture to be drawn. None of it touches the
// world, so a run plays the same whatever the player chose.
struct view_style {
    bool classic = false;        // the classic colour mode
    bool steady_camera = false;  // the camera drawn at rest: no screen shake
    bool soft_flashes = false;   // a hit's white flash drawn as a dim pulse
    bool large_text = false;     // texts that may grow (ui_text::can_grow) a size up, where they fit
};

void render_scene(const world& w, framebuffer& fb, const font& f, bool classic_mode);
// The same frame as a draw list (reset for the framebuffer's size first).
void record_scene(const world& w, const font& f, bool classic_mode, draw_list& out);
void record_scene(const world& w, const font& f, const view_style& style, draw_list& out);

} // namespace eng
