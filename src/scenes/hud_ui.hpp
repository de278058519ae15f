#pragma once
// Building blocks of the in-level HUD and the screens after a game: interface
// elements in canvas units (640x360, y up), labels and pictures that follow
// the colour mode, and the two button looks (the round face of the level's
// controls and the menu's button face), each with an icon.
#include <string>

#include "game/core/resource_paths.hpp"
#include "game/effects/particula_visual.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_action.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

namespace hud_ui {

constexpr eng::vec2 centro{0.5f, 0.5f};
constexpr eng::vec2 topo{0.5f, 1};
constexpr eng::color ouro{1, 0.82f, 0.25f, 1};        // scores
constexpr eng::color claro{0.72f, 0.78f, 0.9f, 1};    // small print
// Canvas units of one world unit: the camera shows 10 units in 360 pixels.
constexpr float canvas_por_unidade = 36;

inline eng::scene_object& elemento(eng::world& w, const std::string& name, eng::scene_object& parent,
                                   eng::vec2 anchor, eng::vec2 at, eng::vec2 size) {
    eng::scene_object& o = w.create(name, &parent);
    auto& r = o.add<eng::ui_rect>();
    r.anchor = anchor;
    r.size = size;
    o.local_position = {at.x, at.y, 0};
    return o;
}

// A picture that takes no touches and keeps its look in either colour mode.
inline eng::ui_image& imagem(eng::scene_object& o, const eng::sprite* s, eng::color tint = eng::colors::white) {
    auto& im = o.add<eng::ui_image>();
    im.image = s;
    im.tint = tint;
    im.pointer_target = false;
    return im;
}

// A picture that takes no touches; black in the classic colour mode, or
// gone there when `some_no_classico`.
inline eng::ui_image& figura(eng::scene_object& o, const eng::sprite* s, eng::color tint = eng::colors::white,
                             bool some_no_classico = false) {
    auto& im = imagem(o, s, tint);
    o.add<particula_visual>().desativar = some_no_classico;
    return im;
}

// A picture that swaps to `classico` in the classic colour mode.
inline eng::ui_image& face(eng::scene_object& o, const eng::sprite* normal, const eng::sprite* classico,
                           bool toques) {
    auto& im = o.add<eng::ui_image>();
    im.image = normal;
    im.pointer_target = toques;
    auto& pv = o.add<particula_visual>();
    pv.trocar_sprite = true;
    pv.novo_sprite = classico;
    return im;
}

// A text that turns black in the classic colour mode.
inline eng::ui_text& rotulo(eng::world& w, const std::string& name, eng::scene_object& parent, eng::vec2 anchor,
                            eng::vec2 at, eng::vec2 size, std::string text, int scale,
                            eng::color tint = eng::colors::white) {
    eng::scene_object& o = elemento(w, name, parent, anchor, at, size);
    auto& t = o.add<eng::ui_text>();
    t.text = std::move(text);
    t.scale = scale;
    t.tint = tint;
    o.add<particula_visual>();
    return t;
}

// Icons are 16 texels square and draw at twice that.
inline eng::scene_object& icone(eng::world& w, eng::scene_object& parent, eng::vec2 anchor, eng::vec2 at,
                                const char* sprite) {
    eng::scene_object& i = elemento(w, "icone", parent, anchor, at, {32, 32});
    figura(i, w.res.sprite_at(sprite));
    return i;
}

// A round control: a touch area larger than the face, so a thumb finds it.
inline eng::scene_object& botao_redondo(eng::world& w, const std::string& name, eng::scene_object& parent,
                                        eng::vec2 anchor, eng::vec2 at, float toque, const char* icon,
                                        eng::ui_action action) {
    eng::scene_object& o = elemento(w, name, parent, anchor, at, {toque, toque});
    auto& hit = o.add<eng::ui_image>();
    hit.tint = eng::colors::clear;
    o.add<eng::button>().on_click.push_back(std::move(action));
    eng::scene_object& f = elemento(w, "fundo", o, centro, {0, 0}, {40, 40});
    face(f, w.res.sprite_at(paths::fundobt), w.res.sprite_at(paths::fundobtalpha), false);
    icone(w, o, centro, {0, 0}, icon);
    return o;
}

// A button with the menu's face (twice its art: 110x44, or 210x44 wide),
// its icon on the left and its caption.
inline eng::scene_object& botao(eng::world& w, const std::string& name, eng::scene_object& parent,
                                eng::vec2 anchor, eng::vec2 at, bool largo, const char* icon,
                                const std::string& caption, eng::ui_action action) {
    const float largura = largo ? 210.0f : 110.0f;
    eng::scene_object& o = elemento(w, name, parent, anchor, at, {largura, 44});
    face(o, w.res.sprite_at(largo ? "menu_bt_largo" : "menu_bt"), w.res.sprite_at(largo ? "menu_bt_largob" : "menu_btb"),
         true);
    if (!action.call) o.add<eng::button>();
    else o.add<eng::button>().on_click.push_back(std::move(action));
    icone(w, o, {0, 0.5f}, {22, 1}, icon);
    rotulo(w, name + "_txt", o, centro, {16, 1}, {largura - 36, 40}, caption, 2);
    return o;
}

} // namespace hud_ui
