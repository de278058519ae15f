/*
 * Drives the level's HUD from one update: a pending focus-loss pause is settled first, then the
 * icon, charge and score displays are refreshed from the run state, then the bound keys are read.
 * The pause and special keys end in the same methods as the on-screen buttons, so both have the
 * same effects. Whether the level is paused is read from the pause panel's active state, and a
 * time scale of 0 holds back the special and colour keys.
 */
#include "game/hud/botoes.hpp"

#include <cstdio>

#include "game/core/object_names.hpp"
#include "game/core/resource_paths.hpp"
#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/frontend/score_text.hpp"
#include "game/hud/back_to_menu.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/services/ads.hpp"
#include "platform/animator.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"

specials_run& botoes::run() { return run_of(w()).specials; }

namespace {

// Sound objects and the manual shot's template spot: far off the play field.
constexpr eng::vec3 longe{58.41f, -85.48f, 0};

// The point 0.9 units right of the ship at its height, with z forced to 0: a ship at x 2 gives x
// 2.9. A missing ship counts as standing at the origin.
eng::vec3 nariz(const eng::object_ref& player) {
    eng::scene_object* p = player.get();
    eng::vec3 at = p ? p->position() : eng::vec3{};
    return {at.x + 0.9f, at.y, 0};
}

// The level's music: muted while paused.
constexpr const char* musicas[] = {names::boss_intro, names::boss_looping, names::somfundo};

// A missing object or one without an audio source is skipped, so callers can name tracks that the
// scene does not hold.
void volume(eng::world& w, const char* name, float v) {
    if (eng::scene_object* o = w.find(name))
        if (auto* a = o->get<eng::audio_source>()) a->volume = v;
}

void pedir_anuncio(eng::world& w) {
    if (ads* a = ads::Instance(w)) a->ShowAd();
    else w.log.write("botoes: no interstitial manager; no ad requested");
}

} // namespace

// Padding is a minimum width, so 5 gives "05" and 123 gives "123"; 16 bytes hold any 32-bit int
// with its sign and terminator.
std::string especial_text(int charges) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", charges);
    return text;
}

// The stock goes back to 3 and the special to kind 1 here, whatever the run held before.
void botoes::start() {
    run().especialint = 3;
    run().especial_i = 1;
    currentScene = w().scene_name();
    sceneName = currentScene;
    fase = w().store.get(keys::fasetemp);
    especiais_ = w().res.sprite_set_at("especiais");
}

void botoes::update() {
    pausar_ao_sair();
    icones();
    if (eng::ui_text* t = especialtxt.get()) t->text = especial_text(run().especialint);
    if (eng::ui_text* t = score.get()) t->text = score_text(run_of(w()).level.pontos);
    teclas();
}

void botoes::icones() {
    // Other kinds leave the icons as they are. The check also keeps 3 - especial_i within 0 to 2:
    // kind 1 takes sprite 2, kind 3 takes sprite 0.
    if (run().especial_i < 1 || run().especial_i > 3) return;
    // The set holds the icons from the beam down to the missile.
    const std::size_t i = static_cast<std::size_t>(3 - run().especial_i);
    if (!especiais_ || i >= especiais_->sprites.size()) return;
    const eng::sprite* s = especiais_->sprites[i];
    if (eng::ui_image* im = sprite_especial1.get()) im->image = s;
    if (eng::ui_image* im = sprite_especial2.get()) im->image = s;
}

void botoes::clique() {
    if (auto* a = object().get<eng::audio_source>()) a->play_one_shot(w().res.clip_at(paths::clique));
}

void botoes::teclas() {
    const eng::input_state& in = w().input;
    // Tested before the time scale, because this key must still work at time scale 0 to resume.
    // The return keeps one frame from both pausing and firing.
    if (in.key_pressed(eng::key::pause)) {
        eng::scene_object* p = pausa.get();
        if (p && p->active_self()) resume();
        else if (eng::ui_reachable(w(), bt_pausa.get())) pause();
        return;
    }
    if (w().time.time_scale <= 0) return;  // paused or an ad on screen
    if (in.key_pressed(eng::key::classic)) {
        eng::scene_object* t = w().find("retro_togle");
        if (auto* tg = t && eng::ui_reachable(w(), t) ? t->get<eng::toggle>() : nullptr) tg->flip();
    }
    if (!in.key_pressed(eng::key::space) && !in.key_pressed(eng::key::special)) return;
    if (eng::scene_object* bt = bt_especial.get(); bt && bt->active_in_hierarchy()) especiall(*bt);
}

