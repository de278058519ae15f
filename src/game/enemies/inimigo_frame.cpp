/*
 * Runs one enemy from set-up to death, with the row of its kind choosing the branches. Each update
 * steers, fires, checks the hit points and then moves, so a shot leaves from where the last frame
 * left the enemy. Contacts come in apart from that step: they start the flash, lower `vida`, flip
 * the vertical flags or remove the enemy, while a death waits for an update to find `vida` at zero
 * or less. A pooled kind is switched off at death and made whole again in on_enable; the others
 * are destroyed.
 */
#include "game/enemies/inimigo_frame.hpp"

#include <limits>
#include <string>

#include "game/core/object_names.hpp"
#include "game/core/resource_paths.hpp"
#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/core/tags.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/level/respawinimigos.hpp"
#include "platform/camera.hpp"
#include "platform/physics.hpp"
#include "platform/services/services.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

void set_collider(eng::scene_object& o, bool on) {
    if (auto* c = o.get<eng::circle_collider>()) c->set_enabled(on);
}

} // namespace

// ---- lifecycle ---------------------------------------------------------------

void inimigo_frame::awake() {
    // on_enable paints a pooled enemy's sprite with `inicial`, so its own material is read here
    // and not left to start.
    if (kind().pooled)
        if (auto* s = sprite.get()) inicial = s->mat;
}

void inimigo_frame::on_enable() {
    // The pool hands the same object out again: it must come back whole.
    if (!kind().pooled) return;
    // The copy may have been switched off in mid-flash, still wearing the hit material.
    if (auto* s = sprite.get()) s->mat = inicial;
    // die_pooled leaves `fim` set, the collider off and `vida` at 10. With `fim` still set a
    // reused inimigo1 could not die, as its row guards the death step by it.
    fim = false;
    set_collider(object(), true);
    vida = kind().vida;
}

void inimigo_frame::start() {
    const enemy_kind& k = kind();
    if (k.fetches_som_tiro) som_tiro = eng::audio_source_on(w(), names::som_tiro_inimigo);
    som_hit = eng::audio_source_on(w(), names::som_hit);
    if (auto* s = sprite.get()) inicial = s->mat;
    hit = w().res.material_at(paths::hit);
    if (w().svc && w().svc->vibrate) w().svc->vibrate->init_pop();
    sceneName = w().scene_name();
    switch (k.motion) {
        case vertical_motion::random:
            direcao = w().random.range_int(1, 3);
            if (direcao == 2) desce = true;
            else if (direcao == 1) sobe = true;
            break;
        case vertical_motion::starts_up:
            // A 0 in the row leaves `direcao` alone: inimigo6b climbs with 0, inimigo9b with 1.
            // move reads the flags, not this number.
            if (k.direcao_inicial) direcao = k.direcao_inicial;
            sobe = true;
            break;
        case vertical_motion::starts_down:
            if (k.direcao_inicial) direcao = k.direcao_inicial;
            desce = true;
            break;
        // The wobbling kinds get their flags in steer, until_marker waits for a contact, and
        // straight kinds do without them.
        default: break;
    }
    vida = k.vida;
}

// ---- per-frame step ------------------------------------------------------------

void inimigo_frame::update() {
    float dt = w().time.delta;
    steer(dt);
    fire(dt);
    // Both death steps put `vida` back to 10, so a later update enters here again only after new
    // damage; kinds guarded by `fim` not even then.
    if (vida <= 0 && !(kind().guarded_by_fim && fim)) {
        if (kind().pooled) die_pooled();
        else die();
    }
    move(dt);
}

void inimigo_frame::steer(float dt) {
    const enemy_kind& k = kind();
    if (k.motion == vertical_motion::wobble_up || k.motion == vertical_motion::wobble_down) {
        bool up_first = k.motion == vertical_motion::wobble_up;
        // With a speedY of 2, inimigo5 climbs about 1 unit in the first half second and sinks as
        // much in the second; inimigo5b does the reverse. The flags are rewritten as the timer
        // runs, so a bounce marker's change does not last.
        tempomovimento += dt;
        // At exactly 0.5 neither half applies and the flags stay.
        if (tempomovimento < 0.5f) {
            sobe = up_first;
            desce = !up_first;
        } else if (tempomovimento > 0.5f && tempomovimento < 1) {
            sobe = !up_first;
            desce = up_first;
        }
        // The frame that reaches 1 keeps the second half's flags; the first half's return with the
        // next frame.
        if (tempomovimento >= 1) tempomovimento = 0;
    }
    // `x` is what the last move computed, and 0 before the first. At 1.6 units a second inimigo8
    // takes about 0.6 s to cross from 5 to 4, so a frame lands between them unless it is longer
    // than that; from then on `x` stands still and the bounce runs at 2 instead of the look's 1.
    if (k.stops_at_4_5 && x > 4 && x < 5) {
        speedX = 0;
        speedY = 2;
    }
}

