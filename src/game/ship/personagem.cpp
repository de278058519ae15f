// The player's ship.
//
// [SECTION] set-up     [SECTION] look
// [SECTION] movement               [SECTION] firing and time scale
// [SECTION] damage and lives       [SECTION] extra life
#include "game/ship/personagem.hpp"

#include <cmath>

#include "game/bosses/bosses.hpp"
#include "game/core/layers.hpp"
#include "game/core/object_names.hpp"
#include "game/core/resource_paths.hpp"
#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/core/tags.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/ship/camera_fx.hpp"
#include "game/ship/piscarpesonagem.hpp"
#include "game/ship/visual_classico.hpp"
#include "platform/camera.hpp"
#include "platform/raster/pixel_art.hpp"
#include "platform/particle_system.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_image.hpp"

namespace {

// Where a ship that comes back (after a hit or the extra life) reappears;
// z 10 drifts back to 0 with the next drag.
constexpr eng::vec3 volta{-5, 0, 10};
// Sound objects are spawned far off the play field: they are heard, not seen.
constexpr eng::vec3 longe{58.41f, -85.48f, 0};
constexpr float intervalo_tiro = 0.1f;
constexpr float raio_toque = 0.1f;  // the finger must leave this circle to move the ship

// on_contact() ignores every other tag, so a new kind of hazard hurts the ship only once its tag
// is listed here.
bool fere(const std::string& tag) {
    return tag == tags::inimigo || tag == tags::boss || tag == tags::tiroinimigo || tag == tags::limitetelabaixo;
}

} // namespace

// ============================================================================
// [SECTION] set-up
// ============================================================================

ship_run& personagem::run() { return run_of(w()).ship; }

void personagem::awake() {
    int s = skin();
    if (const eng::sprite_set* naves = w().res.sprite_set_at(paths::naves)) {
        // skin() lets any non-negative number through when the sprite set is empty, so the index
        // is checked again here.
        if (eng::sprite_renderer* r = sprite.get(); r && s < static_cast<int>(naves->sprites.size()))
            r->image = naves->sprites[static_cast<std::size_t>(s)];
    }
    if (eng::sprite_renderer* r = sprite.get(); r && r->image) {
        figura_normal_ = r->image;
        // The hollow copy is stored in the resources under the picture's name plus "_oco", so it
        // is drawn once per picture and found again by the next ship that uses it.
        const std::string oco = r->image->name + "_oco";
        if (!w().res.has_sprite(oco))
            w().res.add_sprite(eng::outlined_copy(*r->image, oco, {0, 0, 0, 255}, {125, 183, 142, 255}));  // the classic green
        figura_classica_ = w().res.sprite_at(oco);
    }
    // All trails go off first, then the skin's own goes on. A skin past the end of the list flies
    // without a trail.
    for (eng::object_ref& r : rastros)
        if (eng::scene_object* o = r.get()) o->set_active(false);
    if (s < static_cast<int>(rastros.size()))
        if (eng::scene_object* o = rastros[static_cast<std::size_t>(s)].get()) o->set_active(true);
    // Set quietly: the toggle only reflects the stored mode here, so no click.
    if (eng::toggle* t = retro_togle.get()) t->is_on = w().store.get(keys::visual_retro);
}

void personagem::start() {
    ship_run& r = run();
    // These flags live in the run, not in the ship, so they must be cleared here: a `fim` or
    // `fim2` left true would keep coracoes() from starting the game over again.
    r.fim2 = r.extra = r.fim = r.acabouvida = r.final = false;
    r.vida = 3;
    limpar_passouboss(w());
    vibrar = w().store.number(keys::vibrar);
    piscar = object().get_ref<piscarpesonagem>();
    myBody = object().get_ref<eng::rigid_body>();
    w().time.target_frame_rate = 300;
    speed = 30;
    start_routine(procurar_limites());
    video.start(w(), *this);
}

eng::routine personagem::procurar_limites() {
    co_await eng::wait_seconds(0.2f);
    auto achar = [this](const char* name) {
        eng::scene_object* o = w().find(name);
        return o ? o->handle() : eng::object_ref{};
    };
    limite_cima = achar(names::limite_cima);
    limite_baixo = achar(names::limite_baixo);
    limite_esquerda = achar(names::limite_esquerda);
    limite_direita = achar(names::limite_direita);
    // Set even when a search found nothing. limitar() checks each limit by itself, so a missing
    // one leaves just that side open.
    limites_achados_ = true;
}

