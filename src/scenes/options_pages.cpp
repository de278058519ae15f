// The options' second page and CONTROLS page, in canvas units inside the
// panel's box (420x264, its centre the origin; the title band the top 42).
//
// [SECTION] texts   [SECTION] building blocks   [SECTION] second page
// [SECTION] CONTROLS page   [SECTION] the pages together
#include "scenes/options_pages.hpp"

#include <iterator>
#include <string>
#include <utility>

#include "game/core/settings_keys.hpp"
#include "game/options/controls_page.hpp"
#include "game/options/options_pages.hpp"
#include "game/options/setting_toggle.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_text.hpp"
#include "scenes/scene_blocks.hpp"

namespace {

using eng::scene_object;
using eng::world;

// ============================================================================
// [SECTION] texts
// ============================================================================

// Every text these pages show, in one place.
namespace say {
constexpr const char* titulo_pagina1 = "OPTIONS";
constexpr const char* titulo_pagina2 = "MORE OPTIONS";
constexpr const char* titulo_comandos = "CONTROLS";
constexpr const char* mais = "MORE";
constexpr const char* voltar = "BACK";
constexpr const char* reduzir_flashes = "REDUCE FLASHING";
constexpr const char* tremor = "SCREEN SHAKE";
constexpr const char* texto_grande = "LARGER TEXT";
constexpr const char* teclas = "KEYS AND PAD";
constexpr const char* mudar = "CHANGE";
// The CONTROLS page, an action's name by its row in controls.cpp.
constexpr const char* acoes[] = {"UP", "DOWN", "LEFT", "RIGHT", "SPECIAL", "PAUSE", "BACK", "COLOURS", "WATCH SPEED"};
constexpr const char* tecla = "KEY";
constexpr const char* pad = "PAD";
constexpr const char* aguardando = "...";
constexpr const char* aperte_tecla = "PRESS A KEY FOR ";
constexpr const char* aperte_pad = "PRESS A PAD BUTTON FOR ";
constexpr const char* trocou = "SWAPPED WITH ";
constexpr const char* padrao = "RESET TO DEFAULTS";
constexpr const char* padrao_feito = "EVERY CONTROL IS BACK ON ITS DEFAULT";
constexpr const char* anterior = "<";
constexpr const char* proxima = ">";
} // namespace say
static_assert(std::size(say::acoes) == action_count, "a name for every action");

// ============================================================================
// [SECTION] building blocks
// ============================================================================

// As the first page's rows: captions from the left, switches in its value column.
constexpr float caption_x = -180, switch_x = 118;
constexpr float row_y[] = {70, 28, -14, -56};

void caption(world& w, scene_object& parent, std::string name, float y, const char* text) {
    // Wide enough for the longest caption a size up (larger text).
    blocks::text(w, parent, std::move(name), {.at = {caption_x + 140, y}, .size = {280, 20}},
                 {.text = text, .tint = blocks::ink_caption, .align = eng::text_align::left});
}

// A switch as the first page's vibration switch, bound to its setting.
void switch_row(world& w, scene_object& page, const char* name, const char* text, float y, eng::int_setting key) {
    caption(w, page, std::string("txt_") + name, y, text);
    scene_object& sw = blocks::element(w, page, name, {.at = {switch_x, y}, .size = {26, 26}});
    sw.add<eng::toggle>().is_on = key.absent == 1;
    sw.add<setting_toggle>().key = key;
}

// The button in the title band's left that turns the page.
scene_object& corner_button(world& w, scene_object& page, const char* name, const char* text, options_pages& pages,
                            int to) {
    return blocks::button(w, page, name,
                          {.anchor = blocks::top_left, .at = {64, -21}, .caption = text,
                           .action = eng::make_action(pages, [to](options_pages& p) { p.show(to); })});
}

// A page: an element over the whole box, so its rows keep the box's units.
scene_object& page(world& w, scene_object& box, const char* name) {
    return blocks::element(w, box, name, {.size = {420, 264}});
}

// ============================================================================
// [SECTION] second page
// ============================================================================

void fill_page2(world& w, scene_object& p2, options_pages& pages) {
    corner_button(w, p2, "bt_voltar_opcoes", say::voltar, pages, 0);
    switch_row(w, p2, "reduce_flashing", say::reduzir_flashes, row_y[0], keys::reduce_flashing);
    switch_row(w, p2, "screen_shake", say::tremor, row_y[1], keys::screen_shake);
    switch_row(w, p2, "large_text", say::texto_grande, row_y[2], keys::large_text);
    caption(w, p2, "txt_comandos", row_y[3], say::teclas);
    blocks::button(w, p2, "bt_comandos",
                   {.at = {switch_x - 10, row_y[3]}, .caption = say::mudar,
                    .action = eng::make_action(pages, [](options_pages& p) { p.show(2); })});
}

// ============================================================================
// [SECTION] CONTROLS page
// ============================================================================

constexpr float key_x = 18, pad_x = 140, line_y[] = {44, 2, -40};
constexpr eng::vec2 key_size{96, 36}, pad_size{124, 36};
constexpr eng::color ink_warning{1, 0.45f, 0.35f, 1};  // as the menu's warnings

// A button with the menu's face at any size, and its caption.
eng::ui_text& face_button(world& w, scene_object& parent, const std::string& name, eng::vec2 at, eng::vec2 size,
                          std::string text, eng::ui_action action) {
    scene_object& o = blocks::element(w, parent, name, {.at = at, .size = size});
    const bool wide = size.x > 2 * size.y + 60;
    blocks::image(o, {.image = w.res.sprite_at(wide ? "menu_bt_largo" : "menu_bt"), .touches = true,
                      .classic = blocks::classic_look::swapped,
                      .classic_image = w.res.sprite_at(wide ? "menu_bt_largob" : "menu_btb")})
        .preserve_aspect = false;  // the face takes the button's whole box
    blocks::clickable(o, std::move(action));
    return blocks::text(w, o, name + "_txt", {.at = {0, 1}, .size = size}, {.text = std::move(text), .ellipsis = true});
}

void fill_controls(world& w, scene_object& page) {
    auto& cp = page.add<controls_page>();
    for (std::size_t i = 0; i < action_count; ++i) cp.names[i] = say::acoes[i];
    cp.waiting_mark = say::aguardando;
    cp.press_key = say::aperte_tecla;
    cp.press_pad = say::aperte_pad;
    cp.swapped = say::trocou;
    cp.defaults_back = say::padrao_feito;
    cp.ink = blocks::ink_caption;
    cp.ink_warning = ink_warning;

    blocks::text(w, page, "txt_tecla", {.at = {key_x, 74}, .size = {96, 18}}, {.text = say::tecla, .tint = blocks::ink_dim});
    blocks::text(w, page, "txt_pad", {.at = {pad_x, 74}, .size = {124, 18}}, {.text = say::pad, .tint = blocks::ink_dim});  // over their columns
    for (int i = 0; i < controls_page::rows; ++i) {
        const auto r = static_cast<std::size_t>(i);
        const std::string n = std::to_string(i + 1);
        scene_object& line = blocks::element(w, page, "comandos_linha" + n, {.at = {0, line_y[r]}, .size = {420, 40}});
        cp.lines[r] = line.handle();
        cp.captions[r] = blocks::text(w, line, "txt_acao" + n, {.at = {-114, 0}, .size = {150, 20}},
                                      {.tint = blocks::ink_caption, .align = eng::text_align::left})
                             .self_ref<eng::ui_text>();
        cp.keys[r] = face_button(w, line, "bt_tecla" + n, {key_x, 0}, key_size, "",
                                 eng::make_action(cp, [i](controls_page& c) { c.choose(i, device::keyboard); }))
                         .self_ref<eng::ui_text>();
        cp.pads[r] = face_button(w, line, "bt_pad" + n, {pad_x, 0}, pad_size, "",
                                 eng::make_action(cp, [i](controls_page& c) { c.choose(i, device::pad); }))
                         .self_ref<eng::ui_text>();
    }
    cp.message = blocks::text(w, page, "aviso_comandos", {.at = {0, -70}, .size = {400, 18}},
                              {.tint = ink_warning, .ellipsis = true})
                     .self_ref<eng::ui_text>();
    face_button(w, page, "bt_comandos_anterior", {-160, -104}, {72, 44}, say::anterior,
                eng::make_action(cp, [](controls_page& c) { c.turn(-1); }));
    face_button(w, page, "bt_comandos_padrao", {0, -104}, {210, 44}, say::padrao,
                eng::make_action(cp, [](controls_page& c) { c.reset(); }));
    face_button(w, page, "bt_comandos_proxima", {160, -104}, {72, 44}, say::proxima,
                eng::make_action(cp, [](controls_page& c) { c.turn(1); }));
}

} // namespace