void inimigo_frame::fire(float dt) {
    const enemy_kind& k = kind();
    if (!k.fires()) return;
    // The count starts at 0, so the first volley comes after a full interval. A long frame still
    // fires one volley, since the excess is dropped by the reset below.
    tempotiro += dt;
    if (tempotiro < k.fire_interval) return;
    if (auto* s = som_tiro.get()) s->replay();
    if (eng::scene_object* m = muzzle.get())
        if (auto* ps = m->get<eng::particle_system>()) ps->play();
    eng::scene_object* origin = nave.get();
    eng::vec3 o = origin ? origin->position() : object().position();
    spawn_shot({o.x - 0.9f, o.y, 0});
    // From an origin at x 5, y 1, inimigo6 fires at x 4.1 from heights 1.0 and 1.3.
    if (k.volley >= 2) spawn_shot({o.x - 0.9f, o.y + 0.3f, 0});
    tempotiro = 0;
    start_routine(muzzle2());
}

void inimigo_frame::spawn_shot(eng::vec3 at) {
    if (!tiroinimigo) return;
    if (eng::scene_object* s = w().spawn(tiroinimigo, at)) s->local_scale = {0.5f, 0.5f, 0};
}

void inimigo_frame::move(float dt) {
    eng::scene_object& o = object();
    eng::vec3 p = o.position();
    // The looks carrying straight kinds have a speedY of 0, so they fly level; any other value
    // would make them drift without ever bouncing.
    if (!kind().has_flags()) y = p.y - speedY * dt;
    else if (desce) y = p.y - speedY * dt;
    else if (sobe) y = p.y + speedY * dt;
    else y = p.y;
    x = p.x - speedX * dt;
    o.set_position({x, y, p.z});
}

// ---- death ---------------------------------------------------------------------

void inimigo_frame::die() {
    const enemy_kind& k = kind();
    eng::vec3 p = object().position();
    eng::vec3 at{p.x, p.y, 0};
    drop_draw(at);
    // The flag belongs to the kind, not to this one enemy.
    destroi_flag() = true;
    if (k.explosion_trigger)
        if (auto* a = naveanimator.get()) a->set_trigger("explosao");
    set_collider(object(), false);
    vida = 10;
    if (explosaoparticles) w().spawn(explosaoparticles, at);
    shake_camera();
    if (eng::object_ref t = w().res.template_at(paths::pontos))
        if (eng::scene_object* popup = w().spawn(t, at)) show_points(*popup, at);
    if (k.adds_score1 && sceneName == "fase1") {
        // The stored count may come from any file: it stops short of overflowing.
        const int kept = w().store.get(keys::score1);
        // With a 32-bit int, 2147483637 still becomes 2147483647, while 2147483638 is kept as it
        // is.
        w().store.set(keys::score1, kept > std::numeric_limits<int>::max() - 10 ? kept : kept + 10);
    }
    run_of(w()).level.somarpontos(pontos_i);
    ++run_of(w()).record.abates;
    TapPopVibrate();
    if (k.guarded_by_fim) fim = true;
    w().destroy(object());
}

// inimigo1 is the one pooled row and asks for neither the explosion trigger nor "score1", so both
// are left out here. The pop-up is borrowed from the pool; when none is to be had the points still
// count.
void inimigo_frame::die_pooled() {
    eng::vec3 p = object().position();
    eng::vec3 at{p.x, p.y, 0};
    destroi_flag() = true;
    set_collider(object(), false);
    vida = 10;
    if (explosaoparticles) w().spawn(explosaoparticles, at);
    drop_draw(at);
    object().set_active(false);  // back to the pool
    shake_camera();
    if (tiro_player_pool* pool = run_of(w()).pool)
        if (eng::scene_object* popup = pool->pegar_pontos()) {
            popup->set_active(true);
            popup->set_position(at);
            show_points(*popup, at);
        }
    run_of(w()).level.somarpontos(pontos_i);
    ++run_of(w()).record.abates;
    TapPopVibrate();
    fim = true;
}