int personagem::skin() {
    int s = w().store.get(keys::skin);
    int n = 0;
    if (const eng::sprite_set* naves = w().res.sprite_set_at(paths::naves)) n = static_cast<int>(naves->sprites.size());
    // With 5 looks, 0 to 4 pass, while 5 or -1 gives skin 0. Without a sprite set there is no
    // upper bound to test, so any non-negative number passes. visual() asks every frame, hence the
    // flag that keeps the log to one line.
    if (s >= 0 && (n == 0 || s < n)) return s;
    if (!skin_avisada_) {
        skin_avisada_ = true;
        w().log.write("personagem: stored skin " + std::to_string(s) + " is not a ship look; using skin 0");
    }
    return 0;
}

eng::scene_object* personagem::filho(int i) const { return object().child(i); }

void personagem::update() {
    // The look is drawn before the toggle is read, so a flip changes the flag in this frame and
    // the picture in the next.
    visual();
    if (eng::toggle* t = retro_togle.get()) run().visual_retro = t->is_on;
    if (!run().final && !morte) mover();
    tempo_de_anuncio();
    atirar();
    if (run().final)
        if (eng::rigid_body* b = myBody.get()) b->velocity = {};
    fase_ganha();
    coracoes();
}

void personagem::visit_refs(eng::ref_visitor& v) {
    v(botoes, explosaosom, explosaoparticles, coracao1, coracao2, coracao3, bt1, bt2, myBody, piscar, tsttsts,
      tiroobj, muzzle, vidaextrabt, somtiro, sprite, joystick, setas, limite_cima, limite_baixo, limite_esquerda,
      limite_direita, retro_togle, passoufase);
    v(rastros);
}

// ============================================================================
// [SECTION] look
// ============================================================================

void personagem::visual() {
    const int s = skin();
    eng::ui_image* fundo = nullptr;
    if (eng::toggle* t = retro_togle.get())
        if (eng::scene_object* c = t->object().child(0)) fundo = c->get<eng::ui_image>();
    if (eng::scene_object* m = muzzle.get()) m->set_active(!run().visual_retro);
    // Classic: the hollow copy in its own black and green.
    eng::color cor = figura_classica_ ? eng::colors::white : eng::colors::black;
    // A skin without an entry in `cores` keeps its picture's own colours, because a white tint
    // changes nothing.
    if (!run().visual_retro) cor = s < static_cast<int>(cores.size()) ? cores[static_cast<std::size_t>(s)] : eng::colors::white;
    if (eng::sprite_renderer* r = sprite.get()) {
        r->tint = cor;
        if (figura_normal_) r->image = run().visual_retro && figura_classica_ ? figura_classica_ : figura_normal_;
    }
    // Trails, exhaust and hearts follow the ship's colours, so a classic
    // ship is black to its tail.
    for (eng::object_ref& rr : rastros)
        if (eng::scene_object* o = rr.get()) tingir_classico(*o, run().visual_retro);
    if (eng::scene_object* o = filho(1)) tingir_classico(*o, run().visual_retro);
    for (eng::object_ref* c : {&coracao1, &coracao2, &coracao3})
        if (eng::scene_object* o = c->get()) tingir_classico(*o, run().visual_retro);
    if (fundo) fundo->image = w().res.sprite_at(run().visual_retro ? paths::fundobtalpha : paths::fundobt);
}

void personagem::trocar_visual() {
    if (auto* a = object().get<eng::audio_source>()) a->play_one_shot(w().res.clip_at(paths::clique));
    bool on = retro_togle.get() && retro_togle.get()->is_on;
    // Only the stored choice is written here; update() copies the toggle into the run by itself
    // every frame.
    w().store.set(keys::visual_retro, on);
}

// ============================================================================
// [SECTION] movement
// ============================================================================

