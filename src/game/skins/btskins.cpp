/*
 * The object's name gives the button its skin number, and the store holds the rest: which skins
 * are unlocked and which is in use. update reads both again each frame, so no lock state is kept
 * here. A press either stores the skin or starts the video, whose completion writes the key that
 * the next update shows.
 */
#include "game/skins/btskins.hpp"

#include "game/core/settings_keys.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/ui_action.hpp"
#include "platform/ui/ui_image.hpp"

namespace {

void ativo(eng::object_ref& r, bool on) {
    if (eng::scene_object* o = r.get()) o->set_active(on);
}

} // namespace

int btskins::valor_de(std::string_view nome) {
    // The length test keeps nome[4] in range: "skin4" gives 4, while "skin7" and "skin12" give -1.
    if (nome.size() != 5 || nome.substr(0, 4) != "skin") return -1;
    char c = nome[4];
    return c >= '0' && c <= '6' ? c - '0' : -1;
}

int btskins::em_uso(const eng::world& w) {
    const int s = w.store.get(keys::skin);
    return s >= 0 && s <= 6 ? s : 0;
}

bool btskins::destravada(int valor) const {
    const eng::yes_no_setting* chave = keys::destrava_of(valor);
    return valor == 0 || valor == 1 || (chave && w().store.get(*chave));
}

void btskins::start() {
    if (auto* b = object().get<eng::button>())
        b->on_click.push_back(eng::make_action(*this, [](btskins& s) { s.clicar(); }));
    // Logged here because update and clicar return silently on -1.
    if (valor_de(object().name) < 0)
        w().log.write("btskins: \"" + object().name + "\" names no skin button; its press does nothing");
    video.start(w(), *this);
}

void btskins::update() {
    const int valor = valor_de(object().name);
    if (valor < 0) return;
    // Skins 0 and 1 are never locked, so their pictures and tint stay untouched.
    if (valor >= 2) {
        const bool livre = destravada(valor);
        ativo(nave, livre);
        ativo(iconreward, !livre);
        if (auto* im = object().get<eng::ui_image>()) im->tint = livre ? cor_destravada : cor_travada;
    }
    if (auto* o = object().get<eng::outline>()) o->set_enabled(em_uso(w()) == valor);
}

void btskins::clicar() {
    const int valor = valor_de(object().name);
    if (valor < 0) return;
    if (destravada(valor)) w().store.set(keys::skin, valor);
    else ShowRewardedVideo();
}

void btskins::rewarded_completed() {
    // Unlocked, not chosen: a second press puts it on.
    const int valor = valor_de(object().name);
    if (const eng::yes_no_setting* chave = keys::destrava_of(valor)) w().store.set(*chave, true);
}
