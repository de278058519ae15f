/*
 * Turns a press of the back key into one action. update() takes the last listed panel that still
 * accepts touches and clicks its close button, so the panel's own closing code runs; with no panel
 * open it hands over to sair_jogo.
 */
#include "game/frontend/menu_back_key.hpp"

#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"

namespace {

// A canvas group or canvas can only veto: an object with neither counts as open whenever it is
// active.
bool takes_touches(const eng::scene_object& o) {
    if (!o.active_in_hierarchy()) return false;
    if (const auto* g = o.get<eng::canvas_group>(); g && !g->pointer_input) return false;
    if (const auto* c = o.get<eng::canvas>(); c && !c->pointer_input) return false;
    return true;
}

} // namespace

const menu_back_key::panel* menu_back_key::topmost() const {
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (eng::scene_object* o = it->root.get(); o && takes_touches(*o)) return &*it;
    return nullptr;
}

eng::scene_object* menu_back_key::topmost_open() const {
    const panel* p = topmost();
    return p ? p->root.get() : nullptr;
}

void menu_back_key::update() {
    if (!w().input.key_pressed(eng::key::escape)) return;
    if (eng::scene_object* c = canvas.get(); c && !takes_touches(*c)) return;
    const panel* p = topmost();
    if (!p) {
        if (sair_jogo* s = quit.get()) s->abrir();
        return;
    }
    eng::scene_object* close = p->close.get();
    eng::button* b = close ? close->get<eng::button>() : nullptr;
    // The press is used up even when nothing can be clicked; it does not fall through to the quit
    // question.
    if (b && close->active_in_hierarchy()) b->click();
    else w().log.write("menu: \"" + p->root.get()->name + "\" has no close button for the back key");
}