void personagem::mover() {
    const eng::touch* t = dedo_na_tela();
    if (!t) {
        // Dropping the anchor makes the next touch measure a new offset. Keys are read only on
        // this path, which is how the finger wins over them.
        toque = false;
        tempo = 0;
        mover_teclas();
        return;
    }
    eng::camera* cam = w().main_camera();
    if (!cam) return;
    eng::scene_object& o = object();
    eng::vec3 f = cam->screen_to_world(t->position);
    eng::vec3 p = o.position();
    // A new finger anchors again even in the middle of a drag. With the ship at x -5 and the
    // finger at 2, deltaX is 7, so the ship stays where it is instead of jumping to the finger.
    if (!toque || t->finger != dedo_) {
        dedo_ = t->finger;
        deltaX = f.x - p.x;
        deltaY = f.y - p.y;
        toque_inical = f;
        toque = true;
    }
    // Measured from where the touch began, not from the last frame: a finger that comes back into
    // the circle stops the ship again.
    if (eng::distance(toque_inical, f) < raio_toque) return;
    float sens = w().store.get(keys::sensibilidade);
    // A stored value that is infinite or not a number would otherwise spread into the ship's
    // position and stay there.
    if (!std::isfinite(sens)) sens = 0;
    // Sensitivity adds travel in x only, in proportion to the finger's distance from world x 0.
    // With the finger at 4, deltaX 1 and sens 1, the goal is 4 - 1 + 0.6 = 3.6; with sens 0 it is
    // 3.
    eng::vec3 alvo{f.x - deltaX + f.x * (sens * 0.15f), f.y - deltaY, 0};
    // Each frame covers a share of the remaining gap: at 15 and 60 frames a second, a quarter. The
    // clamp matters for frames longer than 1/15 s, where the ship would shoot past its goal.
    float k = eng::clamp01(velocidade * w().time.delta);
    o.set_position(p + (alvo - p) * k);
    limitar();
}

// The finger that steers: the one the drag anchored on while it stays
// down, else the first one on the field. Fingers that went down on a button
// or panel never steer, so a second finger can press them mid-drag.
const eng::touch* personagem::dedo_na_tela() const {
    const eng::input_state& in = w().input;
    if (toque)
        if (const eng::touch* t = in.find_touch(dedo_)) return t;
    for (const eng::touch& t : in.touches)
        if (!t.on_ui) return &t;
    return nullptr;
}

void personagem::mover_teclas() {
    const eng::input_state& in = w().input;
    using eng::key;
    eng::vec2 d{};
    if (in.key_held(key::left) || in.key_held(key::a)) d.x -= 1;
    if (in.key_held(key::right) || in.key_held(key::d)) d.x += 1;
    if (in.key_held(key::up) || in.key_held(key::w)) d.y += 1;
    if (in.key_held(key::down) || in.key_held(key::s)) d.y -= 1;
    // The stick reads like the world: up is +y.
    constexpr float zona_morta = 0.2f;
    // Past the dead zone the stick's value is used as it is, not rescaled from zero: 0.21 moves
    // the ship at 0.21 of full speed.
    if (std::fabs(in.stick.x) > zona_morta) d.x += in.stick.x;
    if (std::fabs(in.stick.y) > zona_morta) d.y += in.stick.y;
    float len = eng::length(d);
    if (!(len > 0)) return;
    // Only lengths above 1 are cut, so a diagonal (1, 1) becomes about (0.71, 0.71) and is no
    // faster than a straight move, and a key and the stick together gain nothing. Shorter lengths
    // stay, so a half-tilted stick still gives half speed.
    if (len > 1) d = d * (1 / len);
    eng::scene_object& o = object();
    float step = velocidade_teclas * w().time.delta;
    eng::vec3 p = o.position();
    // z also returns to 0 here, since `volta` puts the ship at 10. At 7 units per second that
    // takes about 1.4 s of steering.
    o.set_position({p.x + d.x * step, p.y + d.y * step, eng::move_towards(p.z, 0, step)});
    limitar();
}

void personagem::limitar() {
    // The limits are known 0.2 s after the start; until then the ship is free.
    if (!limites_achados_) return;
    eng::scene_object& o = object();
    eng::vec3 p = o.position();
    // With the right limit at x 9 the ship stops at 8. The left test comes later, so it wins if
    // the two limits are less than 2 units apart; likewise the bottom wins over the top.
    if (eng::scene_object* d = limite_direita.get(); d && p.x > d->position().x - 1) p.x = d->position().x - 1;
    if (eng::scene_object* e = limite_esquerda.get(); e && p.x < e->position().x + 1) p.x = e->position().x + 1;
    if (eng::scene_object* c = limite_cima.get(); c && p.y > c->position().y - 1) p.y = c->position().y - 1;
    if (eng::scene_object* b = limite_baixo.get(); b && p.y < b->position().y + 1) p.y = b->position().y + 1;
    o.set_position(p);
}

