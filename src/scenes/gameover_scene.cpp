// "gameover": the logo falls in and stops in the upper part of the screen,
// the high score reads under it, and the buttons rise from below into the
// lower half, where thumbs reach them: the extra-life button over "RETRY"
// and "MENU".
//
// Objects by name, for scripted presses: "bt_extra", "bt_retry", "bt_menu".
#include "game/results/extralife.hpp"
#include "game/results/gameover.hpp"
#include "platform/sprite_renderer.hpp"
#include "scenes/hud_ui.hpp"
#include "scenes/results_parts.hpp"
#include "scenes/results_scenes.hpp"

namespace {

void logo(eng::world& w) {
    eng::scene_object& o = w.create("gameover");
    o.local_position = {0, 6.5f, 0};  // above the screen
    auto& r = o.add<eng::sprite_renderer>();
    r.image = w.res.sprite_at("results_gameover");
    r.sorting_order = 10;
    auto& g = o.add<gameover>();
    g.speedY = -4;
    g.logo = r.self_ref<eng::sprite_renderer>();
    g.colorido = w.res.sprite_at("results_gameover");
    g.retro = w.res.sprite_at("results_gameoverb");
}

void vida_extra(eng::world& w, eng::scene_object& painel) {
    eng::scene_object& bt = hud_ui::botao(w, "bt_extra", painel, hud_ui::centro, {0, 14}, true, "ship_icone_video",
                                          "EXTRA LIFE", {});
    auto& e = painel.add<extralife>();
    e.extra = bt.get_ref<eng::button>();
    bt.get<eng::button>()->on_click.push_back(eng::make_action(e, [](extralife& x) { x.ShowRewardedAd(); }));
}

} // namespace

void build_gameover_scene(eng::world& w) {
    results_parts r = add_results_base(w, "gameover_music", 28);
    logo(w);
    eng::scene_object& painel = add_rising_panel(w, *r.canvas);
    vida_extra(w, painel);
    add_results_buttons(w, painel, *r.carrega, -40, "RETRY");
}
