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
#include "scenes/hud_ui.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
#include "platform/ui/ui_text.hpp"

namespace {

using eng::color;
using eng::scene_object;
using eng::vec2;
using eng::world;

// ============================================================================
// [SECTION] building blocks
// ============================================================================

constexpr vec2 middle{0.5f, 0.5f};

constexpr color ink_caption{0.61f, 0.82f, 1, 1};
constexpr color ink_score{1, 0.82f, 0.25f, 1};
constexpr color ink_dim{0.72f, 0.76f, 0.86f, 1};
constexpr color ink_choice{1, 0.84f, 0.3f, 1};   // outline of the chosen button
constexpr color ink_warning{1, 0.45f, 0.35f, 1};

scene_object& element(world& w, const std::string& name, scene_object& parent, vec2 pos, vec2 size) {
    return hud_ui::elemento(w, name, parent, middle, pos, size);
}

// A text that turns black in the classic colour mode. `left` is where a
// left-aligned text starts; centred texts sit on `x`.
eng::ui_text& label(world& w, const std::string& name, scene_object& parent, float x, float y, float width,
                    const std::string& text, int scale, color tint, eng::text_align align = eng::text_align::center) {
    float cx = align == eng::text_align::left ? x + width / 2 : align == eng::text_align::right ? x - width / 2 : x;
    scene_object& o = element(w, name, parent, {cx, y}, {width, static_cast<float>(9 * scale + 2)});
    auto& t = o.add<eng::ui_text>();
    t.text = text;
    t.scale = scale;
    t.tint = tint;
    t.align = align;
    o.add<particula_visual>();
    return t;
}

using hud_ui::imagem;

// A picture that swaps to its classic-mode art (or goes black with it).
void classic_look(scene_object& o, const eng::sprite* classic) {
    auto& pv = o.add<particula_visual>();
    if (!classic) return;
    pv.trocar_sprite = true;
    pv.novo_sprite = classic;
}

eng::button& clickable(scene_object& o, eng::ui_action action) {
    auto& b = o.add<eng::button>();
    b.on_click.push_back(std::move(action));
    return b;
}

// The menu's blue button with a caption.
scene_object& wide_button(world& w, const std::string& name, scene_object& parent, vec2 pos, bool wide,
                          const std::string& caption) {
    vec2 size{wide ? 210.0f : 110.0f, 44};
    scene_object& o = element(w, name, parent, pos, size);
    auto& im = o.add<eng::ui_image>();
    im.image = w.res.sprite_at(wide ? "menu_bt_largo" : "menu_bt");
    classic_look(o, w.res.sprite_at(wide ? "menu_bt_largob" : "menu_btb"));
    label(w, name + "_txt", o, 0, 1, size.x, caption, 2, eng::colors::white);
    return o;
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
    label(w, std::string("txt_") + key, box, row_caption_x, y, 200, caption, 2, ink_caption, eng::text_align::left);
    scene_object& minus = element(w, std::string("bt_menos_") + key, box, {minus_x, y}, {32, 32});
    minus.add<eng::ui_image>().image = w.res.sprite_at("painel_menos");
    minus.add<particula_visual>();
    clickable(minus, eng::make_action(op, [less](opcoessom& o) { (o.*less)(); }));
    eng::ui_text& value = label(w, std::string("valor_") + key, box, value_x, y, 48, "", 2, eng::colors::white);
    op.*caption_field = value.self_ref<eng::ui_text>();
    scene_object& plus = element(w, std::string("bt_mais_") + key, box, {plus_x, y}, {32, 32});
    plus.add<eng::ui_image>().image = w.res.sprite_at("painel_mais");
    plus.add<particula_visual>();
    clickable(plus, eng::make_action(op, [more](opcoessom& o) { (o.*more)(); }));
}

void scheme_buttons(world& w, scene_object& box, float y) {
    label(w, "txt_controles", box, row_caption_x, y + 34, 200, "CONTROLS", 2, ink_caption, eng::text_align::left);
    const struct {
        const char* name;
        const char* caption;
        float x;
    } schemes[] = {{"touch", "TOUCH", -126}, {"joystick", "STICK", 0}, {"setas", "ARROWS", 126}};
    for (const auto& s : schemes) {
        scene_object& b = wide_button(w, s.name, box, {s.x, y}, false, s.caption);
        b.add<eng::button>();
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
    scene_object& b = element(w, name, box, pos, {ship_button, ship_button});
    b.add<eng::ui_image>().image = w.res.sprite_at(paths::fundobtfase);
    b.get<eng::ui_image>()->tint = face;
    classic_look(b, w.res.sprite_at("painel_moldura"));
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

// The leaderboard's box is taller than the other panels' (340 units, the
// title band the top 42), so ten rows of text as large as the HUD's score
// keep a clear gap between them.
constexpr int ranking_rows = 10;
constexpr float ranking_box_height = 339;  // "menu_painel_alto" at three times size
constexpr float row_top = 78, row_step = 24;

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
    if (MusicPlayer* kept = MusicPlayer::_instance) op.somfundo = kept->object().get_ref<eng::audio_source>();
    else if (scene_object* m = w.find("musica")) op.somfundo = m->get_ref<eng::audio_source>();

    volume_row(w, *box, op, "tiro", "EFFECTS", 72, &opcoessom::diminuirtiro, &opcoessom::aumentartiro,
               &opcoessom::txttiro);
    volume_row(w, *box, op, "fundo", "MUSIC", 34, &opcoessom::diminuirfundo, &opcoessom::aumentarfundo,
               &opcoessom::txtfundo);

    label(w, "txt_vibrar", *box, row_caption_x, -4, 200, "VIBRATION", 2, ink_caption, eng::text_align::left);
    scene_object& sw = element(w, "vibrar", *box, {value_x, -4}, {26, 26});
    sw.add<eng::toggle>().is_on = true;
    sw.add<vibrate>();

    scheme_buttons(w, *box, -90);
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

        scene_object& nave = element(w, "nave", b, {0, 0}, ship_picture);
        imagem(nave, ship_look(w, n));
        nave.add<particula_visual>();
        bs.nave = nave.handle();
        if (free_look) continue;
        // Locked: the ship's dark shape under the video icon.
        scene_object& icon = element(w, "iconreward", b, {0, 0}, {ship_button, ship_button});
        scene_object& shade = element(w, "silhueta", icon, {0, 0}, ship_picture);
        auto& sh = imagem(shade, ship_look(w, n), {0.22f, 0.24f, 0.32f, 1});
        sh.solid = true;
        shade.add<particula_visual>().desativar = true;
        scene_object& video = element(w, "video", icon, {0, 0}, {32, 30});
        imagem(video, w.res.sprite_at("ship_icone_video"));
        video.add<particula_visual>();
        bs.iconreward = icon.handle();
        nave.set_active(false);
    }
    label(w, "naves_dica", *box, 0, -116, 380, "WATCH A VIDEO TO UNLOCK A SHIP", 2, ink_dim);
}

void fill_pop_ranking(eng::world& w, eng::scene_object& panel) {
    scene_object* box = box_of(panel);
    if (!box) return;
    auto& rk = panel.add<raking_nuvem>();
    rk.pop_up = animator_of(panel);
    rebind_close(*box, eng::make_action(rk, [](raking_nuvem& r) { r.voltar(); }));
    if (auto* r = box->get<eng::ui_rect>()) r->size.y = ranking_box_height;
    box->local_position.y = 0;
    if (auto* im = box->get<eng::ui_image>()) im->image = w.res.sprite_at("menu_painel_alto");
    if (auto* pv = box->get<particula_visual>()) {
        pv->sprite_original = w.res.sprite_at("menu_painel_alto");
        pv->novo_sprite = w.res.sprite_at("menu_painel_altob");
    }
    const float half = ranking_box_height / 2;

    // The player: nickname, best score, rank.
    const float me = half - 60;
    eng::ui_text& mine = label(w, "nomeatual", *box, -190, me, 150, "", 2, eng::colors::white, eng::text_align::left);
    mine.ellipsis = true;  // a name of any length stays in its cell
    rk.nomeatual = mine.self_ref<eng::ui_text>();
    label(w, "txt_melhor", *box, -32, me, 48, "BEST", 2, ink_caption, eng::text_align::left);
    rk.melhor_ponto = label(w, "melhor_ponto", *box, 22, me, 64, "00000", 2, ink_score, eng::text_align::left)
                          .self_ref<eng::ui_text>();
    label(w, "txt_posicao", *box, 94, me, 48, "RANK", 2, ink_caption, eng::text_align::left);
    eng::ui_text& rank = label(w, "posicaoatual", *box, 148, me, 42, "-", 2, eng::colors::white, eng::text_align::left);
    rank.ellipsis = true;
    rk.posicaoatual = rank.self_ref<eng::ui_text>();
    scene_object& line = element(w, "divisoria", *box, {0, me - 14}, {380, 1});
    imagem(line, nullptr, ink_dim);
    line.add<particula_visual>();

    for (int i = 0; i < ranking_rows; ++i) {
        float y = row_top - row_step * static_cast<float>(i);
        std::string n = std::to_string(i + 1);
        label(w, "lugar" + n, *box, -160, y, 30, n, 2, ink_caption, eng::text_align::right);
        eng::ui_text& name = label(w, "nome" + n, *box, -148, y, 230, "-", 2, eng::colors::white, eng::text_align::left);
        name.ellipsis = true;
        rk.nomes.push_back(name.self_ref<eng::ui_text>());
        rk.pontos.push_back(label(w, "pontos" + n, *box, 190, y, 80, "-----", 2, ink_score, eng::text_align::right)
                                .self_ref<eng::ui_text>());
    }
    // In the title band, left of the title.
    eng::ui_text& wait = label(w, "loading", *box, -140, half - 21, 120, "LOADING...", 2, ink_dim);
    rk.loading = wait.object().handle();
    wait.object().set_active(false);
}

void fill_pop_nick(eng::world& w, eng::scene_object& panel, eng::scene_object& pop_ranking) {
    scene_object* box = box_of(panel);
    if (!box) return;
    auto& tn = panel.add<tela_nick>();
    tn.pop_up = animator_of(panel);
    tn.pop_ranking = animator_of(pop_ranking);
    rebind_close(*box, eng::make_action(tn, [](tela_nick& t) { t.fechar(); }));

    label(w, "nick_dica", *box, 0, 62, 380, "YOUR NAME ON THE RANKING", 2, ink_dim);
    scene_object& field = element(w, "nome", *box, {0, 20}, {300, 36});
    auto& f = field.add<eng::input_field>();
    f.placeholder = "YOUR NICKNAME";
    f.char_limit = 16;
    tn.nome = f.self_ref<eng::input_field>();

    scene_object& ok = wide_button(w, "bt_confirmar", *box, {0, -60}, true, "CONFIRM");
    auto& b = clickable(ok, eng::make_action(tn, [](tela_nick& t) { t.confirmar(); }));
    b.on_refused.push_back(eng::make_action(tn, [](tela_nick& t) { t.avisar(); }));
    b.interactable = false;
    tn.bt_confirmar = b.self_ref<eng::button>();
    eng::ui_text& why = label(w, "aviso_nick", *box, 0, -17, 380, "TYPE A NICKNAME FIRST", 2, ink_warning);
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
}
