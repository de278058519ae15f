#include "game/bosses/boss_frame.hpp"

#include <string>

#include "game/core/object_names.hpp"
#include "game/core/resource_paths.hpp"
#include "game/core/run_state.hpp"
#include "game/core/tags.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/ship/camera_fx.hpp"
#include "game/ship/personagem.hpp"
#include "platform/services/services.hpp"

namespace {

bool between(float v, float lo, float hi) { return v > lo && v < hi; }

} // namespace

// ---- set-up ----------------------------------------------------------------------

void boss_frame::start() {
    const boss_kind& k = kind();
    som_tiro = eng::audio_source_on(w(), names::som_tiro_inimigo);
    som_hit = eng::audio_source_on(w(), names::som_hit);
    if (auto* s = sprite.get()) inicial = s->mat;
    hit = w().res.material_at(paths::hit);
    flags() = {};
    vibrar = w().store.get(keys::vibrar) ? 1 : 0;
    if (k.unlock_key) fase = w().store.get(*k.unlock_key);
    deupontos = 0;
    myBody = object().get_ref<eng::rigid_body>();
    direcao = w().random.range_int(1, 3);
    if (direcao == 2) desce = true;
    else if (direcao == 1) sobe = true;
    if (k.movement == boss_movement::stop_at_limit) speedX = boss8_speedX;
    vida = k.vida;
}

// ---- per-frame step ------------------------------------------------------------------

void boss_frame::update() {
    float dt = w().time.delta;
    olhar();
    if (kind().charges()) relogio_avanco(dt);
    if (kind().movement == boss_movement::stop_at_limit) chegada_limite();
    else chegada();
    disparar(dt);
    if (vida <= 0) morrer();
    mover(dt);
}

void boss_frame::olhar() {
    eng::animator* a = naveanimator.get();
    if (!a) return;
    std::string state(kind().name);
    if (run_of(w()).ship.visual_retro) state += 'b';
    a->play(state);
}

// The clock runs from the first frame whatever the boss is doing, so a
// boss dashes once in every cycle.
void boss_frame::relogio_avanco(float dt) {
    tempoavanca += dt;
    if (tempoavanca >= charge_cycle) tempoavanca = 0;
}

// Reads the x of the previous step: a frame that carries the boss over the
// whole band does not stop it there.
void boss_frame::chegada() {
    const boss_kind& k = kind();
    // A long frame can carry a dashing boss over a band, which at the usual
    // frame rates it always meets: it still settles on its way back, and
    // still turns, instead of flying off the field for good (into
    // "limiteinimigo", leaving a level that never ends).
    const bool back_past_band = k.charges() && speedX < 0 && x >= arrival_max;
    const bool dash_past_band = k.charges() && speedX > 0 && x <= turn_min;
    if (between(x, arrival_min, arrival_max) || back_past_band) {
        speedY = drift_speed;
        speedX = 0;
        perder_vida = true;
        if (k.charges() && tempoavanca >= dash_at) {
            speedY = 0;
            tempotiro = k.charge.pause;
            speedX = k.charge.dash;
        }
    }
    if ((k.charges() && between(x, turn_min, turn_max)) || dash_past_band) {
        speedY = 0;
        speedX = k.charge.back;
    }
}

void boss_frame::chegada_limite() {
    x = object().position().x;
    eng::scene_object* limite = w().find(names::limite_direita);
    if (!limite) {
        if (!sem_limite_avisado_) w().log.write(std::string(kind().name) + ": no \"limite_direita\"; it will not stop");
        sem_limite_avisado_ = true;
        return;
    }
    if (x <= limite->position().x - boss8_stop_gap) {
        speedX = 0;
        perder_vida = true;
    }
}

void boss_frame::disparar(float dt) {
    const boss_kind& k = kind();
    tempotiro += dt;
    if (tempotiro < k.interval) return;
    if (flags().passouboss && !k.fires_after_death) return;
    if (auto* s = som_tiro.get()) s->replay();
    eng::scene_object* origin = nave.get();
    eng::vec3 o = origin ? origin->position() : object().position();
    const boss_volley& v = volley_now();
    if (k.rule == volley_rule::drawn_heights) {
        float r = w().random.range_float(-1, 1);
        auto kk = static_cast<float>(w().random.range_int(1, 4));
        const float heights[3] = {r, kk, -kk};
        for (int i = 0; i < v.count && i < 3; ++i) spawn_shot(v.shots[static_cast<std::size_t>(i)], o, heights[i]);
    } else {
        for (int i = 0; i < v.count; ++i) {
            const boss_shot& s = v.shots[static_cast<std::size_t>(i)];
            spawn_shot(s, o, s.dy);
        }
    }
    tempotiro = 0;
}

