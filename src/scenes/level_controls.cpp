#include "scenes/level_controls.hpp"

#include <string>

#include "game/core/layers.hpp"
#include "game/options/esquema_controle.hpp"
#include "game/options/manche.hpp"
#include "game/options/musicafundo.hpp"
#include "game/options/musicatiro.hpp"
#include "game/ship/personagem.hpp"
#include "game/ship/setas.hpp"
#include "platform/audio_source.hpp"
#include "platform/physics.hpp"
#include "platform/sprite_renderer.hpp"

namespace {

// Under the left thumb, below the ship's usual lane. Drawn over the play
// field (the ship is 10), still under the interface.
constexpr eng::vec3 centro_comandos{-6.6f, -2.9f, 0};
constexpr int ordem_comandos = 40;
constexpr float passo_setas = 1.25f;   // centre of the cluster to each pad
constexpr float lado_seta = 1.15f;     // a pad's touch box

eng::sprite_def control_art(eng::world& w, const char* name, int order = ordem_comandos) {
    return {.image = w.res.sprite_at(name), .sorting_order = order};
}

eng::scene_object& manche_na_tela(eng::world& w) {
    eng::scene_object& m = w.create("joystick");
    m.layer = layers::efeito;  // touched by the finger only, never by the game
    m.local_position = centro_comandos;
    m.add<eng::sprite_renderer>(control_art(w, "controle_manche_base"));
    // The touch area reaches past the rim, so a thumb that slips still steers.
    m.add<eng::circle_collider>(eng::collider_def{.radius = 1.6f});
    auto& mc = m.add<manche>();
    eng::scene_object& knob = w.create("botao", &m);
    knob.add<eng::sprite_renderer>(control_art(w, "controle_manche_botao", ordem_comandos + 1));
    mc.botao = knob.handle();
    return m;
}

eng::scene_object& setas_na_tela(eng::world& w) {
    eng::scene_object& g = w.create("setas");
    g.local_position = centro_comandos;
    const struct {
        const char* nome;
        eng::vec2 em;
        float giro;  // the art points right
    } pads[] = {
        {"frente", {passo_setas, 0}, 0},
        {"cima", {0, passo_setas}, 90},
        {"tras", {-passo_setas, 0}, 180},
        {"baixo", {0, -passo_setas}, 270},
    };
    for (const auto& p : pads) {
        eng::scene_object& o = w.create(p.nome, &g);
        o.layer = layers::efeito;
        o.local_position = {p.em.x, p.em.y, 0};
        o.local_rotation = {0, 0, p.giro};
        o.add<eng::sprite_renderer>(control_art(w, "controle_seta"));
        o.add<eng::box_collider>(eng::collider_def{.size = {lado_seta, lado_seta}});
        o.add<setas>();
    }
    return g;
}

void musica(eng::object_ref& r) {
    if (eng::scene_object* o = r.get()) o->add<musicafundo>();
}

} // namespace

void add_level_options(eng::world& w, level_scene& s) {
    eng::scene_object* player = s.player.get();
    personagem* p = player ? player->get<personagem>() : nullptr;

    eng::scene_object& o = w.create("controles");
    auto& esquema = o.add<esquema_controle>();
    if (p) esquema.nave = p->self_ref<personagem>();
    eng::scene_object& stick = manche_na_tela(w);
    eng::scene_object& pads = setas_na_tela(w);
    esquema.joystick = stick.handle();
    esquema.setas = pads.handle();
    if (p) {
        p->joystick = stick.handle();
        p->setas = pads.handle();
    }

    musica(s.somfundo);
    musica(s.boss_intro);
    musica(s.boss_looping);
    // The ship's shot: its object also carries the classic-mode click.
    if (p) player->add<musicatiro>().musica = p->somtiro;
    if (eng::scene_object* g = s.botoes.get())
        if (eng::scene_object* st = g->find_child("somtiro")) st->add<musicatiro>();
}
