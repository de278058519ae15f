// The contents of the menu's panels and pop-ups, in canvas units (640x360
// pixels, y up), placed in each panel's framed box (420x264, its centre
// the origin; the title band takes the top 42).
//
// [SECTION] building blocks   [SECTION] options   [SECTION] ship screen
// [SECTION] leaderboard and nickname
// [SECTION] the whole menu
#include "scenes/menu_panels.hpp"

#include "game/core/object_names.hpp"
#include "game/core/resource_paths.hpp"
#include "game/core/run_state.hpp"
#include "game/level/levels.hpp"
#include "scenes/options_pages.hpp"
#include "scenes/scene_blocks.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/effects/icone_classico.hpp"
#include "game/effects/particula_visual.hpp"
#include "game/frontend/controlemenu.hpp"
#include "game/options/MusicPlayer.hpp"
#include "game/options/bt_controles.hpp"
#include "game/options/musicafundo.hpp"
#include "game/options/opcoessom.hpp"
#include "game/options/vibrate.hpp"
#include "game/services/raking_nuvem.hpp"
#include "game/services/tela_nick.hpp"
#include "game/skins/btskins.hpp"
#include "game/skins/pop_naves.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/standard_clips.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_action.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

using eng::color;
using eng::scene_object;
using eng::vec2;
using eng::world;

// ============================================================================
// [SECTION] building blocks
// ============================================================================

using blocks::classic_look;
using blocks::clickable;
using blocks::element;
using blocks::image;
using blocks::ink_caption;
using blocks::ink_dim;

constexpr color ink_choice{1, 0.84f, 0.3f, 1};   // outline of the chosen button
constexpr color ink_warning{1, 0.45f, 0.35f, 1};

// A one-line text of the panels, as large as the HUD's: `x` is where a
// left-aligned text starts and a right-aligned one ends; centred texts sit
// on `x`.
eng::ui_text& label(world& w, scene_object& parent, std::string name, float x, float y, float width,
                    blocks::text_def look) {
    const eng::text_align a = look.align;
    const float cx = a == eng::text_align::left ? x + width / 2 : a == eng::text_align::right ? x - width / 2 : x;
    const float height = static_cast<float>(9 * look.scale + 2);
    return blocks::text(w, parent, std::move(name), {.at = {cx, y}, .size = {width, height}}, std::move(look));
}

// The framed box of a panel the menu made ("opcoes" -> "opcoes_painel").
scene_object* box_of(scene_object& panel) {
    scene_object* box = panel.find_child(panel.name + "_painel");
    if (!box) panel.w().log.write("menu panels: \"" + panel.name + "\" has no box to fill");
    return box;
}

// The close button the menu put in a pop-up's box, bound anew to `action`.
void rebind_close(scene_object& box, eng::ui_action action) {
    for (int i = 0; i < box.child_count(); ++i) {
        scene_object* c = box.child(i);
        if (auto* b = c ? c->get<eng::button>() : nullptr) {
            b->on_click.clear();
            b->on_click.push_back(std::move(action));
            return;
        }
    }
}

eng::ref<eng::animator> animator_of(scene_object& o) {
    eng::ref<eng::animator> r = o.get_ref<eng::animator>();
    if (!r) r = o.add<eng::animator>().self_ref<eng::animator>();
    return r;
}

// ============================================================================
// [SECTION] options
// ============================================================================

constexpr float row_caption_x = -180;  // left edge of the row captions
constexpr float minus_x = 70, value_x = 118, plus_x = 166;

using press_fn = void (opcoessom::*)();

