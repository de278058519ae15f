// The in-level HUD and its panels, laid out for a phone held sideways with
// a thumb on each side: the finger that flies the ship may be anywhere, the
// right thumb rests on the special button at the bottom right, and the
// stock it fires from reads above and left of that button, where the thumb
// does not cover it. Score at the top centre, hearts at the top left, and
// pause in the top right corner, out of the thumbs' way.
//
// [SECTION] HUD          score, level caption, pause button, special stock
// [SECTION] pause panel  "pausa" with "txtPause", resume, retry, menu
// [SECTION] level won    "ganhou" with its stars and the next-level button
// [SECTION] sounds       explosions
// [SECTION] the HUD
//
// Objects by name, for scripted presses: "bt_pause", "bt_resume",
// "bt_retry", "bt_menu", "proximafase", and the ship's "bt_especial".
#include <string>

#include "game/core/object_names.hpp"
#include "game/frontend/controlefases.hpp"
#include "game/core/resource_paths.hpp"
#include "game/effects/piscatexto.hpp"
#include "game/frontend/estrela.hpp"
#include "game/hud/barra_boss.hpp"
#include "game/hud/botoes.hpp"
#include "game/hud/controlersom.hpp"
#include "game/hud/destroisim.hpp"
#include "game/hud/dica_inicial.hpp"
#include "game/hud/hud_vazado.hpp"
#include "game/hud/passoufase.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/results/pontosfase.hpp"
#include "game/ship/personagem.hpp"
#include "platform/audio_source.hpp"
#include "platform/ui/canvas_group.hpp"
#include "scenes/level_scene.hpp"
#include "scenes/scene_blocks.hpp"

