// "menu": the main menu and level select, laid out for a phone held
// sideways (640x360 canvas units, y up).
//
// [SECTION] building blocks   elements, labels, buttons, panels
// [SECTION] scenery           camera, star fields, planets, the title
// [SECTION] interface         corner icons, high score, level select, buttons, links
// [SECTION] panels            options panel, the three pop-ups
// [SECTION] the scene
//
// Objects by name, for scripted presses: the level buttons "fase1" ...
// "fase8"; "bt_mutar", "bt_opcoes", "bt_naves" (the ship screen),
// "bt_ranking", "bt_modo"; the links "bt_avaliar" (in-app
// rating), "bt_loja" (store page), "bt_novo" (our other game),
// "bt_politica", "bt_termos"; inside the panels "bt_voltarop",
// "bt_fechar_nick", "bt_fechar_ranking", "bt_fechar_nave". Where the
// program can quit (the desktop): "bt_sair" and the pop-up "pop_sair" with
// "bt_sair_sim", "bt_sair_nao" and "bt_fechar_sair".
#include <memory>
#include <string>
#include <vector>

#include "game/core/object_names.hpp"
#include "game/core/resource_paths.hpp"
#include "game/effects/fade.hpp"
#include "game/effects/fundomenu.hpp"
#include "game/effects/fundomenu1.hpp"
#include "game/effects/fundomenu2.hpp"
#include "game/effects/icone_classico.hpp"
#include "game/effects/movimentopagina.hpp"
#include "game/effects/particula_visual.hpp"
#include "game/effects/piscarextra.hpp"
#include "game/effects/piscarfase.hpp"
#include "game/effects/piscatexto.hpp"
#include "game/effects/preto_classico.hpp"
#include "game/effects/scr.hpp"
#include "game/frontend/AppRating.hpp"
#include "game/frontend/aparencia_fase.hpp"
#include "game/frontend/carregafases.hpp"
#include "game/frontend/controlefases.hpp"
#include "game/frontend/controlemenu.hpp"
#include "game/frontend/estrela.hpp"
#include "game/frontend/assistir_recorde.hpp"
#include "game/frontend/fechar_popup.hpp"
#include "game/frontend/logo.hpp"
#include "game/frontend/menu_back_key.hpp"
#include "game/frontend/sair_jogo.hpp"
#include "game/services/ads.hpp"
#include "game/level/levels.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/particle_system.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/standard_clips.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/ui_action.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "scenes/frontend_scenes.hpp"
#include "scenes/menu_panels.hpp"
#include "scenes/scene_blocks.hpp"