void volume_row(world& w, scene_object& box, opcoessom& op, const char* key, const char* caption, float y,
                press_fn less, press_fn more, eng::ref<eng::ui_text> opcoessom::*caption_field) {
    label(w, box, std::string("txt_") + key, row_caption_x, y, 200,
          {.text = caption, .tint = ink_caption, .align = eng::text_align::left});
    auto step = [&](std::string name, float x, const char* art, eng::ui_action action) {
        eng::ui_image& b = image(w, box, std::move(name), {.at = {x, y}, .size = {32, 32}},
                                 {.image = w.res.sprite_at(art), .touches = true});
        clickable(b.object(), std::move(action));
    };
    step(std::string("bt_menos_") + key, minus_x, "painel_menos", eng::make_action(op, [less](opcoessom& o) { (o.*less)(); }));
    op.*caption_field = label(w, box, std::string("valor_") + key, value_x, y, 48, {}).self_ref<eng::ui_text>();
    step(std::string("bt_mais_") + key, plus_x, "painel_mais", eng::make_action(op, [more](opcoessom& o) { (o.*more)(); }));
}

void scheme_buttons(world& w, scene_object& box, float y) {
    label(w, box, "txt_controles", row_caption_x, y + 34, 200,
          {.text = "CONTROLS", .tint = ink_caption, .align = eng::text_align::left});
    const struct {
        const char* name;
        const char* caption;
        float x;
    } schemes[] = {{"touch", "TOUCH", -126}, {"joystick", "STICK", 0}, {"setas", "ARROWS", 126}};
    for (const auto& s : schemes) {
        scene_object& b = blocks::button(w, box, s.name, {.at = {s.x, y}, .caption = s.caption});
        auto& ol = b.add<eng::outline>();
        ol.tint = ink_choice;
        ol.thickness = 2;
        ol.set_enabled(false);
        b.add<bt_controles>();  // registers its own press handler
    }
}

// ============================================================================
// [SECTION] ship screen
// ============================================================================

constexpr float ship_button = 84;  // the level button's face at three times size
constexpr vec2 ship_picture{64, 40};

scene_object& ship_button_at(world& w, const std::string& name, scene_object& box, vec2 pos, color face) {
    scene_object& b = element(w, box, name, {.at = pos, .size = {ship_button, ship_button}});
    image(b, {.image = w.res.sprite_at(paths::fundobtfase),
              .tint = face,
              .touches = true,
              .classic = classic_look::swapped,
              .classic_image = w.res.sprite_at("painel_moldura")});
    b.add<eng::button>();
    return b;
}

const eng::sprite* ship_look(world& w, int i) {
    const eng::sprite_set* naves = w.res.sprite_set_at(paths::naves);
    if (!naves || i < 0 || i >= static_cast<int>(naves->sprites.size())) return nullptr;
    return naves->sprites[static_cast<std::size_t>(i)];
}

// ============================================================================
// [SECTION] leaderboard and nickname
// ============================================================================

// The leaderboard's box is wider and taller than the other panels' (624 x
// 354, "menu_painel_largo" at three times size; the title band the top 42):
// under the title the tabs, then the player's line, then the rows. A row
// is a fingertip tall (its watch button takes a whole one), so five show
// at a time and the arrows page through the rest.
constexpr int ranking_rows = 15;  // the top ten, or five above and five below the player
constexpr vec2 ranking_box{624, 354};
constexpr float tabs_y = 110, me_y = 64, row_top = 17, row_step = 42;
constexpr float row_left = -300, row_right = 256;  // right of the rows: the page arrows
constexpr float watch_x = 190;  // a row's watch button
constexpr float copy_x = 232;   // its copy-link button
constexpr float pages_x = 280;

// A small picture in a fingertip-sized touch area of its own, with its
// classic form (icone_classico), bound to `action`.
scene_object& step_button(world& w, scene_object& parent, std::string name, vec2 at, const char* art, vec2 art_size,
                          eng::ui_action action) {
    scene_object& b = element(w, parent, std::move(name), {.at = at, .size = {eng::finger_size, row_step}});
    image(b, {.tint = eng::colors::clear, .touches = true, .classic = classic_look::unchanged});
    clickable(b, std::move(action));
    eng::ui_image& pic = image(w, b, "icone", {.size = art_size},
                               {.image = w.res.sprite_at(art), .classic = classic_look::unchanged});
    auto& look = pic.object().add<icone_classico>();
    look.imagem = pic.self_ref<eng::ui_image>();
    look.aceitar(pic.image);
    return b;
}

