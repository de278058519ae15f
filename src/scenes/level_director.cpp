// The level director of "fase1" with its scenery, the fade overlay and the
// templates its waves copy; the pool gets its enemy, pop-up and explosion
// templates here too.
//
// The HUD is added after this (add_level_hud), so the director's `ganhou`,
// `ui` and `pause` are filled there, through s.respawinimigo.
#include "game/core/layers.hpp"
#include "game/core/object_names.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/level/respawinimigos.hpp"
#include "platform/standard_clips.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "scenes/enemy_templates.hpp"
#include "scenes/level_scene.hpp"
#include "scenes/scene_blocks.hpp"
#include "scenes/scenery.hpp"

namespace {

constexpr int fade_sorting_order = 1000;  // over every other canvas

eng::ref<eng::audio_source> source_of(const eng::object_ref& r) {
    eng::scene_object* o = r.get();
    return o ? o->get_ref<eng::audio_source>() : eng::ref<eng::audio_source>{};
}

// A full-screen black canvas whose group alpha the fades animate. It takes
// no touches, so play goes on beneath it.
eng::ref<eng::animator> make_fade(eng::world& w) {
    eng::scene_object& o = w.create("transicao");
    o.layer = layers::efeito;
    auto& c = o.add<eng::canvas>();
    c.sorting_order = fade_sorting_order;
    c.pointer_input = false;
    auto& g = o.add<eng::canvas_group>();
    g.alpha = 1;
    g.interactable = false;
    g.pointer_input = false;
    auto& r = o.add<eng::ui_rect>();
    r.stretch = true;
    auto& a = o.add<eng::animator>();
    a.controller = eng::ui_controller("fade_out");

    blocks::image(w, o, "cortina", {.stretch = true},
                  {.tint = eng::colors::black, .classic = blocks::classic_look::unchanged});
    return a.self_ref<eng::animator>();
}

// Kinds 1 to 11 of the pool take the templates of the looks of the same
// names; only kind 1 is ever handed out (level 1's first waves).
struct pool_look {
    eng::object_ref tiro_player_pool::*templ;
    look_id look;
};
constexpr pool_look pool_looks[] = {
    {&tiro_player_pool::inimigo1, look_named("inimigo1")},   {&tiro_player_pool::inimigo2, look_named("inimigo2")},
    {&tiro_player_pool::inimigo3, look_named("inimigo3")},   {&tiro_player_pool::inimigo4, look_named("inimigo4")},
    {&tiro_player_pool::inimigo5, look_named("inimigo5")},   {&tiro_player_pool::inimigo6, look_named("inimigo6")},
    {&tiro_player_pool::inimigo7, look_named("inimigo7")},   {&tiro_player_pool::inimigo8, look_named("inimigo8")},
    {&tiro_player_pool::inimigo9, look_named("inimigo9")},   {&tiro_player_pool::inimigo10, look_named("inimigo10")},
    {&tiro_player_pool::inimigo11, look_named("inimigo11")},
};

void fill_pool(eng::world& w, tiro_player_pool& p, const enemy_templates& t, eng::scene_object& pool_obj) {
    p.tiro_inimigo = t.tiroinimigo;
    for (const pool_look& k : pool_looks) p.*k.templ = template_of(t.looks, k.look);
    p.explosao = t.explosao;
    p.ponto = t.ponto;
    // Containers the base did not make.
    auto container = [&](eng::object_ref& c, const char* name) {
        if (!c) c = w.create(name, &pool_obj).handle();
    };
    container(p.tiros_inimigo, "tiros_inimigo");
    container(p.inimigos1, "inimigos1");
    container(p.inimigos2, "inimigos2");
    container(p.inimigos3, "inimigos3");
    container(p.inimigos4, "inimigos4");
    container(p.inimigos5, "inimigos5");
    container(p.inimigos6, "inimigos6");
    container(p.inimigos7, "inimigos7");
    container(p.inimigos8, "inimigos8");
    container(p.inimigos9, "inimigos9");
    container(p.inimigos10, "inimigos10");
    container(p.inimigos11, "inimigos11");
    container(p.explosoes, "explosoes");
    container(p.pontos, "pontos");
}

} // namespace

enemy_templates add_level_enemies(eng::world& w, level_scene& s) {
    enemy_templates t = make_enemy_templates(w);
    s.tiroinimigo = t.tiroinimigo;
    s.tiroinimigo2 = t.tiroinimigo2;

    if (eng::scene_object* pool_obj = s.pool.get())
        if (auto* p = pool_obj->get<tiro_player_pool>()) fill_pool(w, *p, t, *pool_obj);
    return t;
}

void add_level_director(eng::world& w, level_scene& s) {
    enemy_templates t = add_level_enemies(w, s);

    if (!s.respawinimigo) s.respawinimigo = w.create(names::respawinimigo).handle();
    eng::scene_object& host = *s.respawinimigo.get();
    auto& d = host.add<respawinimigos>();
    d.templates = t.looks;
    d.ganhou = s.ganhou;
    d.musica_fundo = source_of(s.somfundo);
    d.som_boss_intro = source_of(s.boss_intro);
    d.som_boss_looping = source_of(s.boss_looping);
    add_scenery(w, d);
    d.transicao = make_fade(w);
}
