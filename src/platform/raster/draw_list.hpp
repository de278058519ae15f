#pragma once
// One frame's drawing kept as a list: each command with the pixels it may
// write and a hash of everything that decides them. Drawn whole, the list
// gives what the same calls made straight on the framebuffer give; drawn
// inside a clip box it gives exactly that part of it. That is what lets a
// frame be redrawn only where it changed (partial_renderer).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raster/draw.hpp"
#include "platform/raster/font.hpp"

namespace eng {

// How a text's edge is drawn: draw_text_outlined, draw_text_shadowed.
enum class text_edge { none, outline, shadow };

class draw_list {
public:
    struct entry {
        pixel_box box;       // inside the framebuffer, never empty
        std::uint64_t hash;  // of everything that decides the pixels in box
    };

    // Empties the list, for a framebuffer of this size.
    void reset(int width, int height);
    int width() const { return whole_.x1; }
    int height() const { return whole_.y1; }

    // The framebuffer's own drawing calls (draw.hpp, tiled_draw.hpp, font.hpp).
    void clear(color c);
    void fill_rect(pixel_rect r, color c);
    void draw_rect_outline(pixel_rect r, color c, float thickness = 1);
    void draw_line(vec2 a, vec2 b, color c);
    void fill_circle(vec2 centre, float radius, color c);
    void draw_sprite(const sprite& s, const sprite_draw& d);
    void draw_sprite_tiled(const sprite& s, const sprite_draw& d, vec2 region, vec2 uv_offset);
    void draw_text(const font& f, std::string_view utf8, vec2 anchor, text_align align, int scale, color ink,
                   text_edge edge = text_edge::none, color edge_colour = {});

    std::span<const entry> entries() const { return entries_; }
    // Every command, inside the framebuffer's clip box when it has one.
    void draw(framebuffer& fb) const;
    // Command i alone.
    void draw_one(std::size_t i, framebuffer& fb) const;

private:
    enum class kind : std::uint8_t { clear, rect, line, circle, sprite, tiled, text };
    struct command {
        kind k;
        const void* source = nullptr;  // the tiled sprite or the font
        sprite_plan plan{};            // sprites
        sprite_draw d{};               // tiled sprites
        pixel_box box{};               // rectangles' pixels
        rgba8 colour{};                // rectangles and the clear, as drawn
        vec2 a{}, b{};                 // line ends, circle centre, tiled region and offset, text anchor
        float radius = 0;
        color c{}, edge_colour{};
        text_align align = text_align::left;
        text_edge edge = text_edge::none;
        int scale = 1;
        std::uint32_t text_at = 0, text_size = 0;  // in text_
    };

    void add(const command& c, const pixel_box& box, const draw_hash& h);
    std::string_view text_of(const command& c) const { return std::string_view(text_).substr(c.text_at, c.text_size); }

    pixel_box whole_;
    std::vector<command> commands_;
    std::vector<entry> entries_;
    std::string text_;  // every text command's characters, one after another
};

} // namespace eng