void botoes::especiall(eng::scene_object& bt) {
    // With an empty stock nothing happens at all: no bounce, no sound, no spawn.
    if (run().especialint <= 0) return;
    if (auto* a = bt.get<eng::animator>()) a->play("scale_bounce");
    run().especialint -= 1;
    if (eng::audio_source* s = somespecial.get(); s && !s->is_playing()) s->play();
    const eng::vec3 at = nariz(player);
    switch (run().especial_i) {
        case 1: w().spawn(w().res.template_at(paths::missel), at); break;
        case 2: w().spawn(w().res.template_at(paths::especial2), at); break;
        case 3:
            if (eng::scene_object* t = especial.get()) {
                eng::scene_object* b = w().spawn(*t);
                // The beam is a copy of a scene object, so its rotation, place and scale are all
                // set here instead of being taken from the template.
                b->local_rotation = {};
                b->set_position(at);
                b->local_scale = {6, 0.14f, 0};
            }
            break;
        default: break;
    }
}

// Costs no charge. The shot is created far off the field and only then moved to the ship's nose;
// without a template just the sound plays.
void botoes::atirou() {
    if (eng::audio_source* s = somtiro.get(); s && !s->is_playing()) s->play();
    eng::scene_object* t = tiro.get();
    if (!t) return;
    eng::scene_object* shot = w().spawn(*t, longe);
    shot->set_position(nariz(player));
    shot->local_scale = {0.04f, 0.06f, 0};
}

void botoes::retry() {
    pedir_anuncio(w());
    clique();
    w().load_scene(w().scene_name());
    // Retry can be pressed from a paused level, where the time scale is 0; without this the
    // reloaded level would stand still.
    w().time.time_scale = 1;
    w().audio_volume = 1;
}

void botoes::menu() {
    pedir_anuncio(w());
    clique();
    back_to_menu(w());
}

// Only a loss is recorded. Regaining focus does not clear the flag, so the pause still comes when
// the player is already back.
void botoes::on_focus(bool has_focus) {
    if (!has_focus) saiu_ = true;
}

void botoes::pausar_ao_sair() {
    if (!saiu_) return;
    const eng::ad_network* net = eng::ad_network_of(w().svc);
    // The flag stays set on this path, so the test repeats each frame until the ad has closed.
    if (net && net->is_showing()) return;  // the ad has the screen; the level waits under it
    // Cleared before the remaining checks: a loss while the panel is open or the button is covered
    // is dropped, not kept for later.
    saiu_ = false;
    eng::scene_object* p = pausa.get();
    if (p && p->active_self()) return;
    // Only where a tap on the pause button would pause (no level panel over it).
    if (eng::ui_reachable(w(), bt_pausa.get())) pause();
}

void botoes::pause() {
    clique();
    w().time.time_scale = 0;
    if (eng::scene_object* p = pausa.get()) p->set_active(true);
    if (eng::ui_text* t = txtfase.get()) t->object().set_active(false);
    for (const char* m : musicas) volume(w(), m, 0);
}

// Volumes return to fixed levels, not to those held before the pause, so a change to a track's
// normal volume must be repeated here. The level caption hidden by pause() stays hidden.
void botoes::resume() {
    clique();
    w().time.time_scale = 1;
    if (eng::scene_object* p = pausa.get()) p->set_active(false);
    volume(w(), names::boss_intro, 1);
    volume(w(), names::boss_looping, 1);
    volume(w(), names::somfundo, 0.5f);
    w().audio_volume = 1;
}

void botoes::proxfase() {
    clique();
    w().store.set(keys::vida, 3);
    // The routine is started on the spawner's own component; if none is found, the won panel is
    // still hidden below.
    if (eng::scene_object* r = w().find(names::respawinimigo))
        if (auto* d = r->get<respawinimigos>()) d->start_routine(d->passarfase());
    if (eng::scene_object* g = w().find(names::ganhou)) g->set_active(false);
}
