// The shared parts of the level scene: camera, limits and markers, the
// pool, the sounds, the canvas with the ship's HUD parts, and the ship.
//
// [SECTION] world layout   [SECTION] camera and limits   [SECTION] pool
// [SECTION] sounds         [SECTION] canvas              [SECTION] ship
#include <string>

#include "game/core/layers.hpp"
#include "game/core/object_names.hpp"
#include "game/core/resource_paths.hpp"
#include "game/core/tags.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/hud/botoes.hpp"
#include "game/ship/painel_classico.hpp"
#include "game/ship/personagem.hpp"
#include "game/ship/piscarpesonagem.hpp"
#include "game/level/levels.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/particle_system.hpp"
#include "platform/physics.hpp"
#include "platform/standard_clips.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_action.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "scenes/level_controls.hpp"
#include "scenes/level_scene.hpp"
#include "scenes/particle_presets.hpp"
#include "scenes/scene_blocks.hpp"
#include "scenes/ship_templates.hpp"

namespace {

using blocks::element;
using blocks::image;
using blocks::text;

// ============================================================================
// [SECTION] world layout
// ============================================================================
//
// The camera shows x -8.9 .. 8.9 and y -5 .. 5. The ship's clamp limits sit
// on the screen's edges (the ship keeps one unit inside them). Shots and
// enemies leave through limits just past the edges; enemies come in from as
// far as x 48, so the bounce markers reach past that.

constexpr eng::vec3 inicio_nave{-5, 0, 0};
constexpr float borda_x = 8.9f, borda_y = 5;
constexpr float limite_tiro_x = 11.5f;     // shots of either side go here
constexpr float limite_inimigo_x = -13;    // enemies that got past the ship
// The limits that remove shots and enemies reach far beyond the field, so
// that nothing crosses one in a single frame: the longest frame the world
// runs (a third of a second) carries a player shot almost seven units, and
// a shot past its limit would fly on for ever, out of the pool.
constexpr float fundo_limite = 10;
constexpr float alem = (fundo_limite - 1) / 2;  // the box's centre from the object, outward
constexpr float marcador_centro_x = 20, marcador_largura = 72;

// Drawing order of the ship's parts.
constexpr int ordem_nave = 10, ordem_rastro = 9;

// ============================================================================
// [SECTION] camera and limits
// ============================================================================

eng::object_ref camera(eng::world& w) {
    eng::scene_object& cam = blocks::main_camera(w);
    cam.add<eng::animator>().controller = eng::camera_controller();
    return cam.handle();
}

eng::object_ref marca(eng::world& w, const char* name, eng::vec3 at) {
    eng::scene_object& o = w.create(name);
    o.local_position = at;
    return o.handle();
}

void limite(eng::world& w, const char* name, std::string_view tag, eng::vec3 at, eng::vec2 size, eng::vec2 offset = {}) {
    eng::scene_object& o = w.create(name);
    o.tag = tag;
    o.layer = layers::limites;
    o.local_position = at;
    o.add<eng::box_collider>(eng::collider_def{.size = size, .offset = offset});
}

void limites(eng::world& w, level_scene& s) {
    s.limite_cima = marca(w, names::limite_cima, {0, borda_y, 0});
    s.limite_baixo = marca(w, names::limite_baixo, {0, -borda_y, 0});
    s.limite_esquerda = marca(w, names::limite_esquerda, {-borda_x, 0, 0});
    s.limite_direita = marca(w, names::limite_direita, {borda_x, 0, 0});
    limite(w, "limitetiro_direita", tags::limitetiro, {limite_tiro_x, 0, 0}, {fundo_limite, 30}, {alem, 0});
    limite(w, "limitetiro_esquerda", tags::limitetiro, {-limite_tiro_x, 0, 0}, {fundo_limite, 30}, {-alem, 0});
    limite(w, "limiteinimigo", tags::limiteinimigo, {limite_inimigo_x, 0, 0}, {fundo_limite, 30}, {-alem, 0});
    limite(w, "limitetelabaixo", tags::limitetelabaixo, {0, -borda_y - 0.6f, 0}, {30, 1});
    limite(w, "inimigoabaixa", tags::inimigoabaixa, {marcador_centro_x, borda_y + 0.5f, 0}, {marcador_largura, 1});
    limite(w, "inimigosobe", tags::inimigosobe, {marcador_centro_x, -borda_y - 0.5f, 0}, {marcador_largura, 1});
}

// ============================================================================
// [SECTION] pool
// ============================================================================

void pool(eng::world& w, level_scene& s) {
    eng::scene_object& po = w.create("tiro_player_pool");
    auto& p = po.add<tiro_player_pool>();
    auto container = [&](const char* name) { return w.create(name, &po).handle(); };
    p.tiros_player = container("tiros_player");
    p.tiros_inimigo = container("tiros_inimigo");
    eng::object_ref tiro_player_pool::*inimigos[] = {
        &tiro_player_pool::inimigos1, &tiro_player_pool::inimigos2,  &tiro_player_pool::inimigos3,
        &tiro_player_pool::inimigos4, &tiro_player_pool::inimigos5,  &tiro_player_pool::inimigos6,
        &tiro_player_pool::inimigos7, &tiro_player_pool::inimigos8,  &tiro_player_pool::inimigos9,
        &tiro_player_pool::inimigos10, &tiro_player_pool::inimigos11,
    };
    for (int i = 0; i < 11; ++i) p.*inimigos[i] = container(("inimigos" + std::to_string(i + 1)).c_str());
    p.explosoes = container("explosoes");
    p.pontos = container("pontos");
    p.hits = container("hits");
    // The ship's kinds; the director's builder sets the enemies' own.
    p.tiro_player = w.res.template_at("tiro_player");
    p.hit = w.res.template_at("hit");
    s.pool = po.handle();
}

// ============================================================================
// [SECTION] sounds
// ============================================================================

eng::object_ref som(eng::world& w, const char* name, const char* clip, float volume, bool loop, bool tocar) {
    eng::scene_object& o = w.create(name);
    auto& a = o.add<eng::audio_source>();
    a.clip = w.res.clip_at(clip);
    a.volume = volume;
    a.loop = loop;
    a.play_on_awake = tocar;
    return o.handle();
}

void sons(eng::world& w, level_scene& s) {
    s.som_hit = som(w, names::som_hit, "hit", 0.7f, false, false);
    s.som_tiro_inimigo = som(w, names::som_tiro_inimigo, "tiroinimigo", 0.5f, false, false);
    const level_row* row = level_of(s.level);
    if (!row) row = level_of(1);
    s.somfundo = som(w, names::somfundo, std::string(row->tune).c_str(), 0.5f, true, true);
    s.boss_intro = som(w, names::boss_intro, "boss_intro", 1, false, false);
    s.boss_looping = som(w, names::boss_looping, "boss_looping", 1, true, false);
}

// ============================================================================
// [SECTION] canvas
// ============================================================================
//
// Canvas units are framebuffer pixels, y up. The hearts sit top left with
// the classic-mode switch after them, far from the pause button top right
// so that neither is hit for the other; the special button bottom right
// under the right thumb.

// The ship's parts of the HUD keep the colours they are made with: the
// HUD's builder gives the special button its classic look, painel_classico
// the extra-life panel's.
constexpr blocks::classic_look own = blocks::classic_look::unchanged;

void coracoes(eng::world& w, eng::scene_object& canvas, level_scene& s) {
    eng::object_ref* hearts[] = {&s.coracao1, &s.coracao2, &s.coracao3};
    for (int i = 0; i < 3; ++i)
        *hearts[i] = image(w, canvas, "coracao" + std::to_string(i + 1),
                           {.anchor = blocks::top_left, .at = {22.0f + 30.0f * i, -20}, .size = {24, 22}},
                           {.image = w.res.sprite_at("coracao"), .classic = own})
                         .object()
                         .handle();
}

// The control group "botoes": its behaviour, sounds and the special button.
void grupo_botoes(eng::world& w, eng::scene_object& canvas, level_scene& s) {
    eng::scene_object& g = element(w, canvas, names::botoes, {.stretch = true});
    g.add<eng::audio_source>();  // the pickup sound plays here
    auto& b = g.add<botoes>();
    b.tiro = w.res.template_at("tiro_manual");
    b.especial = w.res.template_at(paths::especial);
    eng::scene_object& st = w.create("somtiro", &g);
    auto& a1 = st.add<eng::audio_source>();
    a1.clip = w.res.clip_at("tiro");
    a1.volume = 0.4f;
    b.somtiro = st.get_ref<eng::audio_source>();
    eng::scene_object& se = w.create("somespecial", &g);
    se.add<eng::audio_source>().clip = w.res.clip_at(paths::especial);
    b.somespecial = se.get_ref<eng::audio_source>();

    const blocks::image_def face{.image = w.res.sprite_at(paths::fundobt), .touches = true, .classic = own};
    eng::scene_object& bt =
        element(w, g, "bt_especial", {.anchor = blocks::bottom_right, .at = {-52, 52}, .size = {72, 72}});
    image(bt, face);
    bt.add<eng::button>().on_click.push_back(eng::make_action(b, [ref = bt.handle()](botoes& self) {
        if (eng::scene_object* o = ref.get()) self.especiall(*o);
    }));
    bt.add<eng::animator>().controller = eng::ui_controller();
    image(w, bt, "icone", {.size = {44, 36}},
          {.image = w.res.sprite_at("especial_missel"), .classic = own});  // kind 1 comes first
    b.bt_especial = bt.handle();
    s.bt_especial = bt.handle();

    // The manual fire button of an older control scheme; kept, not shown.
    eng::scene_object& tiro =
        element(w, g, "bt_tiro", {.anchor = blocks::bottom_right, .at = {-136, 40}, .size = {56, 56}});
    image(tiro, face);
    tiro.add<eng::button>().on_click.push_back(eng::make_action(b, [](botoes& self) { self.atirou(); }));
    tiro.set_active(false);
    s.botoes = g.handle();
}

eng::scene_object& retro(eng::world& w, eng::scene_object& canvas, level_scene& s) {
    eng::scene_object& t =
        element(w, canvas, "retro_togle", {.anchor = blocks::top_left, .at = {134, -26}, .size = {44, 44}});
    image(t, {.tint = eng::colors::clear, .touches = true, .classic = own});
    t.add<eng::toggle>();
    image(w, t, "fundo", {.size = {40, 40}}, {.image = w.res.sprite_at(paths::fundobt), .classic = own});
    image(w, t, "icone", {.size = {24, 24}},
          {.image = w.res.sprite_at("ship_icone_retro"), .classic = blocks::classic_look::swapped,
           .classic_image = w.res.sprite_at("ship_icone_retrob")});
    s.retro_togle = t.handle();
    return t;
}

// A button of the extra-life panel: a flat face with its outline, its icon
// and its caption.
eng::scene_object& panel_button(eng::world& w, eng::scene_object& panel, const char* name, float x, eng::color face,
                                eng::color edge, const char* icon, eng::vec2 icon_size, const char* caption) {
    eng::scene_object& b = element(w, panel, name, {.at = {x, -92}, .size = {150, 40}});
    image(b, {.tint = face, .touches = true, .classic = own});
    b.add<eng::outline>().tint = edge;
    b.add<eng::button>();
    image(w, b, "icone", {.anchor = blocks::left, .at = {20, 0}, .size = icon_size},
          {.image = w.res.sprite_at(icon), .classic = own});
    text(w, b, "texto", {.at = {16, 0}, .size = {110, 20}}, {.text = caption, .classic = own});
    return b;
}

// The panel shown when the lives are gone. Child 1 is the extra-life
// button, child 2 gives up; both are bound to the ship once it exists.
eng::scene_object& painel_vida_extra(eng::world& w, eng::scene_object& canvas, level_scene& s) {
    eng::scene_object& p = element(w, canvas, "vidaextrabt", {.size = {0, 0}, .stretch = true});
    image(p, {.tint = {0, 0, 0, 0.55f}, .touches = true, .classic = own});  // dims the field and takes its touches

    eng::scene_object& caixa = element(w, p, "caixa", {.at = {0, 20}, .size = {300, 150}});
    image(caixa, {.tint = {0.09f, 0.1f, 0.16f, 1}, .classic = own});
    caixa.add<eng::outline>().tint = {0.31f, 0.56f, 1, 1};
    image(w, caixa, "coracao", {.anchor = blocks::top, .at = {0, -34}, .size = {45, 33}},
          {.image = w.res.sprite_at("ship_coracao_partido"), .classic = own});
    text(w, caixa, "titulo", {.at = {0, 2}, .size = {280, 20}}, {.text = "OUT OF LIVES", .classic = own});
    text(w, caixa, "pergunta", {.at = {0, -40}, .size = {280, 42}},
         {.text = "WATCH A VIDEO TO FLY ON\nWITH TWO LIVES?", .tint = blocks::ink_small_print, .classic = own});

    // Interactable: a press before a video has loaded only logs the failure.
    panel_button(w, p, "bt_vidaextra", -80, {0.14f, 0.32f, 0.77f, 1}, {0.61f, 0.82f, 1, 1}, "ship_icone_video",
                 {24, 22}, "+2 LIVES");
    panel_button(w, p, "bt_desistir", 80, {0.27f, 0.3f, 0.4f, 1}, {0.72f, 0.76f, 0.85f, 1}, "ship_icone_desistir",
                 {18, 20}, "GIVE UP");

    p.add<painel_classico>();
    p.set_active(false);
    s.vidaextrabt = p.handle();
    return p;
}

// ============================================================================
// [SECTION] ship
// ============================================================================

eng::particle_system& propulsor(eng::scene_object& o) {
    auto& ps = o.add<eng::particle_system>();
    ps.def = particle_presets::ship_thruster;
    return ps;
}

eng::particle_system& clarao(eng::scene_object& o) {
    auto& ps = o.add<eng::particle_system>();
    ps.def = particle_presets::ship_muzzle;
    return ps;
}

// "Player": child 0 the picture with the trails, child 1 the exhaust glow
// (hidden by game over and not shown again), child 2 the muzzle.
personagem& nave(eng::world& w, level_scene& s) {
    eng::scene_object& o = w.create(names::player);
    o.tag = tags::player;
    o.layer = layers::nave;
    o.local_position = inicio_nave;
    o.add<eng::capsule_collider>(eng::collider_def{.size = {1.1f, 0.5f}, .vertical = false});
    o.add<eng::rigid_body>();
    o.add<eng::audio_source>();  // the classic-mode click
    auto& tiro = o.add<eng::audio_source>();
    tiro.clip = w.res.clip_at("tiro");
    tiro.volume = 0.3f;
    auto& p = o.add<personagem>();
    p.somtiro = tiro.self_ref<eng::audio_source>();

    eng::scene_object& figura = w.create("nave", &o);
    auto& r = figura.add<eng::sprite_renderer>(eng::sprite_def{.sorting_order = ordem_nave});
    p.sprite = r.self_ref<eng::sprite_renderer>();
    const eng::sprite_set* naves = w.res.sprite_set_at(paths::naves);
    std::size_t skins = naves ? naves->sprites.size() : 1;
    for (std::size_t i = 0; i < skins; ++i) {
        eng::scene_object& t = w.create("rastro" + std::to_string(i), &figura);
        t.local_position = {-0.62f, -0.04f, 0};
        t.add<eng::sprite_renderer>(
            eng::sprite_def{.image = w.res.sprite_at("rastro" + std::to_string(i)), .sorting_order = ordem_rastro});
        p.rastros.push_back(t.handle());
        p.cores.push_back(eng::colors::white);  // the art carries each skin's colours
    }
    eng::scene_object& brilho = w.create("propulsor", &o);
    brilho.local_position = {-0.75f, -0.04f, 0};
    propulsor(brilho);
    eng::scene_object& muzzle = w.create("muzzle", &o);
    muzzle.local_position = {0.9f, 0, 0};
    clarao(muzzle);
    p.muzzle = muzzle.handle();

    o.add<piscarpesonagem>().personagem = p.sprite;
    p.explosaosom = w.res.template_at("explosaosom");
    p.explosaoparticles = w.res.template_at("explosaoparticles");
    s.player = o.handle();
    return p;
}

} // namespace

