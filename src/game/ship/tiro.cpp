/*
 * Flies the shot and ends it: on_contact sorts what it touched by tag, both endings go through
 * parar, and other tags leave it flying.
 */
#include "game/ship/tiro.hpp"

#include "game/core/run_state.hpp"
#include "game/core/tags.hpp"
#include "game/ship/personagem.hpp"
#include "game/ship/visual_classico.hpp"

// In the mode's colours from the frame it appears in, before its first update.
void tiro::on_enable() { tingir_classico(object(), run_of(w()).ship.visual_retro); }

void tiro::update() {
    eng::scene_object& o = object();
    // Repeated every update so a mode change also recolours shots already in flight.
    tingir_classico(o, run_of(w()).ship.visual_retro);
    eng::vec3 p = o.position();
    x = p.x + speed * w().time.delta;
    o.set_position({x, p.y, p.z});
}

void tiro::on_contact(eng::scene_object& other) {
    const std::string& t = other.tag;
    if (t == tags::inimigo || t == tags::boss || t == tags::player || t == tags::especial) {
        eng::vec3 p = object().position();
        // With no hit template the shot still ends, just without a spark.
        if (eng::scene_object* h = hit.get()) w().spawn(*h, {p.x, p.y, 0});
        parar();
    } else if (t == tags::limitetiro) {
        parar();
    }
}

void tiro::parar() {
    if (remover) w().destroy(object());
    object().set_active(false);
}
