/*
 * Records draw calls as commands and replays them later into a framebuffer, whole or one at a
 * time. Each call works out the pixels it may write inside the picture set by reset and a hash of
 * what decides them, then passes both to add, which drops calls with an empty box. Commands and
 * entries share an index. Text is copied into one shared buffer, but sprites and fonts are kept by
 * pointer and must outlive the replay.
 */
#include "platform/raster/draw_list.hpp"

#include <array>
#include <cmath>

#include "platform/raster/tiled_draw.hpp"

namespace eng {

void draw_list::reset(int width, int height) {
    // A negative size becomes 0, which leaves an empty picture where add drops what it is given.
    whole_ = {0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
    commands_.clear();
    entries_.clear();
    text_.clear();
}

void draw_list::add(const command& c, const pixel_box& box, const draw_hash& h) {
    if (box.empty()) return;  // off the picture: it writes nothing
    // Mixing in the kind keeps, say, a line and a circle with equal numbers from hashing alike.
    draw_hash kinded = h;
    kinded.add(static_cast<int>(c.k));
    commands_.push_back(c);
    entries_.push_back({box, kinded.value()});
}

// Has no alpha test, unlike the shapes: a clear overwrites, so even a transparent colour changes
// pixels.
void draw_list::clear(color c) {
    draw_hash h;
    const rgba8 p = to_rgba8(c);
    h.add(p);
    add({.k = kind::clear, .colour = p}, whole_, h);
}

void draw_list::fill_rect(pixel_rect r, color c) {
    const rgba8 src = to_rgba8(c);
    if (src.a == 0) return;
    const pixel_box box = rect_pixels(r, whole_);
    draw_hash h;
    // A rectangle 4 wide moving from x 10.1 to 10.3 still covers columns 10 to 13, so its hash
    // stays the same.
    h.add(src, box.x0, box.y0, box.x1, box.y1);  // the pixels covered and the colour are all
    add({.k = kind::rect, .box = box, .colour = src}, box, h);
}

void draw_list::draw_rect_outline(pixel_rect r, color c, float thickness) {
    std::array<pixel_rect, 4> bands;
    if (outline_bands(r, thickness, bands))
        for (const pixel_rect& b : bands) fill_rect(b, c);
}

void draw_list::draw_line(vec2 a, vec2 b, color c) {
    const rgba8 src = to_rgba8(c);
    if (src.a == 0) return;
    const pixel_box box = line_pixels(a, b, whole_);
    draw_hash h;
    h.add(src, a.x, a.y, b.x, b.y);
    add({.k = kind::line, .a = a, .b = b, .c = c}, box, h);
}

void draw_list::fill_circle(vec2 centre, float radius, color c) {
    const rgba8 src = to_rgba8(c);
    if (src.a == 0) return;
    draw_hash h;
    h.add(src, centre.x, centre.y, radius);
    // A radius that is zero, negative or not finite yields an empty box, so add discards the
    // command.
    add({.k = kind::circle, .a = centre, .radius = radius, .c = c}, circle_pixels(centre, radius, whole_), h);
}

void draw_list::draw_sprite(const sprite& s, const sprite_draw& d) {
    command c{.k = kind::sprite};
    // The plan is made once against the whole picture and stored, so replay only has to clip it to
    // the framebuffer.
    if (plan_sprite(s, d, whole_, c.plan)) add(c, c.plan.box, planned_hash(c.plan));
}

void draw_list::draw_sprite_tiled(const sprite& s, const sprite_draw& d, vec2 region, vec2 uv_offset) {
    const footprint f = tiled_footprint(s, d, region, uv_offset, whole_);
    add({.k = kind::tiled, .source = &s, .d = d, .a = region, .b = uv_offset}, f.box, f.hash);
}

void draw_list::draw_text(const font& f, std::string_view utf8, vec2 anchor, text_align align, int scale,
                          color ink, text_edge edge, color edge_colour) {
    // As the font draws: plain text needs only a real top (a left that is
    // not a number is 0), edged text needs both.
    if (utf8.empty() || !std::isfinite(anchor.y)) return;
    // Transparent ink rules out plain text only, since an edge has its own colour.
    if (edge == text_edge::none ? to_rgba8(ink).a == 0 : !std::isfinite(anchor.x)) return;
    pixel_box box = f.ink_box(utf8, anchor, align, scale);
    if (box.empty()) return;
    if (edge != text_edge::none) box = {box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1};  // the edge's pixel
    box = box.meet(whole_);
    draw_hash h;
    h.add(static_cast<const void*>(&f), anchor.x, anchor.y, static_cast<int>(align), scale);
    h.add(to_rgba8(ink), static_cast<int>(edge), to_rgba8(edge_colour));
    h.add_text(utf8);
    command c{.k = kind::text, .source = &f, .a = anchor, .c = ink, .edge_colour = edge_colour, .align = align, .edge = edge,
              .scale = scale, .text_at = static_cast<std::uint32_t>(text_.size()),
              .text_size = static_cast<std::uint32_t>(utf8.size())};
    // add may drop the command, so the text is appended only if the count grew. text_at was taken
    // before that append and so points at the start of this text.
    const std::size_t before = commands_.size();
    add(c, box, h);
    if (commands_.size() != before) text_.append(utf8);
}

void draw_list::draw(framebuffer& fb) const {
    // Recording order matters, because later commands blend over earlier ones.
    for (std::size_t i = 0; i < commands_.size(); ++i) draw_one(i, fb);
}

void draw_list::draw_one(std::size_t i, framebuffer& fb) const {
    const command& c = commands_[i];
    switch (c.k) {
        // The eng:: prefix is needed where a member of the same name would hide the free function.
        case kind::clear: eng::clear(fb, c.colour); break;
        case kind::rect: fill_pixels(fb, c.box, c.colour); break;
        case kind::line: eng::draw_line(fb, c.a, c.b, c.c); break;
        case kind::circle: eng::fill_circle(fb, c.a, c.radius, c.c); break;
        case kind::sprite: draw_planned(fb, c.plan); break;
        case kind::tiled: eng::draw_sprite_tiled(fb, *static_cast<const sprite*>(c.source), c.d, c.a, c.b); break;
        case kind::text: {
            const font& f = *static_cast<const font*>(c.source);
            const std::string_view t = text_of(c);
            const vec2 at = c.a;
            if (c.edge == text_edge::outline) draw_text_outlined(f, fb, t, at, c.align, c.scale, c.c, c.edge_colour);
            else if (c.edge == text_edge::shadow) draw_text_shadowed(f, fb, t, at, c.align, c.scale, c.c, c.edge_colour);
            else f.draw_aligned(fb, t, at, c.align, c.scale, c.c);
            break;
        }
    }
}

} // namespace eng
