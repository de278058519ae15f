/*
 * Turns drag and release events on a pad into a signed speed stored on the ship. Both go through
 * one writer, which finds the ship by name on each call and does nothing when it is absent.
 */
#include "game/ship/setas.hpp"

#include "game/core/object_names.hpp"
#include "game/ship/personagem.hpp"

void setas::start() {
    if (auto* b = object().get<eng::box_collider>()) b->is_trigger = true;
}

void setas::on_pointer_drag() { escrever(true); }

void setas::on_pointer_up() { escrever(false); }

void setas::escrever(bool arrastando) {
    eng::scene_object* player = w().find(names::player);
    personagem* p = player ? player->get<personagem>() : nullptr;
    if (!p) return;
    const std::string& n = object().name;
    // Opposite pads share one field, so releasing either clears what the other wrote.
    if (n == "frente") p->velocidadex = arrastando ? 5.0f : 0.0f;
    else if (n == "tras") p->velocidadex = arrastando ? -5.0f : 0.0f;
    else if (n == "cima") p->velocidadey = arrastando ? 5.0f : 0.0f;
    else if (n == "baixo") p->velocidadey = arrastando ? -5.0f : 0.0f;
}