const boss_volley& boss_frame::volley_now() {
    const boss_kind& k = kind();
    if (k.rule != volley_rule::drawn_template) return k.volley;
    tipotiro = w().random.range_int(1, 3);
    return tipotiro == 1 && !flags().passouboss ? k.volley : k.alternate;
}

void boss_frame::spawn_shot(const boss_shot& s, eng::vec3 origin, float dy) {
    const eng::object_ref& t = s.templ == 2 ? tiroinimigo2 : tiroinimigo;
    if (!t) return;
    if (eng::scene_object* shot = w().spawn(t, {origin.x - shot_gap, origin.y + dy, 0}))
        shot->local_scale = {s.scale.x, s.scale.y, 0};
}

// Runs again for every hit that brings `vida` from 10 to 0 while the boss
// waits to go; `deupontos` keeps the points to one payment.
void boss_frame::morrer() {
    const boss_kind& k = kind();
    if (vibrar == 1 && w().svc && w().svc->vibrate) w().svc->vibrate->vibrate();
    flags().passouboss = true;
    flags().destroi = true;
    if (deupontos == 0) {
        run_of(w()).level.somarpontos(k.pontos);
        ++run_of(w()).record.abates;
        deupontos = 1;
    }
    if (k.explosion_trigger)
        if (auto* a = naveanimator.get()) a->set_trigger("explosao");
    vida = 10;
    start_routine(apagar());
    start_routine(anuncio());
    if (auto* b = myBody.get()) b->sleep();
    run_of(w()).ship.final = true;
}

// A dead boss (vida 10) no longer drifts; its horizontal speed stays.
void boss_frame::mover(float dt) {
    eng::scene_object& o = object();
    eng::vec3 p = o.position();
    if (desce && vida != 10) y = p.y - speedY * dt;
    else if (sobe && vida != 10) y = p.y + speedY * dt;
    else y = p.y;
    x = p.x - speedX * dt;
    o.set_position({x, y, p.z});
}

// ---- contacts and timed sequences --------------------------------------------------

void boss_frame::on_contact(eng::scene_object& other) {
    const std::string& tag = other.tag;
    if (tag == tags::tiro) {
        if (eng::object_ref spark = w().res.template_at(paths::hitv2)) w().spawn(spark, other.position());
        start_routine(dano());
        if (perder_vida) vida -= 10;
    } else if (tag == tags::especial) {
        start_routine(dano());
        if (perder_vida) vida -= 200;
    } else if (tag == tags::limiteinimigo) {
        w().destroy(object());
    } else if (tag == tags::inimigoabaixa) {
        sobe = false;
        desce = true;
    } else if (tag == tags::inimigosobe) {
        sobe = true;
        desce = false;
    }
}

// No white flash in the classic colour mode: a black silhouette stays black.
eng::routine boss_frame::dano() {
    eng::sprite_renderer* s = sprite.get();
    if (s && !run_of(w()).ship.visual_retro) s->mat = hit;
    if (auto* s = som_hit.get()) s->replay();
    if (s)
        if (auto* a = s->object().get<eng::animator>()) a->play("inimigo_hit", 0);
    co_await eng::wait_seconds(0.05f);
    if (auto* s2 = sprite.get()) s2->mat = inicial;
}

// The boss vanishes at once but keeps its collider, so it can still be hit
// until it goes 3 s later.
eng::routine boss_frame::apagar() {
    if (eng::animator* cam = animador_camera(w())) cam->play("shake", 0);
    eng::vec3 p = object().position();
    if (explosaoparticles) w().spawn(explosaoparticles, {p.x, p.y, 0});
    if (auto* r = object().get<eng::sprite_renderer>()) r->set_enabled(false);
    if (eng::scene_object* first = object().child(0)) first->set_active(false);
    run_of(w()).level.ganhoub = true;
    co_await eng::wait_seconds(3);
    flags().destroi = false;
    const boss_kind& k = kind();
    if (k.unlock_key && fase == 0) w().store.set(*k.unlock_key, 1);
    w().destroy(object());
}

eng::routine boss_frame::anuncio() { co_await eng::wait_seconds(2); }

eng::routine boss_frame::piscar() {
    co_await eng::wait_seconds(0.1f);
    if (auto* r = boss.get()) r->set_enabled(true);
}

void boss_frame::visit_refs(eng::ref_visitor& v) {
    v(naveanimator, nave, explosaoparticles, boss, tiroinimigo, tiroinimigo2, sprite, myBody, som_hit,
      som_tiro);
}
