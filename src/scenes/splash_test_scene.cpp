// "splash_simple": the plain splash behaviour alone, with the title still.
#include "game/core/settings_keys.hpp"
#include "game/frontend/splash.hpp"
#include "platform/camera.hpp"
#include "platform/sprite_renderer.hpp"
#include "scenes/frontend_scenes.hpp"
#include "scenes/scene_blocks.hpp"

// One reading of visual_retro picks both the backdrop colour and the title image, so the two stay
// matched.
void build_splash_simple_scene(eng::world& w) {
    const bool classic = w.store.get(keys::visual_retro);
    blocks::main_camera(w, classic ? eng::colors::retro_green : eng::colors::menu_background);

    eng::scene_object& titulo = w.create("logo");
    titulo.local_position = {-0.5f, 0.3f, 0};
    titulo.add<eng::sprite_renderer>(eng::sprite_def{.image = w.res.sprite_at(classic ? "menu_logob" : "menu_logo")});

    // The behaviour sits on an object of its own, and nothing here hands it the title.
    w.create("splash").add<splash>();
}
