#include "game/frontend/aviso.hpp"

#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "scenes/scene_blocks.hpp"

namespace {

// Over the menu and its fade, under the ads' overlay.
constexpr int aviso_sorting_order = 200;

} // namespace

void mostrar_aviso(eng::world& w, const std::string& texto, float segundos) {
    if (eng::scene_object* velho = w.find(aviso_nome)) w.destroy(*velho);
    eng::scene_object& root = blocks::screen_canvas(w, aviso_nome, aviso_sorting_order);
    // Under the menu's links, over the HUD's foot; the same in either colour mode.
    constexpr blocks::classic_look own = blocks::classic_look::unchanged;
    eng::scene_object& band = blocks::element(
        w, root, "aviso_fundo",
        {.anchor = {0.5f, 0}, .at = {0, 20}, .size = {static_cast<float>(texto.size()) * 12 + 32, 28}});
    blocks::image(band, {.tint = {0, 0, 0, 0.75f}, .classic = own});
    blocks::text(w, band, "aviso_txt", {.stretch = true}, {.text = texto, .tint = blocks::ink_score, .classic = own});
    // Real seconds would be nicer, but the menu runs at time scale 1, and
    // a paused game shows no links.
    w.destroy(root, segundos);
}
