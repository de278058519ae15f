/*
 * Refreshes the menu from the settings store every frame and handles its button presses. The
 * handlers first pass ignorar(), which drops the press while the run state's pop_nick flag is set.
 * Those that open a pop-up then set that flag themselves, whichever pop-up it is, and the code
 * that closes the pop-up has to clear it, or the menu's buttons stay dead.
 */
#include "game/frontend/controlemenu.hpp"

#include "game/core/resource_paths.hpp"
#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "platform/ui/ui_system.hpp"
#include "game/frontend/score_text.hpp"
#include "game/services/links.hpp"
#include "game/services/raking_nuvem.hpp"
#include "game/services/tela_nick.hpp"
#include "platform/services/game_services.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/ui/canvas_group.hpp"

namespace {

void bounce(eng::scene_object& bt) {
    if (auto* a = bt.get<eng::animator>()) a->play("scale_bounce", 0);
}

void ativo(eng::object_ref& r, bool on) {
    if (eng::scene_object* o = r.get()) o->set_active(on);
}

} // namespace

void controlemenu::start() {
    w().store.set(keys::anuncio_intro, true);
    if (w().store.get(keys::highscore) != 0) {
        AddScore();
        // Set without looking at how the post went, which runs in its own routine.
        w().store.set(keys::gravou, true);
    }
}

void controlemenu::update() {
    eng::settings_store& s = w().store;
    const bool classico = s.get(keys::visual_retro);
    if (auto* t = botao_modo_txt.get()) t->text = classico ? "CLASSIC MODE: ON" : "CLASSIC MODE: OFF";
    // Both pairs follow the same flag, one plain and one negated, so a change of mode swaps them
    // in the same frame.
    ativo(particula_fase1b, classico);
    ativo(particula_fase1_2b, classico);
    ativo(particula_fase1, !classico);
    ativo(particula_fase1_2, !classico);
    if (eng::camera* cam = w().main_camera())
        cam->background = classico ? eng::colors::retro_green : eng::colors::menu_background;
    // Only a fresh install is seeded: writing 1 every frame would undo the
    // player's choice in the options panel.
    if (!s.has(keys::vibrar)) s.set(keys::vibrar, true);
    if (auto* t = scoretxt.get()) t->text = "HIGHSCORE: " + score_text(s.get(keys::highscore));
    // The colour switch's key presses the mode button, where a tap would reach it.
    if (w().input.key_pressed(eng::key::classic))
        if (eng::scene_object* bt = w().find("bt_modo"); eng::ui_reachable(w(), bt)) trocar_modo(*bt);
}

// A false answer has already played the click, so a handler calls this once, before anything else.
bool controlemenu::ignorar() {
    if (run_of(w()).pop_nick) return true;
    if (auto* a = object().get<eng::audio_source>()) a->play_one_shot(w().res.clip_at(paths::clique));
    return false;
}

// Opening plays the appearing animation and lets the canvas group take touches;
// fechar_popup::fechar() reverses both.
void controlemenu::abrir(eng::object_ref& pop) {
    eng::scene_object* o = pop.get();
    if (!o) return;
    if (auto* a = o->get<eng::animator>()) a->play("scale_aparecer");
    if (auto* g = o->get<eng::canvas_group>()) g->pointer_input = true;
}

void controlemenu::ranking(eng::scene_object& bt) {
    if (ignorar()) return;
    bounce(bt);
    // Set only after ignorar() has let the press through; set earlier, the press would be dropped
    // by its own flag.
    run_of(w()).pop_nick = true;
    // No nickname yet, or one the server refused: the nickname pop-up first.
    eng::game_services* g = eng::game_services_of(w().svc);
    // Without a game service only the stored name decides; with one, a refusal brings the nickname
    // pop-up back even though a name is stored.
    if (w().store.get(keys::nome).empty() || (g && !g->display_name_refusal().empty())) {
        abrir(pop_nick);
    } else {
        abrir(pop_ranking);
        if (eng::scene_object* o = pop_ranking.get())
            if (auto* r = o->get<raking_nuvem>()) r->atualizar_perfil();
    }
}

void controlemenu::skins(eng::scene_object& bt) {
    if (ignorar()) return;
    run_of(w()).pop_nick = true;
    bounce(bt);
    abrir(pop_nave);
}

void controlemenu::novo() {
    if (ignorar()) return;
    links::open(w(), links::other_game_page);
}

void controlemenu::trocar_modo(eng::scene_object& bt) {
    if (ignorar()) return;
    bounce(bt);
    eng::settings_store& s = w().store;
    // Flipping the stored value is enough, as update() reads it every frame and switches caption,
    // decorations and background.
    s.set(keys::visual_retro, !s.get(keys::visual_retro));
}

void controlemenu::AddScore() { start_routine(postar_recorde(w(), w().store.get(keys::highscore))); }