int levels_in_table() {
    int n = 0;
    while (level_of(n + 1)) ++n;
    return n;
}

} // namespace

void fill_opcoes(eng::world& w, eng::scene_object& panel) {
    scene_object* box = box_of(panel);
    if (!box) return;
    // Not on the panel: it must start with the menu to write the first-run volumes.
    scene_object& o = w.create("opcoessom");
    auto& preview = o.add<eng::audio_source>();
    preview.clip = w.res.clip_at("tiro");
    auto& op = o.add<opcoessom>();
    op.somtiro = preview.self_ref<eng::audio_source>();
    // The music that plays: the keeper from an earlier menu, else this menu's own.
    if (MusicPlayer* kept = run_of(w).music) op.somfundo = kept->object().get_ref<eng::audio_source>();
    else if (scene_object* m = w.find("musica")) op.somfundo = m->get_ref<eng::audio_source>();

    // The first page, over the whole box: its rows keep the box's units.
    scene_object& page1 = element(w, *box, "opcoes_pagina1", {.size = {420, 264}});
    // Rows a finger apart, so each step takes a whole fingertip (ui_system.hpp).
    volume_row(w, page1, op, "tiro", "EFFECTS", 70, &opcoessom::diminuirtiro, &opcoessom::aumentartiro,
               &opcoessom::txttiro);
    volume_row(w, page1, op, "fundo", "MUSIC", 28, &opcoessom::diminuirfundo, &opcoessom::aumentarfundo,
               &opcoessom::txtfundo);

    label(w, page1, "txt_vibrar", row_caption_x, -14, 200,
          {.text = "VIBRATION", .tint = ink_caption, .align = eng::text_align::left});
    scene_object& sw = element(w, page1, "vibrar", {.at = {value_x, -14}, .size = {26, 26}});
    sw.add<eng::toggle>().is_on = true;
    sw.add<vibrate>();

    scheme_buttons(w, page1, -90);
    fill_options_pages(w, panel, *box, page1);
}

void fill_pop_nave(eng::world& w, eng::scene_object& panel) {
    scene_object* box = box_of(panel);
    if (!box) return;
    auto& pn = panel.add<pop_naves>();
    pn.pop_up = animator_of(panel);
    rebind_close(*box, eng::make_action(pn, [](pop_naves& p) { p.fechar(); }));
    // Every look, in skin order: four on the top row, three centred below.
    // Each is a btskins button: free ones choose at once, locked ones offer
    // the video; the one in use wears the outline and bounces.
    constexpr int looks = 7;
    auto anim = eng::ui_controller();
    for (int n = 0; n < looks; ++n) {
        int row = n < 4 ? 0 : 1;
        int in_row = row == 0 ? 4 : looks - 4;
        int col = row == 0 ? n : n - 4;
        vec2 at{(static_cast<float>(col) - static_cast<float>(in_row - 1) / 2) * 94, row == 0 ? 34.0f : -62.0f};
        const bool free_look = n <= 1;
        scene_object& b = ship_button_at(w, "skin" + std::to_string(n), *box, at,
                                         free_look ? btskins::cor_destravada : btskins::cor_travada);
        auto& ol = b.add<eng::outline>();
        ol.tint = ink_choice;
        ol.thickness = 3;
        ol.set_enabled(false);
        auto& a = b.add<eng::animator>();
        a.controller = anim;
        pn.botoes.push_back(a.self_ref<eng::animator>());
        auto& bs = b.add<btskins>();  // registers its own press handler

        scene_object& nave = element(w, b, "nave", {.size = ship_picture});
        image(nave, {.image = ship_look(w, n)});
        bs.nave = nave.handle();
        if (free_look) continue;
        // Locked: the ship's dark shape under the video icon.
        scene_object& icon = element(w, b, "iconreward", {.size = {ship_button, ship_button}});
        image(w, icon, "silhueta", {.size = ship_picture},
              {.image = ship_look(w, n), .tint = {0.22f, 0.24f, 0.32f, 1}, .solid = true, .classic = classic_look::hidden});
        image(w, icon, "video", {.size = {32, 30}}, {.image = w.res.sprite_at("ship_icone_video")});
        bs.iconreward = icon.handle();
        nave.set_active(false);
    }
    label(w, *box, "naves_dica", 0, -116, 380, {.text = "WATCH A VIDEO TO UNLOCK A SHIP", .tint = ink_dim});
}

