// "fimjogo": the end of the campaign. The victory picture drops in and
// sways, a line tells the player the job is done, the run's score, the
// high score and the run's kills and time read under it, and the buttons
// rise into the lower half of the screen.
//
// Objects by name, for scripted presses: "bt_retry" (play again), "bt_menu".
#include "game/core/object_names.hpp"
#include "game/core/resource_paths.hpp"
#include "game/effects/fundomenu1.hpp"
#include "game/results/zerou.hpp"
#include "platform/sprite_renderer.hpp"
#include "scenes/results_parts.hpp"
#include "scenes/results_scenes.hpp"
#include "scenes/scene_blocks.hpp"

namespace {

void vitoria(eng::world& w) {
    eng::scene_object& o = w.create(names::ganhou);
    o.local_position = {-0.5f, 6.5f, 0};
    // fundomenu1 picks the picture by the colour mode.
    o.add<eng::sprite_renderer>(eng::sprite_def{.image = w.res.sprite_at("ganhou"), .sorting_order = 10});
    auto& f = o.add<fundomenu1>();
    f.speedX = 0.1f;
    f.speedY = -4;
    f.limitey = 2.6f;
}

} // namespace

void build_fimjogo_scene(eng::world& w) {
    results_parts r = add_results_base(w, paths::musica_fimjogo, 12);
    r.placar->object().add<zerou>();
    vitoria(w);
    blocks::text(w, *r.canvas, "txtfim", {.at = {0, 40}, .size = {440, 20}}, {.text = "ALL EIGHT LEVELS ARE SAFE"});
    eng::scene_object& painel = add_rising_panel(w, *r.canvas);
    add_results_buttons(w, painel, *r.carrega, -32, "AGAIN");
}
