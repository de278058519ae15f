/*
 * Drives the menu's buttons and the changes of scene. Starting a game shuts off the canvas's
 * touches, resets the lives and hands over to a routine that fades the screen, requests an ad and
 * loads the first level. The mute button only raises a counter, which update turns into the stored
 * setting, the paused audio and the button's picture.
 */
#include "game/frontend/carregafases.hpp"

#include "game/core/object_names.hpp"
#include "game/core/resource_paths.hpp"
#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/services/ads.hpp"
#include "game/services/links.hpp"
#include "game/services/tela_nick.hpp"
#include "game/level/levels.hpp"
#include "platform/audio_source.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"

namespace {

constexpr float espera_fade = 0.1f;
// The first level's tune is made while the screen fades to black (0.6 s:
// 36 frames at 60 a second), whole within this many frames, so a slower
// frame rate still has it before the level's first frame.
constexpr int frames_for_tune = 24;

void parar_toques(eng::world& w, const char* nome) {
    eng::scene_object* o = w.find(nome);
    if (!o) return;
    if (auto* c = o->get<eng::canvas>()) c->pointer_input = false;
    if (auto* g = o->get<eng::canvas_group>()) g->pointer_input = false;
}

void ativar(eng::object_ref& r, bool on) {
    if (eng::scene_object* o = r.get()) o->set_active(on);
}

} // namespace

void carregafases::start() {
    currentScene = w().scene_name();
    sceneName = currentScene;
    fasetemp = w().store.get(keys::fasetemp);
    cliquemutar = w().store.number(keys::mutado);
}

void carregafases::update() {
    highscoreint = w().store.get(keys::highscore);
    if (sceneName != "menu") return;
    eng::ui_image* img = btmutar.get();
    if (cliquemutar == 0) {
        w().store.set(keys::mutado, false);
        w().audio_paused = false;
        if (img) img->image = desmute;
    }
    if (cliquemutar == 1) {
        w().store.set(keys::mutado, true);
        w().audio_paused = true;
        if (img) img->image = mute;
    }
    // A press while muted makes the counter 2: neither branch applies in this frame, it returns to
    // 0 here, and the next update turns the sound on.
    if (cliquemutar > 1) cliquemutar = 0;
}

void carregafases::fases(eng::scene_object& bt) {
    if (run_of(w()).pop_nick || comecando_) return;
    // Nothing here clears it again, so a second press during the wait and the fade cannot start
    // the game twice.
    comecando_ = true;
    parar_toques(w(), names::canvas);
    if (auto* a = bt.get<eng::animator>()) a->play("scale_bounce", 0);
    if (auto* s = object().get<eng::audio_source>()) s->play_one_shot(w().res.clip_at(paths::clique));
    w().store.set(keys::pegouvida, false);
    w().store.set(keys::vida, 3);
    w().res.prefetch_clip(level_of(1)->tune, frames_for_tune);
    start_routine(comecar_jogo());
}

eng::routine carregafases::comecar_jogo() {
    co_await eng::wait_seconds(espera_fade);
    eng::animator* a = transicao.get();
    eng::canvas_group* g = a ? a->object().get<eng::canvas_group>() : nullptr;
    if (a) a->play("fade_in");
    if (g) {
        // The transition is looked up anew at each check, since it may vanish during the fade; a
        // missing one ends the wait, so the level still loads.
        co_await eng::wait_until([this] {
            eng::animator* t = transicao.get();
            eng::canvas_group* cg = t ? t->object().get<eng::canvas_group>() : nullptr;
            return !cg || cg->alpha >= 1;  // a fade that overshoots still covers the screen
        });
    } else {
        w().log.write("carregafases: no transition to wait for; starting at once");
    }
    pedir_anuncio();
    w().load_scene("fase1");
}

// A missing manager is only logged, so the callers go on to load their scene with or without an
// ad.
void carregafases::pedir_anuncio() {
    if (ads* a = ads::Instance(w())) a->ShowAd();
    else w().log.write("carregafases: no interstitial manager; no ad requested");
}

void carregafases::retry() {
    pedir_anuncio();
    w().load_scene("fase1");
}

void carregafases::menu() {
    pedir_anuncio();
    w().store.set(keys::pegouvida, true);
    w().load_scene("menu");
}

void carregafases::options() { ativar(opcoes, true); }
void carregafases::voltarop() { ativar(opcoes, false); }
void carregafases::skinsbt() { ativar(skins, true); }
void carregafases::voltarskins() { ativar(skins, false); }
void carregafases::mutar() { cliquemutar += 1; }
void carregafases::rate() { links::open(w(), links::store_page); }
void carregafases::politica() { links::open(w(), links::privacy_policy); }
void carregafases::termos() { links::open(w(), links::terms_of_use); }
void carregafases::ranking() {}
