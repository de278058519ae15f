#pragma once
// Draws frame after frame into one framebuffer, redrawing only where the
// frame changed.
//
// The picture is cut into tiles of 4 by 4 pixels. A tile's hash is made of
// the hashes of the draw list's commands that meet it, in their order, so a
// tile whose commands are all as they were last frame keeps its pixels, and
// only the other tiles are drawn again, each command clipped to them. When
// most tiles changed, the whole frame is drawn at once. Either way the
// framebuffer ends up exactly as drawing the whole list would leave it.
//
// What was redrawn is kept as damage until the front-end takes it, so that
// it presents only those boxes.
#include <cstdint>
#include <vector>

#include "platform/raster/draw_list.hpp"
#include "platform/raster/framebuffer.hpp"

namespace eng {

class partial_renderer {
public:
    // Small tiles redraw little round the game's tiny moving stars and
    // sparks; the cost of each run of tiles drawn keeps them from being smaller.
    static constexpr int tile_w = 4, tile_h = 4;

    // Draws the list into fb. fb must still hold what this renderer drew
    // into it last; another framebuffer, or a new size, is drawn whole.
    void draw(const draw_list& list, framebuffer& fb);
    // The next frame is drawn whole: fb's pixels were changed elsewhere.
    void forget() { known_ = false; }

    // Boxes drawn since the damage was last cleared; tiles that kept their
    // pixels are in none of them.
    const std::vector<pixel_box>& damage() const { return damage_; }
    void clear_damage() { damage_.clear(); }

private:
    void find_changed_tiles(const draw_list& list);
    void draw_changed_tiles(const draw_list& list, framebuffer& fb);
    void add_damage(const pixel_box& b);

    bool known_ = false;
    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    const rgba8* pixels_ = nullptr;             // the framebuffer drawn last
    std::vector<std::uint64_t> hashes_, next_;  // per tile, last frame's and this one's
    std::vector<std::vector<std::uint32_t>> by_row_;  // per row of tiles, the commands meeting it
    std::vector<pixel_box> damage_;
    // Damage boxes ending at the top of this row of tiles, and those this
    // row made or extended.
    std::vector<std::size_t> open_, touched_;
    std::vector<pixel_box> runs_;  // of the row of tiles being drawn
    int changed_ = 0;            // tiles changed this frame
};

} // namespace eng
