#include "game/frontend/aviso.hpp"

#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

// Over the menu and its fade, under the ads' overlay.
constexpr int aviso_sorting_order = 200;

} // namespace

void mostrar_aviso(eng::world& w, const std::string& texto, float segundos) {
    if (eng::scene_object* velho = w.find(aviso_nome)) w.destroy(*velho);
    eng::scene_object& root = w.create(aviso_nome);
    root.add<eng::canvas>().sorting_order = aviso_sorting_order;
    root.add<eng::ui_rect>().stretch = true;
    eng::scene_object& band = w.create("aviso_fundo", &root);
    auto& r = band.add<eng::ui_rect>();
    r.anchor = {0.5f, 0};
    r.size = {static_cast<float>(texto.size()) * 12 + 32, 28};
    band.local_position = {0, 20, 0};  // under the menu's links, over the HUD's foot
    auto& im = band.add<eng::ui_image>();
    im.tint = {0, 0, 0, 0.75f};
    im.pointer_target = false;
    eng::scene_object& line = w.create("aviso_txt", &band);
    line.add<eng::ui_rect>().stretch = true;
    auto& t = line.add<eng::ui_text>();
    t.text = texto;
    t.scale = 2;
    t.tint = {1, 0.82f, 0.25f, 1};
    // Real seconds would be nicer, but the menu runs at time scale 1, and
    // a paused game shows no links.
    w.destroy(root, segundos);
}
