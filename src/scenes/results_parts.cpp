/*
 * Builds what the screens after a game have in common and hands back the pointers needed to finish
 * them. add_results_base comes first: its `carrega` is what add_results_buttons takes for the
 * button actions, and its `canvas` can hold the panel from add_rising_panel, which can in turn be
 * the buttons' parent. The texts are split between two behaviours on one object: score gets the
 * high-score line, resumo_corrida the other two.
 */
#include "scenes/results_parts.hpp"

#include "game/core/object_names.hpp"
#include "game/core/resource_paths.hpp"
#include "game/hud/continuar.hpp"
#include "game/results/resumo_corrida.hpp"
#include "game/level/levels.hpp"
#include "platform/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/ui/canvas.hpp"
#include "scenes/frontend_scenes.hpp"
#include "scenes/scene_blocks.hpp"

results_parts add_results_base(eng::world& w, const char* musica, float linha_y) {
    blocks::main_camera(w);

    blocks::music(w, musica);

    results_parts r;
    eng::scene_object& ctl = w.create("controle");
    ctl.add<eng::audio_source>();  // the clicks
    r.carrega = &ctl.add<carregafases>();
    r.placar = &ctl.add<score>();
    // The first flag is true for the names without _2, the second for those ending in b, so the
    // four calls cover each combination once.
    r.placar->particula_fase1 = add_star_field(w, "particula_fase1", true, false).handle();
    r.placar->particula_fase1_2 = add_star_field(w, "particula_fase1_2", false, false).handle();
    r.placar->particula_fase1b = add_star_field(w, "particula_fase1b", true, true).handle();
    r.placar->particula_fase1_2b = add_star_field(w, "particula_fase1_2b", false, true).handle();

    eng::scene_object& canvas = blocks::screen_canvas(w, names::canvas);
    r.canvas = &canvas;
    // The run's score beside the high score, its kills and time under them.
    auto& resumo = ctl.add<resumo_corrida>();
    // Positions are box centres: 170 wide at x -112, this one ends at -27, and scoretxt, 220 wide
    // at 100, starts at -10, which leaves 17 units between them.
    resumo.pontostxt =
        blocks::text(w, canvas, "pontostxt", {.at = {-112, linha_y}, .size = {170, 20}}, {.text = "SCORE: 00000"})
            .self_ref<eng::ui_text>();
    r.placar->scoretxt = blocks::text(w, canvas, "scoretxt", {.at = {100, linha_y}, .size = {220, 20}},
                                      {.text = "HIGHSCORE: 00000", .tint = blocks::ink_score})
                             .self_ref<eng::ui_text>();
    resumo.detalhetxt = blocks::text(w, canvas, "detalhetxt", {.at = {0, linha_y - 24}, .size = {400, 20}},
                                     {.text = "KILLS 0   TIME 0:00", .tint = blocks::ink_small_print})
                            .self_ref<eng::ui_text>();
    return r;
}

void add_results_buttons(eng::world& w, eng::scene_object& parent, carregafases& c, float y, const char* again) {
    // What the buttons lead to is made while the screen shows, so neither
    // starts on a frame that makes its music.
    w.res.prefetch_clip(level_of(1)->tune);
    w.res.prefetch_clip(paths::musica_menu);
    blocks::button(w, parent, "bt_retry",
                   {.at = {-62, y}, .icon = "hud_retry", .caption = again,
                    .action = eng::make_action(c, [](carregafases& t) { t.retry(); })});
    blocks::button(w, parent, "bt_menu",
                   {.at = {62, y}, .icon = "hud_menu", .caption = "MENU",
                    .action = eng::make_action(c, [](carregafases& t) { t.menu(); })});
}

eng::scene_object& add_rising_panel(eng::world& w, eng::scene_object& canvas) {
    eng::scene_object& p = blocks::element(w, canvas, "painel_botoes", {.at = {0, -216}, .size = {300, 120}});
    auto& c = p.add<continuar>();
    // The panel is placed in canvas units but its speed is not, so continuar needs the scale
    // between the two.
    c.unidade = blocks::canvas_per_unit;
    c.speedY = 8;  // from 6 units under the centre to its place in about 0.6 s
    return p;
}