void fill_pop_ranking(eng::world& w, eng::scene_object& panel) {
    scene_object* box = box_of(panel);
    if (!box) return;
    auto& rk = panel.add<raking_nuvem>();
    rk.pop_up = animator_of(panel);
    rk.fases = levels_in_table();
    rebind_close(*box, eng::make_action(rk, [](raking_nuvem& r) { r.voltar(); }));
    if (auto* r = box->get<eng::ui_rect>()) r->size = ranking_box;
    box->local_position.y = 0;
    if (auto* im = box->get<eng::ui_image>()) im->image = w.res.sprite_at("menu_painel_largo");
    if (auto* pv = box->get<particula_visual>()) {
        pv->sprite_original = w.res.sprite_at("menu_painel_largo");
        pv->novo_sprite = w.res.sprite_at("menu_painel_largob");
    }
    const float half = ranking_box.y / 2;
    constexpr eng::text_align left = eng::text_align::left, right = eng::text_align::right;

    // The boards: three tabs, then the level picker round the level tab.
    const struct {
        const char* name;
        const char* caption;
        float x;
    } tabs[] = {{"aba_sempre", "ALL TIME", -244}, {"aba_semana", "THIS WEEK", -128}, {"aba_hoje", "TODAY", -12},
                {"aba_fase", "LEVEL 1", 164}};
    for (int i = 0; i < 4; ++i) {
        scene_object& t = blocks::button(w, *box, tabs[i].name,
                                         {.at = {tabs[i].x, tabs_y}, .caption = tabs[i].caption,
                                          .action = eng::make_action(rk, [i](raking_nuvem& r) { r.escolher_aba(i); })});
        auto& ol = t.add<eng::outline>();
        ol.thickness = 2;
        ol.set_enabled(i == 0);
        rk.abas.push_back(t.handle());
    }
    rk.nome_fase = box->find_child("aba_fase")->find_child("aba_fase_txt")->get_ref<eng::ui_text>();
    rk.bt_fase_menos = step_button(w, *box, "bt_fase_menos", {80, tabs_y}, "painel_seta_esq", {32, 32},
                                   eng::make_action(rk, [](raking_nuvem& r) { r.mudar_fase(-1); }))
                           .handle();
    rk.bt_fase_mais = step_button(w, *box, "bt_fase_mais", {248, tabs_y}, "painel_seta_dir", {32, 32},
                                  eng::make_action(rk, [](raking_nuvem& r) { r.mudar_fase(1); }))
                          .handle();

    // The player: nickname, best score, rank on the board shown.
    rk.nomeatual = label(w, *box, "nomeatual", -296, me_y, 150, {.align = left, .ellipsis = true}).self_ref<eng::ui_text>();
    label(w, *box, "txt_melhor", -136, me_y, 48, {.text = "BEST", .tint = ink_caption, .align = left});
    rk.melhor_ponto = label(w, *box, "melhor_ponto", -82, me_y, 96, {.text = "00000", .tint = blocks::ink_score, .align = left})
                          .self_ref<eng::ui_text>();
    label(w, *box, "txt_posicao", 22, me_y, 48, {.text = "RANK", .tint = ink_caption, .align = left});
    rk.posicaoatual =
        label(w, *box, "posicaoatual", 76, me_y, 146, {.text = "-", .align = left, .ellipsis = true}).self_ref<eng::ui_text>();
    scene_object& around = blocks::button(w, *box, "bt_ao_redor",
                                          {.at = {245, me_y}, .caption = "AROUND ME",
                                           .action = eng::make_action(rk, [](raking_nuvem& r) { r.alternar_ao_redor(); })});
    rk.txt_ao_redor = around.find_child("bt_ao_redor_txt")->get_ref<eng::ui_text>();
    rk.bt_ao_redor = around.handle();
    around.set_active(false);
    image(w, *box, "divisoria", {.at = {0, me_y - 24}, .size = {600, 1}}, {.tint = ink_dim});

    const float rows_x = (row_left + row_right) / 2;
    for (int i = 0; i < ranking_rows; ++i) {
        float y = row_top - row_step * static_cast<float>(i % raking_nuvem::por_pagina);
        std::string n = std::to_string(i + 1);
        scene_object& row = element(w, *box, "linha" + n, {.at = {rows_x, y}, .size = {row_right - row_left, row_step}});
        rk.linhas.push_back(row.handle());
        auto x = [&](float box_x) { return box_x - rows_x; };  // the row's own units
        // The player's own entry wears a band (the classic mode shows its name alone).
        eng::ui_image& band = image(w, row, "destaque" + n, {.size = {row_right - row_left, row_step - 4}},
                                    {.tint = {0.31f, 0.56f, 1, 0.22f}, .classic = classic_look::hidden});
        band.object().set_active(false);
        rk.destaques.push_back(band.object().handle());
        rk.lugares.push_back(label(w, row, "lugar" + n, x(-226), 0, 72, {.text = n, .tint = ink_caption, .align = right})
                                 .self_ref<eng::ui_text>());
        rk.nomes.push_back(
            label(w, row, "nome" + n, x(-216), 0, 204, {.text = "-", .align = left, .ellipsis = true}).self_ref<eng::ui_text>());
        rk.tempos.push_back(label(w, row, "tempo" + n, x(64), 0, 72, {.tint = ink_dim, .align = right}).self_ref<eng::ui_text>());
        rk.pontos.push_back(label(w, row, "pontos" + n, x(166), 0, 98,
                                  {.text = "-----", .tint = blocks::ink_score, .align = right})
                                .self_ref<eng::ui_text>());
        // Watches the entry's run, where the board keeps runs.
        scene_object& watch = step_button(w, row, "assistir" + n, {x(watch_x), 0}, "ranking_assistir", {24, 24},
                                          eng::make_action(rk, [i](raking_nuvem& r) { r.assistir_linha(i); }));
        watch.set_active(false);
        rk.assistir.push_back(watch.handle());
        // Copies the link that plays the same run in a browser.
        scene_object& link = step_button(w, row, "copiar" + n, {x(copy_x), 0}, "ranking_copiar", {24, 24},
                                         eng::make_action(rk, [i](raking_nuvem& r) { r.copiar_link(i); }));
        link.set_active(false);
        rk.copiar.push_back(link.handle());
        row.set_active(i < raking_nuvem::por_pagina);
    }
    // The pages: up, which of how many, down.
    const float list_mid = row_top - row_step * 2;
    rk.bt_subir = step_button(w, *box, "bt_pagina_cima", {pages_x, row_top}, "painel_seta_cima", {32, 32},
                              eng::make_action(rk, [](raking_nuvem& r) { r.virar_pagina(-1); }))
                      .handle();
    rk.bt_descer = step_button(w, *box, "bt_pagina_baixo", {pages_x, row_top - row_step * 4}, "painel_seta_baixo", {32, 32},
                               eng::make_action(rk, [](raking_nuvem& r) { r.virar_pagina(1); }))
                       .handle();
    rk.bt_subir.get()->set_active(false);
    rk.bt_descer.get()->set_active(false);
    rk.txt_pagina = label(w, *box, "txt_pagina", pages_x, list_mid, 44, {.tint = ink_dim}).self_ref<eng::ui_text>();
    // What the list area says while no row shows an entry.
    eng::ui_text& state = label(w, *box, "estado", rows_x, list_mid, 520, {.tint = ink_dim});
    rk.estado = state.self_ref<eng::ui_text>();
    state.object().set_active(false);

    // In the title band, left of the title.
    eng::ui_text& wait = label(w, *box, "loading", -200, half - 21, 120, {.text = "LOADING...", .tint = ink_dim});
    rk.loading = wait.object().handle();
    wait.object().set_active(false);
    // Between the title and the close button: signal bars struck through
    // and the word, while the server cannot be reached.
    scene_object& off = element(w, *box, "offline", {.at = {196, half - 21}, .size = {112, 24}});
    image(w, off, "offline_icone", {.at = {-44, 0}, .size = {24, 24}}, {.image = w.res.sprite_at("menu_offline")});
    label(w, off, "offline_txt", -28, 0, 84, {.text = "OFFLINE", .tint = ink_warning, .align = left});
    rk.offline = off.handle();
    off.set_active(false);
}