namespace {

using eng::color;
using eng::scene_object;
using eng::vec2;
using eng::world;
using ui_anim = std::shared_ptr<const eng::animator_controller>;

// ============================================================================
// [SECTION] building blocks
// ============================================================================

using blocks::classic_look;
using blocks::clickable;
using blocks::element;
using blocks::image;
using blocks::middle;
using blocks::text;
using blocks::top;

constexpr color star_unlit{0.27f, 0.3f, 0.42f, 1};

// Press handlers that get the pressed button's object.
template <class T, class Fn>
eng::ui_action with_button(T& target, scene_object& bt, Fn fn) {
    eng::object_ref self = bt.handle();
    return eng::make_action(target, [self, fn](T& t) {
        if (scene_object* o = self.get()) fn(t, *o);
    });
}


// ============================================================================
// [SECTION] scenery
// ============================================================================

scene_object& world_sprite(world& w, const char* name, const char* art, eng::vec3 at, int order,
                           scene_object* parent = nullptr) {
    scene_object& o = w.create(name, parent);
    o.set_position(at);
    o.add<eng::sprite_renderer>(eng::sprite_def{.image = w.res.sprite_at(art), .sorting_order = order});
    return o;
}

// The scenery rides on the star fields: each colour mode has its own pair
// of fields with its own pictures, and the menu shows one pair at a time.
// A nebula sways behind the middle (normal colours only), planets sit in
// the top corners, a planet's horizon rises into the bottom edge and an
// asteroid drifts across.
void add_scenery(world& w, scene_object& far, scene_object& near, bool classic) {
    auto art = [classic](const char* normal, const char* retro) { return classic ? retro : normal; };
    if (!classic) {
        scene_object& neb = world_sprite(w, "nebulosa", "menu_nebulosa", {0.5f, 0.4f, 0}, -30, &far);
        neb.add<fundomenu>().speedX = 0.1f;
    }
    world_sprite(w, "planeta", art("menu_planeta", "menu_planetab"), {8.7f, 4.3f, 0}, -20, &far);
    world_sprite(w, "lua", art("menu_lua", "menu_luab"), {5.9f, 2.75f, 0}, -19, &far);
    world_sprite(w, "planeta_anel", art("menu_planeta_anel", "menu_planeta_anelb"), {-8.1f, 3.0f, 0}, -20, &near);
    scene_object& h = world_sprite(w, "horizonte", art("menu_horizonte", "menu_horizonteb"), {0, -6.2f, 0}, -15, &near);
    h.add<fundomenu2>().speedY = 0.9f;
    scene_object& a = world_sprite(w, "asteroide", art("menu_asteroide", "menu_asteroideb"), {10.5f, -0.9f, 0}, -17,
                                   &near);
    a.add<movimentopagina>().speedX = -0.12f;
}

std::shared_ptr<eng::animator_controller> title_controller(world& w) {
    // "logo" and "logob" show the title in the normal or the classic look.
    auto c = std::make_shared<eng::animator_controller>();
    for (auto [state, art] : {std::pair{"logo", "menu_logo"}, std::pair{"logob", "menu_logob"}}) {
        eng::anim_clip clip;
        clip.name = state;
        clip.frames = {w.res.sprite_at(art)};
        clip.tracks.push_back({eng::anim_property::sprite_frame, {{0, 0}}});
        c->states.push_back(std::move(clip));
    }
    c->default_state = "logo";
    return c;
}

std::shared_ptr<eng::animator_controller> sparkle_controller() {
    // Hidden at rest; the trigger "logo" makes it twinkle once.
    auto c = std::make_shared<eng::animator_controller>();
    eng::anim_clip rest;
    rest.name = "escondido";
    rest.tracks.push_back({eng::anim_property::scale, {{0, 0}}});
    eng::anim_clip twinkle;
    twinkle.name = "brilho";
    twinkle.length = 0.6f;
    twinkle.next = "escondido";
    twinkle.tracks.push_back({eng::anim_property::scale, {{0, 0}, {0.2f, 1.4f}, {0.6f, 0}}});
    twinkle.tracks.push_back({eng::anim_property::rotation, {{0, 0}, {0.6f, 120}}});
    c->states.push_back(std::move(rest));
    c->states.push_back(std::move(twinkle));
    c->default_state = "escondido";
    c->triggers["logo"] = "brilho";
    return c;
}

void add_title(world& w) {
    // Drops in from above the screen and sways slowly.
    scene_object& t = world_sprite(w, "logo", "menu_logo", {-0.5f, 6.5f, 0}, 10);
    auto& f1 = t.add<fundomenu1>();
    f1.speedX = 0.1f;
    f1.speedY = -4;
    f1.limitey = 3.9f;
    t.add<eng::animator>().controller = title_controller(w);
    scene_object& s = w.create("brilho", &t);
    s.local_position = {6.3f, 0.5f, 0};
    s.add<eng::sprite_renderer>(eng::sprite_def{.image = w.res.sprite_at("menu_brilho"), .sorting_order = 11});
    s.add<particula_visual>();
    auto& anim = s.add<eng::animator>();
    anim.controller = sparkle_controller();
    t.add<logo>().animator = anim.self_ref<eng::animator>();
}

// ============================================================================
// [SECTION] interface
// ============================================================================

struct menu_parts {
    scene_object* canvas = nullptr;
    carregafases* carrega = nullptr;
    controlemenu* controle = nullptr;
    AppRating* rating = nullptr;
    sair_jogo* sair = nullptr;
    assistir_recorde* recorde = nullptr;
    ui_anim anim;
};

void add_corner_icons(world& w, menu_parts& m) {
    // In the classic mode each icon takes its classic form (icone_classico.hpp).
    auto corner = [&](const char* name, vec2 anchor, float x, const char* art, eng::ui_action action) -> eng::ui_image& {
        eng::ui_image& img = image(w, *m.canvas, name, {.anchor = anchor, .at = {x, -32}, .size = {44, 44}},
                                   {.image = w.res.sprite_at(art), .touches = true, .classic = classic_look::unchanged});
        clickable(img.object(), std::move(action));
        auto& look = img.object().add<icone_classico>();
        look.imagem = img.self_ref<eng::ui_image>();
        look.aceitar(img.image);
        return img;
    };
    eng::ui_image& mute = corner("bt_mutar", blocks::top_left, 32, "menu_som",
                                 eng::make_action(*m.carrega, [](carregafases& c) { c.mutar(); }));
    mute.object().get<icone_classico>()->aceitar(w.res.sprite_at("menu_mudo"));
    m.carrega->btmutar = mute.self_ref<eng::ui_image>();
    m.carrega->mute = w.res.sprite_at("menu_mudo");
    m.carrega->desmute = w.res.sprite_at("menu_som");
    corner("bt_opcoes", blocks::top_right, -32, "menu_opcoes",
           eng::make_action(*m.carrega, [](carregafases& c) { c.options(); }));
    // Beside the mute button: the best run again, when one is kept.
    eng::ui_image& watch = corner("bt_assistir", blocks::top_left, 84, "menu_assistir",
                                  eng::make_action(*m.recorde, [](assistir_recorde& a) { a.assistir(); }));
    m.recorde->bt_assistir = watch.object().handle();
    if (!sair_jogo::pode_sair(w)) return;  // a browser tab or a phone app does not quit itself
    corner("bt_sair", blocks::top_right, -84, "menu_sair", eng::make_action(*m.sair, [](sair_jogo& s) { s.abrir(); }));
}

void add_high_score(world& w, menu_parts& m) {
    m.controle->scoretxt = text(w, *m.canvas, "scoretxt", {.anchor = top, .at = {0, -86}, .size = {260, 16}},
                                {.text = "HIGHSCORE: 00000", .tint = blocks::ink_score})
                               .self_ref<eng::ui_text>();
    // Two stars pop in beside it whenever the menu opens.
    for (float x : {-124.0f, 124.0f}) {
        // The colour switch first, so that the pop-in's alpha goes over it.
        auto& im = image(w, *m.canvas, x < 0 ? "estrela_recorde1" : "estrela_recorde2",
                         {.anchor = top, .at = {x, -86}, .size = {18, 18}},
                         {.image = w.res.sprite_at("menu_estrela"), .tint = blocks::ink_score});
        im.object().add<estrela>().estrelaimg = im.self_ref<eng::ui_image>();
    }
}

// One button per row of the level table, named like the level's "faseN"
// key, in a row centred on the screen.
void add_level_button(world& w, menu_parts& m, const level_row& row) {
    const int n = row.fase;
    const std::string name(row.keys.fase.name);
    const float middle = static_cast<float>(level_count + 1) * 0.5f;
    const float x = (static_cast<float>(n) - middle) * 66;
    scene_object& b = element(w, *m.canvas, name, {.anchor = top, .at = {x, -144}, .size = {56, 56}});
    // The level's look and the classic palette are aparencia_fase's.
    auto& img = image(b, {.image = w.res.sprite_at(paths::fasecadeado), .touches = true, .classic = classic_look::unchanged});
    auto& bt = clickable(b, with_button(*m.carrega, b, [](carregafases& c, scene_object& o) { c.fases(o); }));
    b.add<eng::animator>().controller = m.anim;
    // Level state first, then the blink over it.
    auto& cf = b.add<controlefases>();
    auto& blink = b.add<piscarfase>();
    blink.btimg = img.self_ref<eng::ui_image>();
    blink.set_enabled(false);

    auto& txt = text(w, b, "txtfase", {.at = {1, 1}, .size = {56, 56}},
                     {.text = std::to_string(n), .scale = 3, .classic = classic_look::unchanged});
    eng::ui_image* stars[3];
    for (int i = 0; i < 3; ++i)
        stars[i] = &image(w, b, "estrela" + std::to_string(i + 1),
                          {.anchor = {0.5f, 0}, .at = {static_cast<float>(i - 1) * 19, -12}, .size = {18, 18}},
                          {.image = w.res.sprite_at("menu_estrela"), .tint = star_unlit, .classic = classic_look::unchanged});
    cf.fundobt = img.self_ref<eng::ui_image>();
    cf.estrela1 = stars[0]->self_ref<eng::ui_image>();
    cf.estrela2 = stars[1]->self_ref<eng::ui_image>();
    cf.estrela3 = stars[2]->self_ref<eng::ui_image>();
    cf.txtfase = txt.self_ref<eng::ui_text>();
    cf.bt = bt.self_ref<eng::button>();

    // Last on the button: the padlock and the classic palette over the rest.
    scene_object& lock = element(w, b, "cadeado", {.at = {0, 2}, .size = {20, 24}});
    image(lock, {.image = w.res.sprite_at("menu_cadeado"), .classic = classic_look::unchanged});
    auto& look = b.add<aparencia_fase>();
    look.nivel = cf.self_ref<controlefases>();
    look.cadeado = lock.handle();
}

// A big menu button that bounces when pressed; its press handlers are the caller's.
scene_object& menu_button(world& w, menu_parts& m, scene_object& parent, const std::string& name, vec2 at, bool wide,
                          std::string caption) {
    return blocks::button(w, parent, name,
                          {.anchor = top, .at = at, .wide = wide, .caption = std::move(caption), .bounce = m.anim});
}

void add_buttons(world& w, menu_parts& m) {
    const float y = -252;
    // One ship screen: every look, locked ones offering their video.
    scene_object& naves = menu_button(w, m, *m.canvas, "bt_naves", {-172, y}, false, "SHIPS");
    clickable(naves, with_button(*m.controle, naves, [](controlemenu& c, scene_object& o) { c.skins(o); }));
    scene_object& rank = menu_button(w, m, *m.canvas, "bt_ranking", {-50, y}, false, "RANKING");
    auto& rb = clickable(rank, with_button(*m.controle, rank, [](controlemenu& c, scene_object& o) { c.ranking(o); }));
    rb.on_click.push_back(eng::make_action(*m.carrega, [](carregafases& c) { c.ranking(); }));
    scene_object& modo = menu_button(w, m, *m.canvas, "bt_modo", {122, y}, true, "CLASSIC MODE: OFF");
    clickable(modo, with_button(*m.controle, modo, [](controlemenu& c, scene_object& o) { c.trocar_modo(o); }));
    m.controle->botao_modo_txt = modo.find_child("bt_modo_txt")->get_ref<eng::ui_text>();
}

void add_links(world& w, menu_parts& m) {
    struct link {
        const char* name;
        const char* text;
        eng::ui_action action;
    };
    std::vector<link> links = {
        {"bt_avaliar", "RATE US", eng::make_action(*m.rating, [](AppRating& a) { a.RateAndReview(); })},
        {"bt_loja", "STORE", eng::make_action(*m.carrega, [](carregafases& c) { c.rate(); })},
        {"bt_novo", "MORE GAMES", eng::make_action(*m.controle, [](controlemenu& c) { c.novo(); })},
        {"bt_politica", "PRIVACY", eng::make_action(*m.carrega, [](carregafases& c) { c.politica(); })},
        {"bt_termos", "TERMS", eng::make_action(*m.carrega, [](carregafases& c) { c.termos(); })},
    };
    const float gap = 26, char_w = 12;
    std::vector<float> widths;
    float total = 0;
    for (const link& l : links) {
        widths.push_back(static_cast<float>(std::string(l.text).size()) * char_w + 12);
        total += widths.back();
    }
    total += gap * static_cast<float>(links.size() - 1) + 22;  // the rating star
    float x = -total * 0.5f + 22;
    for (std::size_t i = 0; i < links.size(); ++i) {
        float wdt = widths[i];
        scene_object& o = element(w, *m.canvas, links[i].name, {.anchor = top, .at = {x + wdt * 0.5f, -302}, .size = {wdt, 36}});
        clickable(o, links[i].action);
        text(o, {.text = links[i].text, .tint = blocks::ink_dim});
        if (i == 0) {
            // A blinking star draws the eye to the rating.
            auto& im = image(w, o, "estrela_avaliar", {.anchor = blocks::left, .at = {-12, 0}, .size = {18, 18}},
                             {.image = w.res.sprite_at("menu_estrela"), .classic = classic_look::unchanged});
            im.object().add<piscarextra>().btimg = im.self_ref<eng::ui_image>();
            im.object().add<preto_classico>().imagem = im.self_ref<eng::ui_image>();  // the blink, in black
        }
        x += wdt + gap;
    }
}

void add_interface(world& w, menu_parts& m) {
    add_corner_icons(w, m);
    add_high_score(w, m);
    for (int n = 1; n <= level_count; ++n) add_level_button(w, m, *level_of(n));
    eng::ui_text& dica = text(w, *m.canvas, "dica", {.anchor = top, .at = {0, -208}, .size = {400, 16}},
                              {.text = "TOUCH A LEVEL TO LAUNCH", .tint = blocks::ink_caption});
    dica.object().add<piscatexto>().texto = dica.self_ref<eng::ui_text>();
    add_buttons(w, m);
    add_links(w, m);
}

// ============================================================================
// [SECTION] panels
// ============================================================================

// The standard pop-up states, with the pop-up's alpha following its size:
// a text keeps the size of its letters when its box shrinks, so a closed
// pop-up must also be transparent.
ui_anim popup_controller() {
    auto c = std::make_shared<eng::animator_controller>(*eng::ui_controller("hidden"));
    for (eng::anim_clip& clip : c->states) {
        std::vector<eng::keyframe> keys;
        if (clip.name == "hidden") keys = {{0, 0}};
        else if (clip.name == "scale_aparecer") keys = {{0, 1}};
        else if (clip.name == "scale_sair") keys = {{0, 1}, {clip.length, 0}};
        if (!keys.empty()) clip.tracks.push_back({eng::anim_property::alpha, std::move(keys)});
    }
    return c;
}

// A full-screen panel: a dimmed backdrop that takes every touch, a framed
// box with its title, and a close button named close_name (its press
// handler is the caller's).
struct panel_parts {
    scene_object* root;
    scene_object* close;
};

panel_parts panel(world& w, menu_parts& m, const char* name, const char* title, const char* close_name) {
    scene_object& root = element(w, *m.canvas, name, {.size = {640, 360}});
    root.add<eng::canvas_group>();
    blocks::backdrop(w, root, std::string(name) + "_fundo");
    scene_object& box = blocks::panel(w, root, std::string(name) + "_painel", {.at = {0, -6}, .size = {420, 264}}, false);
    text(w, box, std::string(name) + "_titulo", {.anchor = top, .at = {0, -21}, .size = {340, 16}}, {.text = title});
    scene_object& x = element(w, box, close_name, {.anchor = blocks::top_right, .at = {-24, -21}, .size = {32, 32}});
    image(x, {.image = w.res.sprite_at("menu_fechar"), .touches = true});
    return {&root, &x};
}

// Asks before the program quits: the pop-ups' frame, a line and two buttons.
void add_quit_popup(world& w, menu_parts& m, const ui_anim& hidden) {
    panel_parts pp = panel(w, m, "pop_sair", "QUIT THE GAME?", "bt_fechar_sair");
    pp.root->get<eng::canvas_group>()->pointer_input = false;
    pp.root->add<eng::animator>().controller = hidden;
    scene_object& box = *pp.root->find_child("pop_sair_painel");
    text(w, box, "pop_sair_txt", {.anchor = top, .at = {0, -96}, .size = {380, 16}},
         {.text = "YOUR PROGRESS IS SAVED.", .tint = blocks::ink_caption});
    scene_object& yes = menu_button(w, m, box, "bt_sair_sim", {-80, -168}, false, "QUIT");
    clickable(yes, eng::make_action(*m.sair, [](sair_jogo& s) { s.sair(); }));
    scene_object& no = menu_button(w, m, box, "bt_sair_nao", {80, -168}, false, "STAY");
    clickable(no, eng::make_action(*m.sair, [](sair_jogo& s) { s.fechar(); }));
    clickable(*pp.close, eng::make_action(*m.sair, [](sair_jogo& s) { s.fechar(); }));
    m.sair->pop_sair = pp.root->handle();
}

void add_panels(world& w, menu_parts& m) {
    panel_parts op = panel(w, m, "opcoes", "OPTIONS", "bt_voltarop");
    clickable(*op.close, eng::make_action(*m.carrega, [](carregafases& c) { c.voltarop(); }));
    m.carrega->opcoes = op.root->handle();
    op.root->set_active(false);

    // The pop-ups stay active, shrunk to nothing and deaf to touches, until
    // the menu plays "scale_aparecer" on them.
    ui_anim hidden = popup_controller();
    const struct {
        const char* name;
        const char* title;
        const char* close;
        eng::object_ref controlemenu::*field;
    } pops[] = {
        {"pop_nick", "CHOOSE A NICKNAME", "bt_fechar_nick", &controlemenu::pop_nick},
        {"pop_ranking", "RANKING", "bt_fechar_ranking", &controlemenu::pop_ranking},
        {"pop_nave", "CHOOSE YOUR SHIP", "bt_fechar_nave", &controlemenu::pop_nave},
    };
    for (const auto& p : pops) {
        panel_parts pp = panel(w, m, p.name, p.title, p.close);
        pp.root->get<eng::canvas_group>()->pointer_input = false;
        pp.root->add<eng::animator>().controller = hidden;
        pp.root->add<eng::audio_source>();
        auto& f = pp.root->add<fechar_popup>();
        clickable(*pp.close, eng::make_action(f, [](fechar_popup& fp) { fp.fechar(); }));
        (m.controle->*p.field) = pp.root->handle();
    }
    if (sair_jogo::pode_sair(w)) add_quit_popup(w, m, hidden);
}

// The back key closes these, the topmost first (they draw in this order).
void add_back_key(world& w, menu_parts& m) {
    auto& back = m.sair->object().add<menu_back_key>();
    const struct {
        const char* panel;
        const char* close;
    } closes[] = {{"opcoes", "bt_voltarop"},
                  {"pop_nick", "bt_fechar_nick"},
                  {"pop_ranking", "bt_fechar_ranking"},
                  {"pop_nave", "bt_fechar_nave"},
                  {"pop_sair", "bt_fechar_sair"}};
    for (const auto& c : closes) {
        scene_object* p = m.canvas->find_child(c.panel);
        if (!p) continue;  // no quit pop-up where the program cannot quit
        scene_object* box = p->find_child(std::string(c.panel) + "_painel");
        scene_object* x = box ? box->find_child(c.close) : nullptr;
        if (!x) {
            w.log.write(std::string("menu: \"") + c.panel + "\" has no \"" + c.close + "\"");
            continue;
        }
        back.panels.push_back({p->handle(), x->handle()});
    }
    back.canvas = m.canvas->handle();
    back.quit = m.sair->self_ref<sair_jogo>();
}

void add_transition(world& w, carregafases& c) {
    // Black over everything; it fades away as the menu opens and comes back
    // before a level starts. It never takes a touch.
    scene_object& layer = w.create("Transicao");
    layer.add<eng::canvas>().sorting_order = 100;
    scene_object& t = element(w, layer, "transicao", {.size = {640, 360}, .stretch = true});
    image(t, {.tint = eng::colors::black, .classic = classic_look::unchanged});
    t.add<eng::canvas_group>().pointer_input = false;
    auto& a = t.add<eng::animator>();
    a.controller = eng::ui_controller("fade_out");
    t.add<fade>();
    c.transicao = a.self_ref<eng::animator>();
}

} // namespace