void inimigo_frame::drop_draw(eng::vec3 at) {
    // A kind that always drops takes no number from the random generator. The comparison is
    // strict: a draw of 10 gives an item when `drop` is 11, not when it is 10.
    bool drops = kind().always_drops || w().random.range_int(1, 101) < run_of(w()).level.drop;
    if (!drops) return;
    if (eng::object_ref item = w().res.template_at(paths::item)) w().spawn(item, at);
}

void inimigo_frame::shake_camera() {
    if (eng::camera* c = w().main_camera())
        if (auto* a = c->object().get<eng::animator>()) a->play("shake");
}

// Attaches the pop-up to the level's layer of pop-ups (else "Canvas") where
// the world point shows on screen: a canvas child is placed in canvas
// units, so its world position is carried over through the camera. The
// layer lies under the level's panels, so a dialog is never drawn over.
void inimigo_frame::show_points(eng::scene_object& popup, eng::vec3 at) {
    eng::scene_object* canvas = w().find(names::flutuantes);
    if (!canvas) canvas = w().find(names::canvas);
    if (canvas) {
        popup.set_parent(canvas, false);
        eng::vec2 pt{at.x, at.y};
        if (eng::camera* cam = w().main_camera()) {
            eng::vec2 s = cam->world_to_screen(at);
            // Turns y over, as the two measures run in opposite directions: on a screen 720 high,
            // 100 becomes 620.
            pt = {s.x, static_cast<float>(eng::screen_height) - s.y};
        }
        eng::vec2 origin{0, 0};
        eng::vec3 scale{1, 1, 1};
        if (auto* r = canvas->get<eng::ui_rect>()) {
            origin = r->box().min;
            scale = canvas->lossy_scale();
        }
        if (auto* r = popup.get<eng::ui_rect>()) r->anchor = {0, 0};
        // Undoes the canvas's offset and scale: a point at 300 with the origin at 0 and a scale of
        // 2 lands at 150. A zero scale counts as 1 to avoid dividing by it.
        popup.local_position = {(pt.x - origin.x) / (scale.x != 0 ? scale.x : 1),
                                (pt.y - origin.y) / (scale.y != 0 ? scale.y : 1), 0};
    }
    if (auto* t = popup.get_in_children<eng::ui_text>()) t->text = std::to_string(pontos_i);
}

// ---- contacts and timed sequences ------------------------------------------------

void inimigo_frame::on_contact(eng::scene_object& other) {
    const std::string& tag = other.tag;
    const enemy_kind& k = kind();
    // A kind with 30 hit points falls to three shots; inimigo8 with 700 takes seventy, or seven
    // specials. Touching the ship finishes the kinds it hurts except inimigo7, whose 300 last for
    // two touches.
    if (tag == tags::tiro) {
        start_routine(dano());
        vida -= 10;
    } else if (tag == tags::especial) {
        start_routine(dano());
        vida -= 100;
    } else if (tag == tags::player) {
        if (!k.hurt_by_player) return;
        start_routine(dano());
        vida -= 150;
    } else if (tag == tags::limiteinimigo) {
        // Leaving the field is no kill: no points, no item and no `destroi`.
        if (k.pooled) object().set_active(false);
        else w().destroy(object());
    } else if (tag == tags::inimigoabaixa) {
        if (!k.has_flags()) return;
        sobe = false;
        desce = true;
    } else if (tag == tags::inimigosobe) {
        if (!k.has_flags()) return;
        sobe = true;
        desce = false;
    }
}

eng::routine inimigo_frame::dano() {
    eng::sprite_renderer* s = sprite.get();
    if (s) s->mat = hit;
    if (auto* p = hit_p.get()) p->play();
    if (auto* s = som_hit.get()) s->replay();
    if (s)
        if (auto* a = s->object().get<eng::animator>()) a->play("inimigo_hit");
    co_await eng::wait_seconds(0.05f);
    // The sprite is looked up again because it may have gone during the wait. Writing `inicial`,
    // not a material saved on entry, lets overlapping flashes end in the right picture.
    if (auto* s2 = sprite.get()) s2->mat = inicial;
}

eng::routine inimigo_frame::muzzle2() { co_await eng::wait_seconds(0.1f); }

void inimigo_frame::TapPopVibrate() {
    if (!w().store.get(keys::vibrar)) return;
    if (w().svc && w().svc->vibrate) w().svc->vibrate->pop();
}

// The visitor reaches only what is listed here, so a new reference field must be added too.
void inimigo_frame::visit_refs(eng::ref_visitor& v) {
    v(naveanimator, tiroinimigo, nave, explosaoparticles, muzzle, sprite, hit_p, som_hit, som_tiro);
}