void let_texts_grow(eng::scene_object& root) {
    // A title band has no room to spare: its title and corner button keep their size.
    const bool in_band = root.name.ends_with("_titulo") || root.name.starts_with("bt_voltar_") ||
                         root.name == "bt_mais_opcoes";
    if (in_band) return;
    if (auto* t = root.get<eng::ui_text>()) t->can_grow = true;
    for (int i = 0; i < root.child_count(); ++i)
        if (eng::scene_object* c = root.child(i)) let_texts_grow(*c);
}

// ============================================================================
// [SECTION] the pages together
// ============================================================================

void fill_options_pages(eng::world& w, eng::scene_object& panel, eng::scene_object& box, eng::scene_object& page1) {
    auto& pages = panel.add<options_pages>();
    if (eng::scene_object* t = box.find_child(panel.name + "_titulo")) pages.title = t->get_ref<eng::ui_text>();
    scene_object& p2 = page(w, box, "opcoes_pagina2");
    scene_object& controls = page(w, box, "opcoes_comandos");
    pages.pages = {page1.handle(), p2.handle(), controls.handle()};
    pages.titles = {say::titulo_pagina1, say::titulo_pagina2, say::titulo_comandos};
    corner_button(w, page1, "bt_mais_opcoes", say::mais, pages, 1);
    fill_page2(w, p2, pages);
    corner_button(w, controls, "bt_voltar_comandos", say::voltar, pages, 1);
    fill_controls(w, controls);
    p2.set_active(false);
    controls.set_active(false);
    let_texts_grow(box);
}
