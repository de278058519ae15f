/*
 * Drifts a pickup left until it passes x -20 or is touched. A contact puts the charge in the run's
 * `specials`, which does not depend on the item, and the sound plays from another object, so
 * removing the item does not cut it off.
 */
#include "game/ship/item.hpp"

#include "game/core/object_names.hpp"
#include "game/core/resource_paths.hpp"
#include "game/core/run_state.hpp"
#include "game/hud/botoes.hpp"
#include "game/ship/personagem.hpp"
#include "game/ship/visual_classico.hpp"
#include "platform/audio_source.hpp"

// In the mode's colours from the frame it appears in, before its first update.
void item::on_enable() { tingir_classico(object(), run_of(w()).ship.visual_retro); }

void item::update() {
    eng::scene_object& o = object();
    tingir_classico(o, run_of(w()).ship.visual_retro);
    eng::vec3 p = o.position();
    if (p.x < -20) w().destroy(o);
    o.set_position({p.x - velocidade * w().time.delta, p.y, p.z});
}

void item::on_contact(eng::scene_object& other) {
    if (pego_) return;
    pego_ = true;
    // A missing spark template or "botoes" object costs only that effect; the charge still counts.
    if (eng::object_ref t = w().res.template_at(paths::hitv2)) w().spawn(t, other.position());
    run_of(w()).specials.especial_i = w().random.range_int(1, 4);
    run_of(w()).specials.especialint += 1;
    if (eng::scene_object* b = w().find(names::botoes))
        if (auto* a = b->get<eng::audio_source>()) a->play_one_shot(w().res.clip_at("v2/item"));
    w().destroy(object());
}
