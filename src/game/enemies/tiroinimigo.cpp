/*
 * Moves the shot left by speed times the frame time and destroys it on contact with certain tags.
 */
#include "game/enemies/tiroinimigo.hpp"

#include "game/core/tags.hpp"

void tiroinimigo::update() {
    eng::scene_object& o = object();
    eng::vec3 p = o.position();
    x = p.x - speed * w().time.delta;
    o.set_position({x, p.y, p.z});
}

// Other tags leave the shot flying.
void tiroinimigo::on_contact(eng::scene_object& other) {
    const std::string& tag = other.tag;
    if (tag == tags::inimigo || tag == tags::especial || tag == tags::limitetiro) w().destroy(object());
}
