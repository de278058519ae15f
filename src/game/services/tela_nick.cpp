#include "game/services/tela_nick.hpp"

#include "game/core/resource_paths.hpp"
#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/services/nickname_rules.hpp"
#include "game/services/raking_nuvem.hpp"
#include "platform/audio_source.hpp"
#include "platform/services/game_services.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/ui_text.hpp"


namespace {

constexpr float espera_ranking = 0.5f;

// The canvas group sits on the animator's object. Without either, nothing changes and `aberto()`
// reports closed.
void toques(eng::ref<eng::animator>& pop_up, bool on) {
    if (eng::animator* a = pop_up.get())
        if (auto* g = a->object().get<eng::canvas_group>()) g->pointer_input = on;
}

} // namespace

void fechar_pop_up(eng::behaviour& self, eng::ref<eng::animator>& pop_up) {
    run_of(self.w()).pop_nick = false;
    toques(pop_up, false);
    if (auto* s = self.object().get<eng::audio_source>()) s->play_one_shot(self.w().res.clip_at(paths::clique));
    if (eng::animator* a = pop_up.get()) a->play("scale_sair");
}

// The shared flag is left alone here: whoever opens a pop-up sets it.
void abrir_pop_up(eng::ref<eng::animator>& pop_up) {
    if (eng::animator* a = pop_up.get()) a->play("scale_aparecer");
    toques(pop_up, true);
}

bool tela_nick::aberto() const {
    eng::animator* a = pop_up.get();
    auto* g = a ? a->object().get<eng::canvas_group>() : nullptr;
    return g && g->pointer_input;
}

void tela_nick::focar(bool on) {
    eng::input_field* f = nome.get();
    if (!f) return;
    // Every other field loses the focus first, so typed keys reach a single field.
    if (on)
        w().for_each_object([](eng::scene_object& o) {
            if (auto* other = o.get<eng::input_field>()) other->focused = false;
        });
    f->focused = on;
}

std::string tela_nick::motivo() const {
    eng::input_field* f = nome.get();
    const std::string texto = f ? f->text : std::string();
    if (texto.empty()) return aviso_restante_ > 0 ? nickname_problem(texto) : std::string();
    if (std::string problema = nickname_problem(texto); !problema.empty()) return problema;
    // What the server still refused, while the field holds that name.
    eng::game_services* g = eng::game_services_of(w().svc);
    std::string recusa = g ? g->display_name_refusal() : std::string();
    if (!recusa.empty() && texto == w().store.get(keys::nome)) return "SERVER: " + recusa;
    return {};
}

void tela_nick::update() {
    eng::input_field* f = nome.get();
    // The keyboard goes to the field while the pop-up is open, and only then.
    const bool agora = aberto();
    if (agora != aberto_) {
        focar(agora);
        // Opened again over a name the server refused: it is there to mend.
        if (agora && f && f->text.empty()) f->text = w().store.get(keys::nome);
    }
    aberto_ = agora;
    const bool escrito = f && !f->text.empty();
    const bool valido = escrito && nickname_problem(f->text).empty();
    if (eng::button* b = bt_confirmar.get()) b->interactable = valido;
    if (agora && w().input.key_pressed(eng::key::enter)) {
        if (valido) confirmar();
        else avisar();
    }
    // Typing answers the warning; an empty field later does not bring it back.
    if (escrito || !agora) aviso_restante_ = 0;
    if (aviso_restante_ > 0) aviso_restante_ -= w().time.unscaled_delta;
    std::string why = agora ? motivo() : std::string();
    if (eng::scene_object* a = aviso.get()) {
        if (auto* t = a->get<eng::ui_text>(); t && !why.empty()) t->text = why;
        a->set_active(!why.empty());
    }
}

void tela_nick::avisar() {
    aviso_restante_ = tempo_aviso;
    if (eng::scene_object* a = aviso.get()) a->set_active(true);
}

void tela_nick::fechar() { fechar_pop_up(*this, pop_up); }

void tela_nick::confirmar() {
    // What the server would refuse is not sent: the reason shows instead.
    if (eng::input_field* f = nome.get(); !f || !nickname_problem(f->text).empty()) {
        avisar();
        return;
    }
    fechar_pop_up(*this, pop_up);
    // The leaderboard follows: the menu's buttons stay blocked until it
    // has shown and been closed, as with every pop-up.
    run_of(w()).pop_nick = true;
    eng::input_field* f = nome.get();
    w().store.set(keys::nome, f ? f->text : std::string());
    if (eng::game_services* g = eng::game_services_of(w().svc)) g->set_display_name(w().store.get(keys::nome));
    else w().log.write("tela_nick: no game-services client; the nickname stays on this device");
    start_routine(abrir_ranking());
}

eng::routine tela_nick::abrir_ranking() {
    co_await eng::wait_seconds(espera_ranking);
    if (!pop_ranking.get()) {
        run_of(w()).pop_nick = false;  // no leaderboard to show: the menu is free again
        co_return;
    }
    abrir_pop_up(pop_ranking);
    if (eng::animator* a = pop_ranking.get())
        if (auto* r = a->object().get<raking_nuvem>()) r->atualizar_perfil();
}
