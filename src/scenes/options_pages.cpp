// The options' second page and CONTROLS page, in canvas units inside the
// panel's box (420x264, its centre the origin; the title band the top 42).
//
// [SECTION] texts   [SECTION] building blocks   [SECTION] second page
// [SECTION] the pages together
#include "scenes/options_pages.hpp"

#include <string>
#include <utility>

#include "game/core/settings_keys.hpp"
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
} // namespace say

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
    p2.set_active(false);
    controls.set_active(false);
    let_texts_grow(box);
}
