#include "game/skins/btskins.hpp"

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
    if (nome.size() != 5 || nome.substr(0, 4) != "skin") return -1;
    char c = nome[4];
    return c >= '0' && c <= '6' ? c - '0' : -1;
}

int btskins::em_uso(const eng::world& w) {
    const int s = w.store.get_int("skin");
    return s >= 0 && s <= 6 ? s : 0;
}

const char* btskins::chave_de(int valor) {
    static constexpr const char* chaves[] = {"destrava2", "destrava3", "destrava4", "destrava5", "destrava6"};
    return valor >= 2 && valor <= 6 ? chaves[valor - 2] : "";
}

bool btskins::destravada(int valor) const {
    return valor == 0 || valor == 1 || (valor >= 2 && w().store.get_int(chave_de(valor)) != 0);
}

void btskins::start() {
    if (auto* b = object().get<eng::button>())
        b->on_click.push_back(eng::make_action(*this, [](btskins& s) { s.clicar(); }));
    if (valor_de(object().name) < 0)
        w().log.write("btskins: \"" + object().name + "\" names no skin button; its press does nothing");
    video.start(w(), *this);
}

void btskins::update() {
    const int valor = valor_de(object().name);
    if (valor < 0) return;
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
    if (destravada(valor)) w().store.set_int("skin", valor);
    else ShowRewardedVideo();
}

void btskins::rewarded_completed() {
    // Unlocked, not chosen: a second press puts it on.
    const int valor = valor_de(object().name);
    if (valor >= 2) w().store.set_int(chave_de(valor), 1);
}