// ============================================================================
// [SECTION] the scene
// ============================================================================

eng::scene_object& add_star_field(eng::world& w, const char* name, bool far, bool classic) {
    scene_object& o = w.create(name);
    o.local_position = {10, 0, 0};
    auto& ps = o.add<eng::particle_system>();
    eng::emitter_def& d = ps.def;
    d.loop = true;
    d.duration = 5;
    // Black dots on the green read as dirt when dense: the classic field is sparser.
    d.rate = (far ? 9.0f : 4.0f) * (classic ? 0.45f : 1.0f);
    d.lifetime = far ? 40 : 16;
    d.speed_min = far ? 0.45f : 1.1f;
    d.speed_max = far ? 0.6f : 1.6f;
    d.direction = 180;
    d.spread = 0;
    d.size_start = d.size_end = far ? 0.04f : 0.07f;
    d.start_color = far ? color{0.6f, 0.7f, 1, 0.7f} : color{1, 1, 1, 0.95f};
    d.end_color = far ? color{0.6f, 0.7f, 1, 0.5f} : color{0.8f, 0.9f, 1, 0.7f};
    d.area = {0.2f, 10.5f};
    d.prewarm = far ? 40 : 16;
    d.max_particles = 400;
    if (classic) ps.start_color = eng::colors::black;
    o.add<particula_visual>();
    return o;
}

