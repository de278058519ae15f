/*
 * Records the starting x and the picture width once, then places the layer from the camera's x
 * every frame.
 */
#include "game/effects/paralax.hpp"

#include "platform/sprite_renderer.hpp"

void paralax::start() {
    startpos = object().position().x;
    const eng::sprite_renderer* r = object().get<eng::sprite_renderer>();
    if (r && r->image) {
        eng::aabb b = r->bounds();
        length = b.max.x - b.min.x;
    } else {
        length = 0;
    }
}

void paralax::update() {
    eng::scene_object* c_obj = cam.get();
    if (!c_obj) {
        if (!avisado_) w().log.write("paralax: \"" + object().name + "\" has no camera to follow");
        avisado_ = true;
        return;
    }
    float c = c_obj->position().x;
    eng::vec3 p = object().position();
    p.x = startpos + c * parallaxEffect;
    object().set_position(p);
    // With length 20, startpos 0 and parallaxEffect 0.5, camera x 42 gives t 21, so startpos
    // becomes 20 and the next frame uses it.
    float t = c * (1 - parallaxEffect);
    if (t > startpos + length) startpos += length;
    else if (t < startpos - length) startpos -= length;
}