void fill_pop_nick(eng::world& w, eng::scene_object& panel, eng::scene_object& pop_ranking) {
    scene_object* box = box_of(panel);
    if (!box) return;
    auto& tn = panel.add<tela_nick>();
    tn.pop_up = animator_of(panel);
    tn.pop_ranking = animator_of(pop_ranking);
    rebind_close(*box, eng::make_action(tn, [](tela_nick& t) { t.fechar(); }));

    label(w, *box, "nick_dica", 0, 62, 380, {.text = "YOUR NAME ON THE RANKING", .tint = ink_dim});
    scene_object& field = element(w, *box, "nome", {.at = {0, 20}, .size = {300, 36}});
    auto& f = field.add<eng::input_field>();
    f.placeholder = "YOUR NICKNAME";
    f.char_limit = 16;
    tn.nome = f.self_ref<eng::input_field>();

    scene_object& ok = blocks::button(w, *box, "bt_confirmar", {.at = {0, -60}, .wide = true, .caption = "CONFIRM"});
    auto& b = clickable(ok, eng::make_action(tn, [](tela_nick& t) { t.confirmar(); }));
    b.on_refused.push_back(eng::make_action(tn, [](tela_nick& t) { t.avisar(); }));
    b.interactable = false;
    tn.bt_confirmar = b.self_ref<eng::button>();
    eng::ui_text& why = label(w, *box, "aviso_nick", 0, -17, 380, {.text = "TYPE A NICKNAME FIRST", .tint = ink_warning});
    tn.aviso = why.object().handle();
    why.object().set_active(false);
}

