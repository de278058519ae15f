#pragma once
// The building blocks every scene builder shares, under one set of names.
//
// [SECTION] scene parts          the main camera, the scene's song, a screen's canvas
// [SECTION] templates            template roots and children, pictures on a child
// [SECTION] interface elements   placed in canvas units (640x360, y up)
// [SECTION] pictures and texts   and how each looks in the classic colour mode
// [SECTION] buttons and panels   the menu's button and panel faces, the round control
//
// The colour-mode switch a picture or text gets keeps the look it has when
// it wakes, which a scene build holds back until every field is set; the
// interface made while the game runs (overlays, notices) keeps its own
// colours instead (classic_look::unchanged).
//
// Where a block has many options it takes a def struct, filled with
// designated initialisers so a call names only what differs:
//   blocks::text(w, box, "titulo", {.anchor = blocks::top, .at = {0, -20}, .size = {240, 18}},
//                {.text = "PAUSED"});
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "game/core/resource_paths.hpp"
#include "game/effects/particula_visual.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/physics.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/text_align.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_action.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

namespace blocks {

// ============================================================================
// [SECTION] scene parts
// ============================================================================

// "Main Camera": ten units before the scene, clearing to `background`.
inline eng::scene_object& main_camera(eng::world& w, eng::color background = eng::colors::menu_background) {
    eng::scene_object& cam = w.create("Main Camera");
    cam.tag = eng::main_camera_tag;
    cam.local_position = {0, 0, -10};
    cam.add<eng::camera>().background = background;
    return cam;
}

// "musica": the scene's song, from the start, looping, at half volume.
inline eng::scene_object& music(eng::world& w, const char* clip) {
    eng::scene_object& m = w.create("musica");
    auto& a = m.add<eng::audio_source>();
    a.clip = w.res.clip_at(clip);
    a.loop = true;
    a.play_on_awake = true;
    a.volume = 0.5f;
    return m;
}

// A canvas over the whole screen; canvases draw by `sorting_order`, the
// higher over the lower.
inline eng::scene_object& screen_canvas(eng::world& w, std::string name, int sorting_order = 0) {
    eng::scene_object& c = w.create(std::move(name));
    c.add<eng::canvas>().sorting_order = sorting_order;
    c.add<eng::ui_rect>().stretch = true;
    return c;
}

// ============================================================================
// [SECTION] templates
// ============================================================================

// A template: inert until copied, with its tag and physics layer.
inline eng::scene_object& template_root(eng::world& w, const std::string& name, std::string_view tag, int layer) {
    eng::scene_object& t = w.create_template(name);
    t.tag = tag;
    t.layer = layer;
    return t;
}

// A child of a template is a template too, inert until its root is copied.
inline eng::scene_object& template_child(eng::world& w, eng::scene_object& parent, const std::string& name,
                                         eng::vec3 at = {}, int layer = 0) {
    eng::scene_object& c = w.create_template(name);
    c.set_parent(&parent, false);
    c.local_position = at;
    c.layer = layer;
    return c;
}

// A picture on a template child of its own, so the root's scale (set by
// whoever copies it) and the picture's size stay independent.
inline eng::sprite_renderer& picture_child(eng::world& w, eng::scene_object& parent, const std::string& name,
                                           const eng::sprite_def& look, eng::vec3 scale = {1, 1, 1}) {
    eng::scene_object& c = template_child(w, parent, name);
    c.local_scale = scale;
    return c.add<eng::sprite_renderer>(look);
}

// ============================================================================
// [SECTION] interface elements
// ============================================================================

// Points of a parent's rect an element hangs from.
constexpr eng::vec2 middle{0.5f, 0.5f};
constexpr eng::vec2 top{0.5f, 1};
constexpr eng::vec2 left{0, 0.5f};
constexpr eng::vec2 top_left{0, 1};
constexpr eng::vec2 top_right{1, 1};
constexpr eng::vec2 bottom_right{1, 0};

// The interface's inks.
constexpr eng::color ink_score{1, 0.82f, 0.25f, 1};     // scores and high scores
constexpr eng::color ink_small_print{0.72f, 0.78f, 0.9f, 1};
constexpr eng::color ink_caption{0.61f, 0.82f, 1, 1};   // captions and hints
constexpr eng::color ink_dim{0.72f, 0.76f, 0.86f, 1};   // links and asides
// Canvas units of one world unit: the camera shows 10 units in 360 pixels.
constexpr float canvas_per_unit = 36;

// An interface element under `parent`, placed by `place`.
inline eng::scene_object& element(eng::world& w, eng::scene_object& parent, std::string name,
                                  const eng::ui_element_def& place) {
    eng::scene_object& o = w.create(std::move(name), &parent);
    o.add<eng::ui_rect>(place);
    o.local_position = {place.at.x, place.at.y, 0};
    return o;
}

// Press handling on an element (its button, made if it has none) bound
// to `action` as well.
inline eng::button& clickable(eng::scene_object& o, eng::ui_action action) {
    eng::button* b = o.get<eng::button>();
    if (!b) b = &o.add<eng::button>();
    b->on_click.push_back(std::move(action));
    return *b;
}

// ============================================================================
// [SECTION] pictures and texts
// ============================================================================

// How a picture or a text looks in the classic colour mode: black (the
// game's rule for its interface), gone, swapped for its own classic art
// (`classic_image`; without one it goes black), or as it is, for parts
// whose owner sets their colours itself.
enum class classic_look { black, hidden, swapped, unchanged };

struct image_def {
    const eng::sprite* image = nullptr;  // none: a plain rectangle of `tint`
    eng::color tint = eng::colors::white;
    bool touches = false;                // takes touches, blocking those below
    bool solid = false;                  // every texel takes the tint (silhouettes)
    classic_look classic = classic_look::black;
    const eng::sprite* classic_image = nullptr;
};

struct text_def {
    std::string text{};
    int scale = 2;  // whole multiples of the font's pixels
    eng::color tint = eng::colors::white;
    eng::text_align align = eng::text_align::center;
    bool ellipsis = false;  // cut to fit with "..." (names of any length)
    classic_look classic = classic_look::black;
};

// The colour-mode switch for a picture or text already on `o`.
inline void follow_colour_mode(eng::scene_object& o, classic_look classic, const eng::sprite* classic_image = nullptr) {
    if (classic == classic_look::unchanged) return;
    auto& pv = o.add<particula_visual>();
    pv.desativar = classic == classic_look::hidden;
    if (classic == classic_look::swapped && classic_image) {
        pv.trocar_sprite = true;
        pv.novo_sprite = classic_image;
    }
}

// A picture on an element.
inline eng::ui_image& image(eng::scene_object& o, const image_def& d) {
    auto& im = o.add<eng::ui_image>();
    im.image = d.image;
    im.tint = d.tint;
    im.pointer_target = d.touches;
    im.solid = d.solid;
    follow_colour_mode(o, d.classic, d.classic_image);
    return im;
}

// A picture on an element of its own.
inline eng::ui_image& image(eng::world& w, eng::scene_object& parent, std::string name,
                            const eng::ui_element_def& place, const image_def& d) {
    return image(element(w, parent, std::move(name), place), d);
}

// A text on an element.
inline eng::ui_text& text(eng::scene_object& o, text_def d) {
    auto& t = o.add<eng::ui_text>();
    t.text = std::move(d.text);
    t.scale = d.scale;
    t.tint = d.tint;
    t.align = d.align;
    t.ellipsis = d.ellipsis;
    follow_colour_mode(o, d.classic);
    return t;
}

// A text on an element of its own.
inline eng::ui_text& text(eng::world& w, eng::scene_object& parent, std::string name,
                          const eng::ui_element_def& place, text_def d) {
    return text(element(w, parent, std::move(name), place), std::move(d));
}

// Icons are 16 texels square and draw at twice that.
inline eng::scene_object& icon(eng::world& w, eng::scene_object& parent, eng::vec2 anchor, eng::vec2 at,
                               const char* sprite) {
    eng::scene_object& i = element(w, parent, "icone", {.anchor = anchor, .at = at, .size = {32, 32}});
    image(i, {.image = w.res.sprite_at(sprite)});
    return i;
}

// ============================================================================
// [SECTION] buttons and panels
// ============================================================================

struct button_def {
    eng::vec2 anchor = middle;
    eng::vec2 at{};
    bool wide = false;             // 210x44 instead of 110x44
    const char* icon = nullptr;    // on the left, with the caption beside it
    std::string caption{};
    bool touches = true;           // its face takes touches
    std::shared_ptr<const eng::animator_controller> bounce{};  // how it answers a press, if it does
    eng::ui_action action{};       // none: a button the caller binds
};

// A button with the menu's face (twice its art), its classic-mode face, an
// optional icon and its caption "<name>_txt".
inline eng::scene_object& button(eng::world& w, eng::scene_object& parent, const std::string& name, button_def d) {
    const float width = d.wide ? 210.0f : 110.0f;
    eng::scene_object& o = element(w, parent, name, {.anchor = d.anchor, .at = d.at, .size = {width, 44}});
    image(o, {.image = w.res.sprite_at(d.wide ? "menu_bt_largo" : "menu_bt"),
              .touches = d.touches,
              .classic = classic_look::swapped,
              .classic_image = w.res.sprite_at(d.wide ? "menu_bt_largob" : "menu_btb")});
    if (d.bounce) o.add<eng::animator>().controller = std::move(d.bounce);
    auto& b = o.add<eng::button>();
    if (d.action.call) b.on_click.push_back(std::move(d.action));
    if (d.icon) {
        icon(w, o, left, {22, 1}, d.icon);
        text(w, o, name + "_txt", {.at = {16, 1}, .size = {width - 36, 40}}, {.text = std::move(d.caption)});
    } else {
        text(w, o, name + "_txt", {.at = {0, 1}, .size = {width, 40}}, {.text = std::move(d.caption)});
    }
    return o;
}

// A round control: a touch area `reach` square, larger than the face so a
// thumb finds it, with the level's button face and an icon.
inline eng::scene_object& round_button(eng::world& w, eng::scene_object& parent, const std::string& name,
                                       eng::vec2 anchor, eng::vec2 at, float reach, const char* icon_sprite,
                                       eng::ui_action action) {
    eng::scene_object& o = element(w, parent, name, {.anchor = anchor, .at = at, .size = {reach, reach}});
    image(o, {.tint = eng::colors::clear, .touches = true, .classic = classic_look::unchanged});
    clickable(o, std::move(action));
    image(w, o, "fundo", {.size = {40, 40}},
          {.image = w.res.sprite_at(paths::fundobt), .classic = classic_look::swapped,
           .classic_image = w.res.sprite_at(paths::fundobtalpha)});
    icon(w, o, middle, {0, 0}, icon_sprite);
    return o;
}

// A framed box with the menu's panel face (at twice its art) and its
// classic-mode face.
inline eng::scene_object& panel(eng::world& w, eng::scene_object& parent, std::string name,
                                const eng::ui_element_def& place, bool touches) {
    eng::scene_object& p = element(w, parent, std::move(name), place);
    image(p, {.image = w.res.sprite_at("menu_painel"),
              .touches = touches,
              .classic = classic_look::swapped,
              .classic_image = w.res.sprite_at("menu_painelb")});
    return p;
}

// Dims what lies under a panel and takes every touch; gone in the classic
// mode (the touches are still taken).
inline eng::scene_object& backdrop(eng::world& w, eng::scene_object& parent, std::string name) {
    eng::scene_object& b = element(w, parent, std::move(name), {.size = {640, 360}, .stretch = true});
    image(b, {.tint = {0, 0, 0, 0.6f}, .touches = true, .classic = classic_look::hidden});
    return b;
}

} // namespace blocks