// ============================================================================
// [SECTION] firing and time scale
// ============================================================================

void personagem::tempo_de_anuncio() {
    // The pause panel owns the time scale while its "txtPause" is shown.
    // Looked up until found, then kept: a search by name each frame costs.
    if (!txt_pause_.get())
        if (eng::scene_object* t = w().find_even_inactive(names::txtPause)) txt_pause_ = t->handle();
    // Going on would set the scale back to 1 and undo the pause. Outside the pause the scale is
    // written every frame, so a value set elsewhere lasts only until the next update.
    if (eng::scene_object* t = txt_pause_.get(); t && t->active_in_hierarchy()) return;
    eng::ad_network* net = eng::ad_network_of(w().svc);
    w().time.time_scale = net && net->is_showing() ? 0.0f : 1.0f;
}

void personagem::atirar() {
    tempotiro += w().time.delta;
    // The test is strict and the timer restarts from 0, dropping the excess. With 0.04 s frames it
    // reads 0.04, 0.08, 0.12, so shots come every 0.12 s.
    if (!(tempotiro > intervalo_tiro) || morte || run().final) return;
    if (eng::scene_object* m = muzzle.get())
        if (auto* ps = m->get_in_children<eng::particle_system>()) ps->play();
    if (eng::audio_source* a = somtiro.get()) a->play();
    tiro_player_pool* pool = run_of(w()).pool;
    // A dry pool skips this shot; the next comes a tenth of a second later.
    if (eng::scene_object* shot = pool ? pool->pegar_tiro_player() : nullptr) {
        shot->set_active(true);
        eng::vec3 p = object().position();
        shot->set_position({p.x + 0.9f, p.y, 0});
        shot->local_scale = {0.5f, 0.5f, 1};
    }
    tempotiro = 0;
    start_routine(muzzle2());
}

eng::routine personagem::muzzle2() { co_await eng::wait_seconds(0.1f); }

// ============================================================================
// [SECTION] damage and lives
// ============================================================================

void personagem::capsula(bool on) {
    // The collider doubles as the mark of a ship that cannot be hurt: on_contact() ignores hits
    // while it is off.
    if (auto* c = object().get<eng::capsule_collider>()) c->set_enabled(on);
}

void personagem::mostrar_sprite(bool on) {
    // Switches the child that holds the picture, not the ship, whose update and routines have to
    // go on while it is hidden.
    if (eng::sprite_renderer* r = sprite.get()) r->object().set_active(on);
}

void personagem::fase_ganha() {
    bool ganhou = run_of(w()).level.ganhoub;
    // Both values are written every frame, so the layer and the flight component follow `ganhoub`
    // in either direction without a separate reset.
    object().layer = ganhou ? layers::nave_venceu : layers::nave;
    if (eng::component* c = passoufase.get()) c->set_enabled(ganhou);
}

void personagem::on_contact(eng::scene_object& other) {
    if (!fere(other.tag)) return;
    // Two hurting contacts found in the same step cost one life: the first
    // switches the body off.
    if (auto* c = object().get<eng::capsule_collider>(); c && !c->enabled()) return;
    --run().vida;
    if (eng::scene_object* t = explosaosom.get()) w().spawn(*t, longe);
    // On the last life nothing here brings the ship back; coracoes() sees the zero in update() and
    // starts the game over.
    if (run().vida > 0) {
        if (eng::rigid_body* b = myBody.get()) b->velocity = {};
        start_routine(recuperar());
    }
    capsula(false);
    mostrar_sprite(false);
    eng::vec3 p = object().position();
    if (eng::scene_object* t = explosaoparticles.get()) w().spawn(*t, {p.x, p.y, 0});
    tocar_camera(w(), "shake");
    // recuperar() clears this only after its one-second wait, so setting it after the routine has
    // started is not undone at once.
    morte = true;
}

eng::routine personagem::recuperar() {
    capsula(false);
    mostrar_sprite(false);
    co_await eng::wait_seconds(1);
    // Lives are read again after the wait. Once `morte` is cleared the ship moves and fires, but
    // piscar_nave() keeps it from being hurt for two more seconds, so a hit gives about three in
    // all.
    if (run().vida > 0) {
        morte = false;
        tempotiro = 0;
        start_routine(piscar_nave());
        object().set_position(volta);
        co_await eng::wait_seconds(3);
    }
}

