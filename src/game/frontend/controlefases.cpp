#include "game/frontend/controlefases.hpp"

#include <iterator>
#include <string_view>

namespace {

struct nivel {
    std::string_view nome;
    const char* fase;
    const char* estrelas;
};

// Keys are fixed literals, one row per level button.
constexpr nivel niveis[] = {
    {"fase1", "fase1", "estrelas1"}, {"fase2", "fase2", "estrelas2"}, {"fase3", "fase3", "estrelas3"},
    {"fase4", "fase4", "estrelas4"}, {"fase5", "fase5", "estrelas5"}, {"fase6", "fase6", "estrelas6"},
    {"fase7", "fase7", "estrelas7"}, {"fase8", "fase8", "estrelas8"},
};

constexpr eng::color cinza_trancada{0.47f, 0.47f, 0.47f, 0.42f};
constexpr eng::color laranja{1, 0.46f, 0, 1};
constexpr eng::color verde{0, 1, 0, 1};
constexpr eng::color estrela_ganha{1, 0, 1, 1};

} // namespace

void controlefases::start() {
    piscar = object().get_ref<piscarfase>();
    eng::ui_image* stars[] = {estrela1.get(), estrela2.get(), estrela3.get()};
    for (int i = 0; i < 3; ++i)
        if (stars[i]) cor_estrela_[i] = stars[i]->tint;
    for (std::size_t i = 0; i < std::size(niveis); ++i)
        if (niveis[i].nome == object().name) nivel_ = static_cast<int>(i);
    if (nivel_ < 0) {
        w().log.write("controlefases: \"" + object().name + "\" is not a level button (fase1 ... fase8)");
        return;
    }
    const nivel& n = niveis[nivel_];
    fase = w().store.get_int(n.fase);
    estrelas = w().store.get_int(n.estrelas);
    if (object().name == "fase1" && fase == 0) w().store.set_int("fase1", 1);
}

void controlefases::ler_fase1() {
    fase = w().store.get_int("fase1");
    if (fase == 0) w().store.set_int("fase1", 1);
}

void controlefases::update() {
    if (nivel_ < 0) return;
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
        f->image = w().res.sprite_at("fasecadeado");
        f->tint = cinza_trancada;
    }
    mostrar(false);
    if (auto* b = bt.get()) b->interactable = false;
}

void controlefases::aberta() {
    if (auto* f = fundobt.get()) {
        f->image = w().res.sprite_at("fundobtfase");
        f->tint = laranja;
    }
    if (auto* p = piscar.get()) p->set_enabled(true);
    mostrar(true);
    if (auto* t = txtfase.get()) t->tint = eng::colors::white;
    if (auto* b = bt.get()) b->interactable = true;
}

void controlefases::completa() {
    if (auto* f = fundobt.get()) {
        f->image = w().res.sprite_at("fundobtfase");
        f->tint = verde;
    }
    mostrar(true);
    if (auto* t = txtfase.get()) t->tint = eng::colors::black;
    eng::ui_image* stars[] = {estrela1.get(), estrela2.get(), estrela3.get()};
    for (int i = 0; i < 3; ++i)
        if (stars[i]) stars[i]->tint = i < estrelas ? estrela_ganha : cor_estrela_[i];
    if (auto* b = bt.get()) b->interactable = true;
}
