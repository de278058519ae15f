/*
 * Reads the colour mode and the high score from the store every frame, so a change to either shows
 * at once.
 */
#include "game/results/score.hpp"

#include "game/core/settings_keys.hpp"
#include "game/frontend/score_text.hpp"
#include "platform/camera.hpp"

namespace {

void ativar(const eng::object_ref& r, bool on) {
    if (eng::scene_object* o = r.get()) o->set_active(on);
}

} // namespace

void score::start() {
    currentScene = w().scene_name();
    sceneName = currentScene;
}

void score::update() {
    const bool classico = w().store.get(keys::visual_retro);
    // Each pair gets the opposite state of the other, so one set of decorations shows at a time.
    ativar(particula_fase1b, classico);
    ativar(particula_fase1_2b, classico);
    ativar(particula_fase1, !classico);
    ativar(particula_fase1_2, !classico);
    // The camera is looked up each frame, and a scene without one just keeps its background.
    if (eng::camera* c = w().main_camera())
        c->background = classico ? eng::colors::retro_green : eng::colors::menu_background;
    if (eng::ui_text* t = scoretxt.get()) t->text = "HIGHSCORE: " + score_text(w().store.get(keys::highscore));
}
