#pragma once
// What the two screens after a game share: the camera, the star fields
// that `score` switches with the colour mode, the music, the behaviours
// that leave the screen (carregafases) and the high-score line.
#include "game/frontend/carregafases.hpp"
#include "game/results/score.hpp"
#include "platform/world.hpp"

struct results_parts {
    eng::scene_object* canvas = nullptr;
    carregafases* carrega = nullptr;
    score* placar = nullptr;
};

// Camera, star fields, music `musica`, the "controle" object with
// carregafases, score and resumo_corrida, and "Canvas" with the run's score
// ("pontostxt") beside the high-score line ("scoretxt") at y `linha_y`
// (canvas units from the centre), the run's kills and time ("detalhetxt")
// under them.
results_parts add_results_base(eng::world& w, const char* musica, float linha_y);

// "bt_retry" (captioned `again`) and "bt_menu", side by side under
// `parent` at y.
void add_results_buttons(eng::world& w, eng::scene_object& parent, carregafases& c, float y, const char* again);

// The panel that carries a screen's buttons: it rises from below the
// screen and settles a little under the centre (continuar).
eng::scene_object& add_rising_panel(eng::world& w, eng::scene_object& canvas);