void add_music_keeper(eng::scene_object& music) {
    music.add<MusicPlayer>();
    music.add<musicafundo>();
}

// ============================================================================
// [SECTION] the whole menu
// ============================================================================

void fill_menu_panels(eng::world& w) {
    // This menu's own music: a "musica" kept from an earlier menu has its keeper already.
    scene_object* music = nullptr;
    w.for_each_object([&](scene_object& o) {
        if (o.name == "musica" && !o.get<MusicPlayer>()) music = &o;
    });
    if (music) add_music_keeper(*music);
    else w.log.write("menu panels: no \"musica\" to keep playing");
    scene_object* canvas = w.find(names::canvas);
    if (!canvas) {
        w.log.write("menu panels: no \"Canvas\"; the panels stay empty");
        return;
    }
    // Closed panels are inactive, so they are looked up under the canvas.
    auto panel = [&](const char* name) {
        scene_object* p = canvas->find_child(name);
        if (!p) w.log.write(std::string("menu panels: no panel \"") + name + "\"");
        return p;
    };
    if (scene_object* p = panel("opcoes")) fill_opcoes(w, *p);
    if (scene_object* p = panel("pop_nave")) fill_pop_nave(w, *p);
    scene_object* ranking = panel("pop_ranking");
    if (ranking) fill_pop_ranking(w, *ranking);
    if (scene_object* p = panel("pop_nick"); p && ranking) fill_pop_nick(w, *p, *ranking);
    // Larger text, where the player asks for it: the leaderboard's rows stand too close for it.
    for (int i = 0; i < canvas->child_count(); ++i)
        if (scene_object* c = canvas->child(i); c && c != ranking) let_texts_grow(*c);
}
