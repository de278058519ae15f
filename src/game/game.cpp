/*
 * Registers the game's scenes and boss templates in a world, and answers for the start scene, the
 * version and the drawing style. Scenes are loaded by these names, so a renamed one must change
 * wherever it is loaded too, as "menu" is by the splash.
 */
#include "game/game.hpp"

#include "game/core/settings_keys.hpp"
#include "platform/assets_loader.hpp"
#include "platform/raster/scene_renderer.hpp"
#include "platform/world.hpp"
#include "scenes/boss_templates.hpp"
#include "scenes/frontend_scenes.hpp"
#include "scenes/level_scene.hpp"
#include "scenes/results_scenes.hpp"
#include "scenes/sandbox_scene.hpp"
#include "scenes/solo_scenes.hpp"

void install_game(eng::world& w, install_options opt) {
    if (opt.load_assets) eng::load_standard_assets(w);
    register_boss_templates(w);
    w.register_scene("sandbox", build_sandbox_scene);
    w.register_scene("fase1", build_fase1_scene);
    w.register_scene("splash", build_splash_scene);
    w.register_scene("splash_simple", build_splash_simple_scene);
    w.register_scene("menu", build_menu_scene);
    w.register_scene("gameover", build_gameover_scene);
    w.register_scene("fimjogo", build_fimjogo_scene);
    register_solo_scenes(w);  // "fase1_solo", "fase2" ... "fase6", "fase8": reached only by name
}

const char* start_scene_name() { return "splash"; }

const char* game_version() { return "parsec-patrol 1.1"; }

bool classic_colours(const eng::world& w) { return w.store.get(keys::visual_retro); }

bool comfort_on(const eng::world& player, const eng::int_setting& key) {
    const int v = player.store.get(key);
    // A stored 7 is neither 0 nor 1, so the result is on exactly when the key's absent value is 1.
    return v == 0 || v == 1 ? v == 1 : key.absent == 1;
}

eng::view_style view_style_of(const eng::world& shown, const eng::world& player) {
    // The camera flag is the inverse of its setting: screen_shake at 1 gives steady_camera false.
    return {.classic = classic_colours(shown),
            .steady_camera = !comfort_on(player, keys::screen_shake),
            .soft_flashes = comfort_on(player, keys::reduce_flashing),
            .large_text = comfort_on(player, keys::large_text)};
}
