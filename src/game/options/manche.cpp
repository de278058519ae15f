/*
 * Turns the finger's offset from the stick's centre into a knob position and a ship velocity,
 * which soltar clears when the drag ends.
 */
#include "game/options/manche.hpp"

#include "game/core/object_names.hpp"
#include "game/ship/personagem.hpp"
#include "platform/camera.hpp"

void manche::escrever(eng::vec2 v) {
    eng::scene_object* player = w().find(names::player);
    if (personagem* p = player ? player->get<personagem>() : nullptr) {
        p->velocidadex = v.x;
        p->velocidadey = v.y;
    }
}

void manche::soltar() {
    if (eng::scene_object* b = botao.get()) b->local_position = {0, 0, 0};
    // Only a drag in progress zeroes the velocity, so disabling an idle stick does not wipe a
    // value set elsewhere.
    if (arrastando_) escrever({});
    arrastando_ = false;
}

void manche::on_pointer_drag() {
    // The finger that went down on the stick, whatever others do.
    const eng::touch* t = w().pointer_touch();
    eng::camera* cam = w().main_camera();
    // A positive raio is required because it divides below.
    if (!t || !cam || !(raio > 0)) return;
    eng::vec3 f = cam->screen_to_world(t->position);
    eng::vec3 c = object().position();
    eng::vec2 d{f.x - c.x, f.y - c.y};
    float len = eng::length(d);
    // With raio 0.65, a finger 1.3 away is scaled by 0.5, giving a tilt of 1.
    if (len > raio) d = d * (raio / len);
    if (eng::scene_object* b = botao.get()) b->local_position = {d.x, d.y, 0};
    eng::vec2 tilt = d * (1 / raio);
    arrastando_ = true;
    escrever(eng::length(tilt) < zona_morta ? eng::vec2{} : tilt * velocidade);
}

void manche::on_pointer_up() { soltar(); }

void manche::update() {
    // A finger lifted while a panel took the release still lets go.
    if (arrastando_ && w().input.touches.empty()) soltar();
}