void build_level_base(eng::world& w, level_scene& s) {
    add_ship_templates(w);
    layers::configurar(w.layers);
    s.camera = camera(w);
    limites(w, s);
    pool(w, s);
    sons(w, s);

    eng::scene_object& canvas = blocks::screen_canvas(w, names::canvas);
    s.canvas = canvas.handle();
    coracoes(w, canvas, s);
    grupo_botoes(w, canvas, s);
    eng::scene_object& toggle = retro(w, canvas, s);
    eng::scene_object& painel = painel_vida_extra(w, canvas, s);

    personagem& p = nave(w, s);
    p.botoes = s.botoes;
    p.coracao1 = s.coracao1;
    p.coracao2 = s.coracao2;
    p.coracao3 = s.coracao3;
    p.vidaextrabt = painel.handle();
    p.retro_togle = toggle.get_ref<eng::toggle>();
    toggle.get<eng::toggle>()->on_changed.push_back(eng::make_action(p, [](personagem& n) { n.trocar_visual(); }));
    painel.find_child("bt_vidaextra")->get<eng::button>()->on_click.push_back(
        eng::make_action(p, [](personagem& n) { n.vidaextra(); }));
    painel.find_child("bt_desistir")->get<eng::button>()->on_click.push_back(
        eng::make_action(p, [](personagem& n) { n.continuar(); }));
    if (eng::scene_object* g = s.botoes.get()) g->get<botoes>()->player = s.player;
    add_level_options(w, s);
}