void build_menu_scene(eng::world& w) {
    eng::scene_object& cam = blocks::main_camera(w);
    cam.add<scr>();

    w.create("ads").add<ads>();
    blocks::music(w, paths::musica_menu);

    // The menu's behaviours, on one object with the clicks' sound.
    eng::scene_object& ctl = w.create("controle");
    ctl.add<eng::audio_source>();
    menu_parts m;
    m.carrega = &ctl.add<carregafases>();
    m.controle = &ctl.add<controlemenu>();
    m.rating = &ctl.add<AppRating>();
    m.sair = &ctl.add<sair_jogo>();
    m.recorde = &ctl.add<assistir_recorde>();
    m.anim = eng::ui_controller();

    for (bool classic : {false, true}) {
        scene_object& far = add_star_field(w, classic ? "particula_fase1b" : "particula_fase1", true, classic);
        scene_object& near = add_star_field(w, classic ? "particula_fase1_2b" : "particula_fase1_2", false, classic);
        add_scenery(w, far, near, classic);
        (classic ? m.controle->particula_fase1b : m.controle->particula_fase1) = far.handle();
        (classic ? m.controle->particula_fase1_2b : m.controle->particula_fase1_2) = near.handle();
    }
    add_title(w);

    eng::scene_object& canvas = w.create(names::canvas);
    canvas.add<eng::canvas>();
    m.canvas = &canvas;
    add_interface(w, m);
    add_panels(w, m);
    add_back_key(w, m);
    add_transition(w, *m.carrega);
    fill_menu_panels(w);
}
