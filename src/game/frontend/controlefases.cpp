/*
 * Paints one level-select button from two stored numbers, the level's state and its star count.
 * start() finds the level from the object's name and reads both once; update() then repaints the
 * button every frame from those copies. Only "fase1" rereads its state each frame, so on the other
 * buttons a change in the store shows after the next start(). When the name is no level, nivel_
 * stays 0 and update() leaves the button as the scene made it.
 */
#include "game/frontend/controlefases.hpp"

#include "game/core/resource_paths.hpp"
#include "game/core/settings_keys.hpp"
#include "game/level/levels.hpp"

#include <string>
#include <string_view>

namespace {

constexpr eng::color cinza_trancada{0.47f, 0.47f, 0.47f, 0.42f};
constexpr eng::color laranja{1, 0.46f, 0, 1};
constexpr eng::color verde{0, 1, 0, 1};

} // namespace

void controlefases::start() {
    piscar = object().get_ref<piscarfase>();
    // The scene tints must be saved before completa() first paints over them, since it gives
    // unearned stars their own colour back.
    eng::ui_image* stars[] = {estrela1.get(), estrela2.get(), estrela3.get()};
    for (int i = 0; i < 3; ++i)
        if (stars[i]) cor_estrela_[i] = stars[i]->tint;
    // The level buttons are named like their level's "faseN" key.
    nivel_ = level_named(object().name);
    const level_row* row = level_of(nivel_);
    if (!row) {
        w().log.write("controlefases: \"" + object().name + "\" is not a level button (fase1 ... fase" +
                      std::to_string(level_count) + ")");
        return;
    }
    const keys::level_keys& k = row->keys;
    fase = w().store.get(k.fase);
    estrelas = w().store.get(k.estrelas);
    // The member stays 0 here; the first update() reads the stored 1 through ler_fase1(), so level
    // 1 is not painted locked.
    if (object().name == "fase1" && fase == 0) w().store.set(keys::fase1, 1);
}

void controlefases::ler_fase1() {
    fase = w().store.get(keys::fase1);
    if (fase == 0) w().store.set(keys::fase1, 1);
}

void controlefases::update() {
    if (nivel_ == 0) return;
    if (object().name == "fase1") ler_fase1();
    if (fase == 0) trancada();
    else if (fase == 1) aberta();
    else if (fase == 2 && estrelas >= 1 && estrelas <= 3) completa();
}

void controlefases::mostrar(bool on) {
    for (auto* s : {estrela1.get(), estrela2.get(), estrela3.get()})
        if (s) s->set_enabled(on);
    if (auto* t = txtfase.get()) t->set_enabled(on);
}

void controlefases::trancada() {
    if (auto* f = fundobt.get()) {
        f->image = w().res.sprite_at(paths::fasecadeado);
        f->tint = cinza_trancada;
    }
    mostrar(false);
    if (auto* b = bt.get()) b->interactable = false;
}

void controlefases::aberta() {
    if (auto* f = fundobt.get()) {
        f->image = w().res.sprite_at(paths::fundobtfase);
        f->tint = laranja;
    }
    if (auto* p = piscar.get()) p->set_enabled(true);
    mostrar(true);
    if (auto* t = txtfase.get()) t->tint = eng::colors::white;
    if (auto* b = bt.get()) b->interactable = true;
}

void controlefases::completa() {
    if (auto* f = fundobt.get()) {
        f->image = w().res.sprite_at(paths::fundobtfase);
        f->tint = verde;
    }
    mostrar(true);
    if (auto* t = txtfase.get()) t->tint = eng::colors::black;
    eng::ui_image* stars[] = {estrela1.get(), estrela2.get(), estrela3.get()};
    // With estrelas at 2, stars 0 and 1 get the earned colour and star 2 its scene colour.
    for (int i = 0; i < 3; ++i)
        if (stars[i]) stars[i]->tint = i < estrelas ? estrela_ganha : cor_estrela_[i];
    if (auto* b = bt.get()) b->interactable = true;
}