namespace {

using eng::scene_object;
using eng::vec2;
using eng::world;
using blocks::classic_look;
using blocks::element;
using blocks::image;
using blocks::text;

// The HUD's panels: the menu's panel face at twice its art.
constexpr vec2 tamanho_painel{280, 176};

// ============================================================================
// [SECTION] HUD
// ============================================================================

// The boss's health under the score: "BOSS" and a framed bar. Thin edges
// and the fill go black in the classic mode, the dark backing goes.
void barra_do_boss(world& w, scene_object& ui) {
    constexpr float largura = 200, altura = 8;
    constexpr vec2 quadro{largura + 4, altura + 4};
    scene_object& bar = element(w, ui, "barra_boss", {.anchor = blocks::top, .at = {24, -46}, .size = quadro});
    auto& bb = bar.add<barra_boss>();
    bb.largura = largura;
    scene_object& q = element(w, bar, "quadro", {.size = quadro});
    bb.quadro = q.handle();
    text(w, q, "txt_boss", {.anchor = blocks::left, .at = {-30, 0}, .size = {52, 20}},
         {.text = "BOSS", .tint = {1, 0.45f, 0.4f, 1}});
    image(w, q, "fundo", {.size = quadro}, {.tint = {0.05f, 0.06f, 0.1f, 0.75f}, .classic = classic_look::hidden});
    const struct { vec2 anchor, size; } bordas[] = {
        {{0.5f, 1}, {largura + 4, 1}}, {{0.5f, 0}, {largura + 4, 1}}, {{0, 0.5f}, {1, altura + 4}}, {{1, 0.5f}, {1, altura + 4}}};
    for (const auto& e : bordas)
        image(w, q, "borda", {.anchor = e.anchor, .pivot = e.anchor, .size = e.size}, {.tint = {0.85f, 0.87f, 0.95f, 1}});
    scene_object& fill = element(w, q, "vida_boss",
                                 {.anchor = blocks::left, .pivot = blocks::left, .at = {2, 0}, .size = {largura, altura}});
    image(fill, {.tint = {0.93f, 0.2f, 0.25f, 1}});
    bb.preenchimento = fill.get_ref<eng::ui_rect>();
}

// "ui": what the level-won panel hides, the score and the boss's health.
scene_object& grupo_ui(world& w, scene_object& canvas, botoes& b) {
    scene_object& ui = element(w, canvas, "ui", {.stretch = true});
    eng::ui_text& score = text(w, ui, "score", {.anchor = blocks::top, .at = {0, -20}, .size = {160, 20}},
                               {.text = "00000", .tint = blocks::ink_score});
    b.score = score.self_ref<eng::ui_text>();
    barra_do_boss(w, ui);
    return ui;
}

void legenda_fase(world& w, scene_object& canvas, botoes& b, int level) {
    eng::ui_text& t = text(w, canvas, "txtfase", {.at = {0, 64}, .size = {320, 30}},
                           {.text = "LEVEL " + std::to_string(level), .scale = 3});
    t.object().add<piscatexto>().texto = t.self_ref<eng::ui_text>();
    b.txtfase = t.self_ref<eng::ui_text>();
}

scene_object& botao_pausa(world& w, scene_object& canvas, botoes& b) {
    return blocks::round_button(w, canvas, "bt_pause", blocks::top_right, {-30, -26}, 52, "hud_pausa",
                                eng::make_action(b, [](botoes& s) { s.pause(); }));
}

// The special button's own look in the classic mode, its icon, and the
// stock readout above and left of it.
void especial(world& w, level_scene& s, botoes& b) {
    scene_object* bt = s.bt_especial.get();
    scene_object* grupo = s.botoes.get();
    if (!bt || !grupo) return;
    if (!bt->get<particula_visual>()) {
        auto& pv = bt->add<particula_visual>();
        pv.trocar_sprite = true;
        pv.novo_sprite = w.res.sprite_at(paths::fundobtalpha);
    }
    if (scene_object* icon = bt->child(0)) {
        icon->add<particula_visual>();
        b.sprite_especial1 = icon->get_ref<eng::ui_image>();
    }
    scene_object& estoque =
        element(w, *grupo, "estoque", {.anchor = blocks::bottom_right, .at = {-84, 102}, .size = {64, 26}});
    image(estoque, {.tint = {0.05f, 0.06f, 0.1f, 0.7f}, .classic = classic_look::hidden});
    b.sprite_especial2 = image(w, estoque, "icone_estoque", {.anchor = blocks::left, .at = {14, 0}, .size = {16, 16}},
                               {.image = w.res.sprite_at("especial_missel")})
                             .self_ref<eng::ui_image>();
    b.especialtxt =
        text(w, estoque, "especialtxt", {.at = {12, 1}, .size = {40, 20}}, {.text = "03"}).self_ref<eng::ui_text>();
}

// ============================================================================
// [SECTION] pause panel
// ============================================================================

scene_object& painel_pausa(world& w, scene_object& canvas, botoes& b, level_scene& s) {
    scene_object& p = element(w, canvas, "pausa", {.stretch = true});
    blocks::backdrop(w, p, "pausa_fundo");
    scene_object& c = blocks::panel(w, p, "pausa_painel", {.at = {0, 8}, .size = tamanho_painel}, true);
    s.txtPause = text(w, c, names::txtPause, {.anchor = blocks::top, .at = {0, -20}, .size = {240, 18}},
                      {.text = "PAUSED"})
                     .object()
                     .handle();
    blocks::button(w, c, "bt_resume",
                   {.at = {0, 16}, .wide = true, .icon = "hud_play", .caption = "RESUME",
                    .action = eng::make_action(b, [](botoes& t) { t.resume(); })});
    blocks::button(w, c, "bt_retry",
                   {.at = {-60, -44}, .icon = "hud_retry", .caption = "RETRY",
                    .action = eng::make_action(b, [](botoes& t) { t.retry(); })});
    blocks::button(w, c, "bt_menu",
                   {.at = {60, -44}, .icon = "hud_menu", .caption = "MENU",
                    .action = eng::make_action(b, [](botoes& t) { t.menu(); })});
    p.set_active(false);
    b.pausa = p.handle();
    return p;
}

// ============================================================================
// [SECTION] level won
// ============================================================================

// A star over its empty slot; it pops in when shown.
eng::ref<eng::ui_image> estrela_do_painel(world& w, scene_object& painel, int i) {
    const vec2 at{static_cast<float>(i - 1) * 56, 26};
    image(w, painel, "vaga" + std::to_string(i + 1), {.at = at, .size = {44, 44}},
          {.image = w.res.sprite_at("results_estrela_vazia"), .classic = classic_look::hidden});
    eng::ui_image& im = image(w, painel, "estrela" + std::to_string(i + 1), {.at = at, .size = {44, 44}},
                              {.image = w.res.sprite_at("results_estrela"), .tint = estrela_ganha});
    im.object().add<estrela>().estrelaimg = im.self_ref<eng::ui_image>();  // after the colour mode, which sets alpha 1
    return im.self_ref<eng::ui_image>();
}

scene_object& painel_ganhou(world& w, scene_object& canvas, botoes& b) {
    scene_object& p = blocks::panel(w, canvas, names::ganhou, {.size = tamanho_painel}, true);
    auto& pf = p.add<pontosfase>();
    pf.unidade = blocks::canvas_per_unit;
    pf.legenda = text(w, p, "legenda", {.anchor = blocks::top, .at = {0, -20}, .size = {240, 18}},
                      {.text = "LEVEL 1 CLEAR"})
                     .self_ref<eng::ui_text>();
    pf.estrela1 = estrela_do_painel(w, p, 0);
    pf.estrela2 = estrela_do_painel(w, p, 1);
    pf.estrela3 = estrela_do_painel(w, p, 2);
    // "SCORE 01234" on one line.
    text(w, p, "pontos_titulo", {.at = {-40, -14}, .size = {70, 20}},
         {.text = "SCORE", .tint = blocks::ink_small_print, .align = eng::text_align::right});
    pf.pontos = text(w, p, "pontos", {.at = {34, -14}, .size = {70, 20}},
                     {.text = "00000", .tint = blocks::ink_score, .align = eng::text_align::left})
                    .self_ref<eng::ui_text>();

    scene_object& prox = blocks::button(w, p, "proximafase",
                                        {.at = {0, -62}, .wide = true, .icon = "hud_proxima", .caption = "NEXT LEVEL",
                                         .action = eng::make_action(b, [](botoes& t) { t.proxfase(); })});
    auto& pop = prox.add<estrela>();  // the button fades in from nothing and settles
    pop.estrelaimg = prox.get_ref<eng::ui_image>();
    pf.proximafase = prox.handle();
    if (scene_object* caption = prox.find_child("proximafase_txt")) pf.legenda_proxima = caption->get_ref<eng::ui_text>();

    scene_object& som = w.create("som_estrela", &p);
    som.add<eng::audio_source>().clip = w.res.clip_at("estrela");
    pf.som = som.get_ref<eng::audio_source>();
    scene_object& contar = w.create("contarpontos", &p);
    pf.contarpontos = contar.add<eng::audio_source>().self_ref<eng::audio_source>();
    p.set_active(false);
    return p;
}

// ============================================================================
// [SECTION] sounds
// ============================================================================

void sons(world& w) {
    scene_object& t = w.create_template("somexplosao");
    auto& a = t.add<eng::audio_source>();
    a.clip = w.res.clip_at("explosao");
    a.play_on_awake = true;
    t.add<destroisim>();

    scene_object& c = w.create("controlersom");
    auto& boss = c.add<eng::audio_source>();
    boss.clip = w.res.clip_at("explosaoboss");
    auto& cs = c.add<controlersom>();
    cs.explosao = boss.self_ref<eng::audio_source>();
    cs.somexplosao = t.handle();
}

// ============================================================================
// [SECTION] first-play hint
// ============================================================================

void dica(world& w, scene_object& canvas) {
    // Left of the special stock, over the lower field.
    scene_object& p = element(w, canvas, "dica_inicial", {.at = {-30, -58}, .size = {410, 82}});
    p.add<eng::canvas_group>().pointer_input = false;
    image(p, {.tint = {0.05f, 0.06f, 0.1f, 0.7f}, .classic = classic_look::hidden});
    const char* linhas[] = {"DRAG ANYWHERE TO MOVE YOUR SHIP", "TAP THE BIG BUTTON FOR A SPECIAL",
                            "PICKUPS GIVE YOU MORE SPECIALS"};
    for (int i = 0; i < 3; ++i)
        text(w, p, "dica" + std::to_string(i + 1), {.at = {0, 24 - 24.0f * static_cast<float>(i)}, .size = {400, 20}},
             {.text = linhas[i], .tint = i == 0 ? eng::colors::white : blocks::ink_small_print});
    auto& d = canvas.add<dica_inicial>();
    d.painel = p.handle();
    p.set_active(false);  // until it knows it is the first play
}

// The controls that grow see-through over what passes under them.
void vazados(world& w, scene_object& canvas) {
    auto& v = canvas.add<hud_vazado>();
    for (const char* name : {"score", "bt_pause", "retro_togle", "bt_especial", "estoque", "coracao1", "coracao2",
                             "coracao3"}) {
        scene_object* o = w.find_even_inactive(name);
        if (!o) continue;
        if (!o->get<eng::canvas_group>()) o->add<eng::canvas_group>();
        v.paineis.push_back(o->handle());
    }
}

} // namespace

