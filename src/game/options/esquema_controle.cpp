#include "game/options/esquema_controle.hpp"

#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/ship/visual_classico.hpp"

namespace {

void mostrar(eng::object_ref& r, bool on) {
    if (eng::scene_object* o = r.get()) o->set_active(on);
}

} // namespace

void esquema_controle::start() {
    controle = w().store.get(keys::controle);
    mostrar(joystick, controle == 2);
    mostrar(setas, controle == 3);
}

void esquema_controle::update() {
    for (eng::object_ref* r : {&joystick, &setas})
        if (eng::scene_object* o = r->get(); o && o->active_self()) tingir_classico(*o, run_of(w()).ship.visual_retro);
    personagem* p = nave.get();
    if (!p || !com_comandos()) return;
    // Re-anchored every frame, the drag never moves the ship: its next step
    // takes the finger where it is now, inside the still circle.
    p->toque = false;
    if (!run_of(w()).ship.final && !p->morte) mover(*p);
}

void esquema_controle::mover(personagem& p) {
    float dt = w().time.delta;
    if (p.velocidadex == 0 && p.velocidadey == 0) return;
    eng::scene_object& o = p.object();
    eng::vec3 at = o.position();
    at.x += p.velocidadex * dt;
    at.y += p.velocidadey * dt;
    at.z = eng::move_towards(at.z, 0, p.velocidade_teclas * dt);  // back from a hit's z, as the drag does
    // The ship's own limits, one unit inside, once it has found them.
    if (eng::scene_object* d = p.limite_direita.get(); d && at.x > d->position().x - 1) at.x = d->position().x - 1;
    if (eng::scene_object* e = p.limite_esquerda.get(); e && at.x < e->position().x + 1) at.x = e->position().x + 1;
    if (eng::scene_object* c = p.limite_cima.get(); c && at.y > c->position().y - 1) at.y = c->position().y - 1;
    if (eng::scene_object* b = p.limite_baixo.get(); b && at.y < b->position().y + 1) at.y = b->position().y + 1;
    o.set_position(at);
}
