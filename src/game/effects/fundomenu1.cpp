/*
 * Each frame picks the picture for the current scene and colour mode, then moves the object by its
 * speed and stores the position that the next frame's tests read.
 */
#include "game/effects/fundomenu1.hpp"

#include "game/core/settings_keys.hpp"
#include "platform/animator.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/ui/ui_image.hpp"

void fundomenu1::visual() {
    const bool classico = w().store.get(keys::visual_retro);
    const std::string& cena = w().scene_name();
    if (cena == "menu") {
        if (auto* a = object().get<eng::animator>()) a->play(classico ? "logob" : "logo");
    } else if (cena == "fimjogo") {
        const eng::sprite* s = w().res.sprite_at(classico ? "ganhoub" : "ganhou");
        if (auto* r = object().get<eng::sprite_renderer>()) r->image = s;
        else if (auto* im = object().get<eng::ui_image>()) im->image = s;
    }
}

void fundomenu1::update() {
    visual();
    // Between the two bands speedX is left alone: at x -0.5 the object keeps drifting the way it
    // was going.
    if (x > 0 && x < 1) speedX = -0.1f;
    if (x > -2 && x < -1) speedX = 0.1f;
    eng::vec3 p = object().position();
    float dt = w().time.delta;
    p.x += speedX * dt;
    p.y += speedY * dt;
    object().set_position(p);
    x = p.x;
    y = p.y;
    if (y <= limitey) speedY = 0;
}