eng::routine personagem::piscar_nave() {
    // Ten rounds of 0.1 s hidden and 0.1 s shown make 2 s. The collider comes on only after the
    // last one.
    for (int i = 0; i < 10; ++i) {
        mostrar_sprite(false);
        co_await eng::wait_seconds(0.1f);
        mostrar_sprite(true);
        co_await eng::wait_seconds(0.1f);
    }
    // Needed after the extra life, because fimdejogo() switched this child off.
    if (eng::scene_object* c = filho(0)) c->set_active(true);
    capsula(true);
}

void personagem::coracoes() {
    auto mostrar = [](eng::object_ref& r, bool on) {
        if (eng::scene_object* o = r.get()) o->set_active(on);
    };
    switch (run().vida) {
        case 3: mostrar(coracao1, true), mostrar(coracao2, true), mostrar(coracao3, true); break;
        case 2: mostrar(coracao1, true), mostrar(coracao2, true), mostrar(coracao3, false); break;
        case 1: mostrar(coracao1, true), mostrar(coracao2, false), mostrar(coracao3, false); break;
        default: break;
    }
    if (run().vida > 0) return;
    mostrar(coracao1, false), mostrar(coracao2, false), mostrar(coracao3, false);
    // The flags let each ending start once. At the first zero both are false, so the panel opens
    // and `fim` blocks a repeat. A finished video sets `extra` and 2 lives; the next zero then
    // skips the panel and goes to fimdejogo2(), which `fim2` guards.
    if (!run().fim && !run().extra) start_routine(fimdejogo());
    if (run().extra && !run().fim2) start_routine(fimdejogo2());
}

// The game-over screen's music is made while the last life's panel shows,
// whole within this many frames (the panel waits 0.5 s: 30 at 60 a second).
constexpr int frames_for_gameover_music = 24;

eng::routine personagem::fimdejogo() {
    // Raised before the wait, because coracoes() runs every frame. Raised after it, some 30 copies
    // of this routine would start in half a second at 60 frames a second.
    run().fim = true;
    w().res.prefetch_clip(paths::musica_gameover, frames_for_gameover_music);
    run_of(w()).level.timer = false;
    run_of(w()).level.tempo = -3;
    capsula(false);
    if (eng::scene_object* c = filho(0)) c->set_active(false);
    if (eng::scene_object* c = filho(1)) c->set_active(false);
    if (eng::scene_object* p = vidaextrabt.get()) p->set_active(true);
    co_await eng::wait_seconds(0.5f);
}

eng::routine personagem::fimdejogo2() {
    run().fim2 = true;
    w().res.prefetch_clip(paths::musica_gameover, frames_for_gameover_music);
    co_await eng::wait_seconds(0.5f);
    w().load_scene("gameover");
}

void personagem::continuar() { w().load_scene("gameover"); }

// ============================================================================
// [SECTION] extra life
// ============================================================================

void personagem::vidaextra() { ShowRewardedVideo(); }

void personagem::rewarded_loaded(std::string_view unit) {
    eng::scene_object* painel = vidaextrabt.get();
    // Answers for another ad unit, or while the panel is hidden, are ignored. An active panel is
    // the sign that the player is being offered the video.
    if (unit != video._adUnitId || !painel || !painel->active_in_hierarchy()) return;
    if (eng::scene_object* c = painel->child(1))
        if (auto* b = c->get_in_children<eng::button>()) b->interactable = true;
}

void personagem::rewarded_completed() {
    if (eng::scene_object* p = vidaextrabt.get()) p->set_active(false);
    if (auto* a = object().get<eng::audio_source>()) a->play_one_shot(w().res.clip_at("vidaextra"));
    morte = false;
    tempotiro = 0;
    // The ship returns with its collider still off from fimdejogo(); this routine switches it on
    // after the blinking, so nothing can hit it on arrival.
    start_routine(piscar_nave());
    object().set_position(volta);
    // Undoes the stop made in fimdejogo(), so the level's timer flag is on again.
    run_of(w()).level.timer = true;
    // Lives must be above zero before coracoes() next runs, and `extra` must be set with them, so
    // that the next loss of all lives ends the game without a second offer.
    run().vida = 2;
    run().extra = true;
    w().res.drop_prefetch(paths::musica_gameover);  // flying on: no game over to play it for
}
