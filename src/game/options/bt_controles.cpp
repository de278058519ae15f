/*
 * Turns the object's name into a scheme number with valor_de, which marcar compares with the
 * stored scheme on each update and clique stores on a press.
 */
#include "game/options/bt_controles.hpp"

#include "game/core/settings_keys.hpp"
#include "game/options/esquema_controle.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/ui_action.hpp"

namespace {

constexpr struct {
    std::string_view nome;
    int valor;
} esquemas[] = {{"touch", 1}, {"joystick", 2}, {"setas", 3}};

} // namespace

int bt_controles::valor_de(std::string_view nome) {
    for (const auto& e : esquemas)
        if (e.nome == nome) return e.valor;
    return 0;
}

void bt_controles::start() {
    if (auto* b = object().get<eng::button>())
        b->on_click.push_back(eng::make_action(*this, [](bt_controles& c) { c.clique(); }));
    // Reported once here because clique returns silently for such a name.
    if (valor_de(object().name) == 0)
        w().log.write("bt_controles: \"" + object().name + "\" names no control scheme; its press does nothing");
}

void bt_controles::marcar() {
    const int valor = valor_de(object().name);
    // em_vigor turns a stored 0 into 1, so "touch" is outlined on a fresh profile while the key
    // stays unwritten.
    if (auto* o = object().get<eng::outline>())
        o->set_enabled(valor != 0 && esquema_controle::em_vigor(w().store.get(keys::controle)) == valor);
}

void bt_controles::clique() {
    const int valor = valor_de(object().name);
    if (valor == 0) return;
    w().store.set(keys::controle, valor);
    if (eng::scene_object* p = controle.get()) p->set_active(false);
}
