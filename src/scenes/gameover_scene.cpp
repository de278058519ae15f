// "gameover": the logo falls in and stops in the upper part of the screen,
// the run's score, the high score and the run's kills and time read under
// it, and the buttons "RETRY" and "MENU" rise from below into the lower
// half, where thumbs reach them. The extra life is offered in the level,
// when the last life goes, so this screen has no button that does nothing.
//
// Objects by name, for scripted presses: "bt_retry", "bt_menu".
#include "game/core/resource_paths.hpp"
#include "game/results/gameover.hpp"
#include "platform/sprite_renderer.hpp"
#include "scenes/results_parts.hpp"
#include "scenes/results_scenes.hpp"

namespace {

void logo(eng::world& w) {
    eng::scene_object& o = w.create("gameover");
    o.local_position = {0, 6.5f, 0};  // above the screen
    auto& r = o.add<eng::sprite_renderer>(eng::sprite_def{.image = w.res.sprite_at("results_gameover"), .sorting_order = 10});
    auto& g = o.add<gameover>();
    g.speedY = -4;
    g.logo = r.self_ref<eng::sprite_renderer>();
    g.colorido = w.res.sprite_at("results_gameover");
    g.retro = w.res.sprite_at("results_gameoverb");
}

} // namespace

void build_gameover_scene(eng::world& w) {
    results_parts r = add_results_base(w, paths::musica_gameover, 28);
    logo(w);
    eng::scene_object& painel = add_rising_panel(w, *r.canvas);
    add_results_buttons(w, painel, *r.carrega, -14, "RETRY");
}
