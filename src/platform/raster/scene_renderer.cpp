// The scene renderer.
//
// [SECTION] decorations   the renderer's own colours, normal and classic
// [SECTION] world         camera background, sprites, particles
// [SECTION] text          label layout, rich text runs, shadow and outline
// [SECTION] interface     images, texts, toggles, text fields, outlines
#include "platform/raster/scene_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/particle_system.hpp"
#include "platform/raster/draw_list.hpp"
#include "platform/raster/rich_text.hpp"
#include "platform/raster/utf8.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

namespace eng {

namespace {

// ============================================================================
// [SECTION] decorations
// ============================================================================

// Colours of what the renderer draws on its own (the game never sets them).
struct decor {
    color shadow;       // text drop shadow
    color field_fill, field_edge, field_focus;
    color ink, dim_ink; // text-field text and placeholder, caret
    color box_fill, box_edge, check;  // toggle
};

constexpr decor normal_decor{
    {0, 0, 0, 0.6f},
    {0.05f, 0.06f, 0.09f, 0.85f}, {0.78f, 0.82f, 0.9f, 1}, {1, 0.84f, 0.3f, 1},
    {1, 1, 1, 1}, {1, 1, 1, 0.45f},
    {0.94f, 0.95f, 0.97f, 1}, {0.2f, 0.22f, 0.28f, 1}, {0.1f, 0.12f, 0.16f, 1},
};

// Black on the classic green; a shadow would only smear black text.
constexpr decor classic_decor{
    {0, 0, 0, 0},
    colors::retro_green, colors::black, colors::black,
    colors::black, {0, 0, 0, 0.45f},
    colors::retro_green, colors::black, colors::black,
};

color faded(color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// ============================================================================
// [SECTION] world
// ============================================================================

constexpr float round_particle_px = 4;  // from this size on, particles are discs

// The camera as drawn: where it is, or where its animator rests it when
// the player wants no screen shake.
struct view {
    const camera& cam;
    vec3 shift{};  // added to world points: the shake undone
    vec2 to_screen(vec3 p) const { return cam.world_to_screen({p.x + shift.x, p.y + shift.y, p.z}); }
};

view view_of(const camera& cam, bool steady) {
    view v{cam};
    if (!steady) return v;
    if (const animator* a = cam.object().get<animator>(); a && a->has_rest_pose()) {
        const vec3 now = cam.object().local_position, rest = a->rest_position();
        v.shift = {now.x - rest.x, now.y - rest.y, 0};
    }
    return v;
}

// A hit's flash as a short dim pulse: the picture darkened, not whitened.
constexpr float soft_flash_shade = 0.55f;

void draw_renderer(draw_list& out, const view& vw, const sprite_renderer& r, const view_style& style) {
    const camera& cam = vw.cam;
    const bool classic = style.classic;
    const sprite& img = *r.image;
    if (!(img.pixels_per_unit > 0)) return;
    const scene_object& o = r.object();
    vec3 s = o.lossy_scale();
    float k = cam.pixels_per_unit() / img.pixels_per_unit;
    sprite_draw d;
    d.position = vw.to_screen(o.position());
    d.scale = {s.x * k * (r.flip_x ? -1.0f : 1.0f), s.y * k * (r.flip_y ? -1.0f : 1.0f)};
    d.rotation = o.world_rotation_z();
    d.tint = r.tint;
    d.flash = r.mat == material::hit;
    d.solid_tint = r.solid;
    if (classic && r.classic_silhouette) {
        d.solid_tint = true;
        d.tint = {0, 0, 0, r.tint.a};
    }
    if (style.soft_flashes && d.flash) {
        // Dimmed, in either colour mode: the classic black shape goes half see-through.
        d.flash = false;
        if (classic) d.tint.a *= 0.5f;
        else d.tint = {d.tint.r * soft_flash_shade, d.tint.g * soft_flash_shade, d.tint.b * soft_flash_shade, d.tint.a};
    }
    if (classic && d.flash) {
        // The classic mode has two colours: a hit blinks the black shape green.
        d.flash = false;
        d.solid_tint = true;
        d.tint = {colors::retro_green.r, colors::retro_green.g, colors::retro_green.b, r.tint.a};
    }
    bool tiled = r.tile_size.x > 0 && r.tile_size.y > 0;
    if (tiled || !(r.texture_offset == vec2{})) {
        // An offset without a tile size scrolls the picture inside its own box.
        vec2 region = tiled ? r.tile_size * img.pixels_per_unit
                            : vec2{static_cast<float>(img.width), static_cast<float>(img.height)};
        out.draw_sprite_tiled(img, d, region, r.texture_offset);
    } else {
        out.draw_sprite(img, d);
    }
}

void draw_particles(draw_list& out, const view& vw, const particle_system& ps, bool classic) {
    float ppu = vw.cam.pixels_per_unit();
    for (const particle& p : ps.particles()) {
        color c = ps.color_of(p);
        if (classic) c = {0, 0, 0, c.a};  // every particle black on the green
        float size = ps.size_of(p) * ppu;
        if (!(size > 0) || !(c.a > 0)) continue;
        vec2 at = vw.to_screen({p.position.x, p.position.y, 0});
        if (size >= round_particle_px) {
            out.fill_circle(at, size * 0.5f, c);
        } else {
            // Below a pixel a particle fades rather than blinks out.
            if (size < 1) c.a *= size;
            float side = std::max(size, 1.0f);
            out.fill_rect({at.x - side * 0.5f, at.y - side * 0.5f, side, side}, c);
        }
    }
}

void draw_world(const world& w, draw_list& out, const view_style& style) {
    const camera* cam = w.main_camera();
    if (cam && !cam->enabled()) cam = nullptr;
    out.clear(cam ? cam->background : colors::black);
    if (!cam) return;
    const view vw = view_of(*cam, style.steady_camera);

    // Sprites and particle systems share one drawing order, so star fields
    // (low sorting order) stay behind the ship and sparks go in front.
    struct item {
        int order;
        const sprite_renderer* sprite;
        const particle_system* particles;
    };
    std::vector<item> items;
    w.for_each_object([&](const scene_object& o) {
        if (!o.active_in_hierarchy()) return;
        for (const auto& c : o.components()) {
            if (!c->enabled()) continue;
            if (auto* r = component_cast<sprite_renderer>(c.get())) {
                if (r->image) items.push_back({r->sorting_order, r, nullptr});
            } else if (auto* p = component_cast<particle_system>(c.get())) {
                if (!p->particles().empty()) items.push_back({p->sorting_order, nullptr, p});
            }
        }
    });
    // Objects come in creation order; a stable sort keeps it within an order.
    std::stable_sort(items.begin(), items.end(), [](const item& a, const item& b) { return a.order < b.order; });
    for (const item& it : items) {
        if (it.sprite) draw_renderer(out, vw, *it.sprite, style);
        else draw_particles(out, vw, *it.particles, style.classic);
    }
}

// ============================================================================
// [SECTION] text
// ============================================================================

int run_advance(const font& f, std::string_view text, int scale) {
    int x = 0;
    for (std::size_t pos = 0; pos < text.size();) x += f.advance(next_utf8(text, pos));
    return x * scale;
}

int line_width(const font& f, const rich_line& line, int scale) {
    int x = 0;
    for (const text_run& r : line.runs) x += run_advance(f, r.text, scale);
    return x > 0 ? x - f.spacing() * scale : 0;
}

struct text_look {
    int scale = 1;
    color shadow{0, 0, 0, 0};   // alpha 0: none
    color outline{0, 0, 0, 0};  // alpha 0: none; wins over the shadow
};

void draw_run(draw_list& out, const font& f, const text_run& r, vec2 at, const text_look& look) {
    color edge = look.outline.a > 0 ? look.outline : look.shadow;
    edge.a *= r.tint.a;
    // Bold is a second copy one font pixel to the right.
    int copies = r.bold ? 2 : 1;
    for (int i = copies - 1; i >= 0; --i) {
        vec2 p{at.x + static_cast<float>(i * look.scale), at.y};
        const bool plain_copy = i == 0 && copies == 2;
        const text_edge kind = plain_copy            ? text_edge::none
                               : look.outline.a > 0 ? text_edge::outline
                               : edge.a > 0         ? text_edge::shadow
                                                    : text_edge::none;
        out.draw_text(f, r.text, p, text_align::left, look.scale, r.tint, kind, edge);
    }
}

// Lines are centred vertically in the box and placed across it by `align`.
void draw_lines(draw_list& out, const font& f, const std::vector<rich_line>& lines, pixel_rect box,
                text_align align, const text_look& look) {
    int n = static_cast<int>(lines.size());
    if (n == 0) return;
    int height = ((n - 1) * f.line_height() + f.cell_height()) * look.scale;
    float top = std::floor(box.y + (box.h - static_cast<float>(height)) * 0.5f);
    for (const rich_line& line : lines) {
        float wdt = static_cast<float>(line_width(f, line, look.scale));
        float x = box.x;
        if (align == text_align::center) x = box.x + (box.w - wdt) * 0.5f;
        else if (align == text_align::right) x = box.x + box.w - wdt;
        x = std::floor(x);
        for (const text_run& r : line.runs) {
            draw_run(out, f, r, {x, top}, look);
            x += static_cast<float>(run_advance(f, r.text, look.scale));
        }
        top += static_cast<float>(f.line_height() * look.scale);
    }
}

std::vector<rich_line> plain_lines(std::string_view text, color tint) {
    std::vector<rich_line> lines;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        rich_line line;
        if (end > begin) line.runs.push_back({std::string(text.substr(begin, end - begin)), tint, false});
        lines.push_back(std::move(line));
        begin = end + 1;
    }
    return lines;
}

// ============================================================================
// [SECTION] interface
// ============================================================================

struct element {
    const scene_object& obj;
    pixel_rect box;   // framebuffer pixels, y down
    float alpha;      // canvas-group alpha
};

pixel_rect to_pixels(ui_box b, int fb_height) {
    vec2 s = b.size();
    return {b.min.x, static_cast<float>(fb_height) - b.max.y, s.x, s.y};
}

color button_look(const button& b, color c) {
    if (!b.enabled()) return c;
    if (!b.interactable) return {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a * 0.5f};
    if (b.pressed) return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
    return c;
}

void draw_image(draw_list& out, const element& e, const ui_image& im) {
    color tint = faded(im.tint, e.alpha);
    if (auto* b = e.obj.get<button>()) tint = button_look(*b, tint);
    if (!im.image) {
        out.fill_rect(e.box, tint);
        return;
    }
    const sprite& s = *im.image;
    if (s.width <= 0 || s.height <= 0) return;
    float kx = e.box.w / static_cast<float>(s.width), ky = e.box.h / static_cast<float>(s.height);
    if (im.preserve_aspect) kx = ky = std::min(kx, ky);
    // The box lost the scale's sign; a mirrored element draws mirrored.
    vec3 scale = e.obj.lossy_scale();
    if (scale.x < 0) kx = -kx;
    if (scale.y < 0) ky = -ky;
    // Centre the picture in the box whatever its pivot.
    float pu = s.pivot.x * static_cast<float>(s.width), pv = (1 - s.pivot.y) * static_cast<float>(s.height);
    vec2 centre{e.box.x + e.box.w * 0.5f, e.box.y + e.box.h * 0.5f};
    sprite_draw d;
    d.scale = {kx, ky};
    d.position = {centre.x - (static_cast<float>(s.width) * 0.5f - pu) * kx,
                  centre.y - (static_cast<float>(s.height) * 0.5f - pv) * ky};
    d.tint = tint;
    d.solid_tint = im.solid;
    out.draw_sprite(s, d);
}

// A size up for the player who asked for larger text, where the text may
// grow and still fits its box's width whole.
int label_scale(const font& f, const element& e, const ui_text& t, bool large_text) {
    const int scale = std::clamp(t.scale, 1, 64);
    if (!large_text || !t.can_grow || t.rich || scale >= 64) return scale;
    const int larger = scale + 1;
    std::size_t begin = 0;
    float widest = 0;
    for (std::string_view rest = t.text; begin <= rest.size();) {
        std::size_t end = rest.find('\n', begin);
        if (end == std::string_view::npos) end = rest.size();
        widest = std::max(widest, static_cast<float>(f.measure(rest.substr(begin, end - begin), larger)));
        begin = end + 1;
    }
    return widest <= e.box.w ? larger : scale;
}

void draw_label(draw_list& out, const font& f, const element& e, const ui_text& t, const decor& dc, bool large_text) {
    if (t.text.empty()) return;
    color ink = faded(t.tint, e.alpha);
    if (!(ink.a > 0)) return;
    text_look look;
    look.scale = label_scale(f, e, t, large_text);
    if (t.shadow) look.shadow = dc.shadow;
    // Edges fade with their run's ink, which already carries the group alpha.
    if (auto* ol = e.obj.get<outline>(); ol && ol->enabled()) look.outline = ol->tint;
    std::vector<rich_line> lines;
    if (t.rich) lines = parse_rich_text(t.text, ink);
    else if (t.ellipsis) lines = plain_lines(f.fit_start(t.text, look.scale, e.box.w), ink);
    else lines = plain_lines(t.text, ink);
    draw_lines(out, f, lines, e.box, t.align, look);
}

// The largest whole text scale whose cell fits the box with a little room.
int field_text_scale(const font& f, float box_h) {
    int cell = std::max(1, f.cell_height());
    return std::clamp(static_cast<int>((box_h - 4) / static_cast<float>(cell)), 1, 4);
}

void draw_field(draw_list& out, const font& f, const element& e, const input_field& in,
                const decor& dc, double now) {
    float a = e.alpha * (in.interactable ? 1.0f : 0.5f);
    if (!e.obj.get<ui_image>()) {
        out.fill_rect(e.box, faded(dc.field_fill, a));
        out.draw_rect_outline(e.box, faded(in.focused ? dc.field_focus : dc.field_edge, a), 1);
    }
    int scale = field_text_scale(f, e.box.h);
    bool empty = in.text.empty();
    // The hint shows whole, smaller when it must; typed text shows its end.
    if (empty)
        while (scale > 1 && static_cast<float>(f.measure(in.placeholder, scale)) > e.box.w - static_cast<float>(4 + 4 * scale))
            --scale;
    float pad = static_cast<float>(2 + 2 * scale);
    std::string shown = empty ? f.fit_start(in.placeholder, scale, e.box.w - 2 * pad)
                              : f.fit_end(in.text, scale, e.box.w - 2 * pad - static_cast<float>(2 * scale));
    float top = std::floor(e.box.y + (e.box.h - static_cast<float>(f.cell_height() * scale)) * 0.5f);
    vec2 at{std::floor(e.box.x + pad), top};
    out.draw_text(f, shown, at, text_align::left, scale, faded(empty ? dc.dim_ink : dc.ink, a));
    // The caret blinks on real time, so it blinks in a paused game too.
    bool caret_on = std::fmod(now, 1.0) < 0.5;
    if (in.focused && caret_on) {
        float x = at.x + (empty ? 0.0f : static_cast<float>(f.measure(shown, scale) + scale));
        out.fill_rect({x, top, static_cast<float>(scale), static_cast<float>(f.cell_height() * scale)},
                  faded(dc.ink, a));
    }
}

// A standard check box at the element's left; an element with its own
// picture is the box, and only the check is drawn over it.
void draw_toggle(draw_list& out, const element& e, const toggle& tg, const decor& dc) {
    float a = e.alpha * (tg.interactable ? 1.0f : 0.5f);
    bool own_box = e.obj.get<ui_image>() == nullptr;
    float side = std::min(e.box.w, e.box.h);
    if (!(side >= 3)) return;
    pixel_rect box = own_box ? pixel_rect{e.box.x, e.box.y + (e.box.h - side) * 0.5f, side, side}
                             : pixel_rect{e.box.x + (e.box.w - side) * 0.5f, e.box.y + (e.box.h - side) * 0.5f,
                                          side, side};
    float edge = side >= 12 ? 2.0f : 1.0f;
    if (own_box) {
        out.fill_rect(box, faded(dc.box_fill, a));
        out.draw_rect_outline(box, faded(dc.box_edge, a), edge);
    }
    if (!tg.is_on) return;
    // A tick: down-right from the left, then up to the top right corner.
    auto at = [&](float u, float v) { return vec2{box.x + u * side, box.y + v * side}; };
    vec2 p0 = at(0.22f, 0.52f), p1 = at(0.42f, 0.74f), p2 = at(0.8f, 0.26f);
    int thick = std::max(1, static_cast<int>(side / 8));
    color c = faded(dc.check, a);
    for (int i = 0; i < thick; ++i) {
        vec2 d{0, static_cast<float>(i) - static_cast<float>(thick - 1) * 0.5f};
        out.draw_line(p0 + d, p1 + d, c);
        out.draw_line(p1 + d, p2 + d, c);
    }
}

// A rectangle round the element; texts carry their outline on the glyphs.
void draw_box_outline(draw_list& out, const element& e, const outline& ol) {
    float t = static_cast<float>(std::max(1, ol.thickness));
    pixel_rect r{e.box.x - t, e.box.y - t, e.box.w + 2 * t, e.box.h + 2 * t};
    out.draw_rect_outline(r, faded(ol.tint, e.alpha), t);
}

template <class T>
const T* enabled_part(const scene_object& o) {
    const T* t = o.get<T>();
    return t && t->enabled() ? t : nullptr;
}

void draw_element(draw_list& out, const font& f, const element& e, const decor& dc, double now, bool large_text) {
    const ui_text* text = enabled_part<ui_text>(e.obj);
    if (auto* im = enabled_part<ui_image>(e.obj)) draw_image(out, e, *im);
    if (text) draw_label(out, f, e, *text, dc, large_text);
    if (auto* in = enabled_part<input_field>(e.obj)) draw_field(out, f, e, *in, dc, now);
    if (auto* tg = enabled_part<toggle>(e.obj)) draw_toggle(out, e, *tg, dc);
    if (auto* ol = enabled_part<outline>(e.obj); ol && !text) draw_box_outline(out, e, *ol);
}

void draw_interface(const world& w, draw_list& out, const font& f, const decor& dc, bool large_text) {
    std::vector<scene_object*> order;
    ui_draw_order(w, order);
    for (const scene_object* o : order) {
        float alpha = ui_group_alpha(*o);
        if (!(alpha > 0)) continue;
        element e{*o, to_pixels(o->get<ui_rect>()->box(), out.height()), std::min(alpha, 1.0f)};
        draw_element(out, f, e, dc, w.time.unscaled_time, large_text);
    }
}

} // namespace

void record_scene(const world& w, const font& f, const view_style& style, draw_list& out) {
    draw_world(w, out, style);
    draw_interface(w, out, f, style.classic ? classic_decor : normal_decor, style.large_text);
}

void record_scene(const world& w, const font& f, bool classic_mode, draw_list& out) {
    record_scene(w, f, view_style{.classic = classic_mode}, out);
}

void render_scene(const world& w, framebuffer& fb, const font& f, bool classic_mode) {
    if (!fb.valid()) return;
    draw_list list;
    list.reset(fb.width, fb.height);
    record_scene(w, f, classic_mode, list);
    list.draw(fb);
}

} // namespace eng