// ============================================================================
// [SECTION] the HUD
// ============================================================================

void add_level_hud(eng::world& w, level_scene& s) {
    scene_object* canvas = s.canvas.get();
    scene_object* grupo = s.botoes.get();
    botoes* b = grupo ? grupo->get<botoes>() : nullptr;
    if (!canvas || !b) {
        w.log.write("add_level_hud: the level has no \"Canvas\" or \"botoes\"; no HUD");
        return;
    }
    scene_object& ui = grupo_ui(w, *canvas, *b);
    legenda_fase(w, *canvas, *b, s.level);
    scene_object& pausa_bt = botao_pausa(w, *canvas, *b);
    b->bt_pausa = pausa_bt.handle();
    especial(w, s, *b);
    dica(w, *canvas);  // under every panel
    element(w, *canvas, names::flutuantes, {.stretch = true});  // score pop-ups: over the HUD, under the panels
    // The extra-life panel goes over the HUD, as the later panels go over it.
    if (scene_object* vida = s.vidaextrabt.get()) vida->set_parent(canvas, false);
    scene_object& ganhou = painel_ganhou(w, *canvas, *b);
    painel_pausa(w, *canvas, *b, s);
    vazados(w, *canvas);
    s.ganhou = ganhou.handle();
    sons(w);

    if (scene_object* r = s.respawinimigo.get())
        if (auto* d = r->get<respawinimigos>()) {
            d->ganhou = ganhou.handle();
            d->ui = ui.handle();
            d->pause = pausa_bt.handle();
        }
    if (scene_object* p = s.player.get()) {
        auto& voo = p->add<passoufase>();
        voo.speedX = -10;  // off the right edge in about a second and a half
        voo.botoes = s.botoes;
        voo.set_enabled(false);  // the ship enables it while the level is won
        if (auto* nave = p->get<personagem>()) nave->passoufase = voo.self_ref<eng::component>();
    }
}
