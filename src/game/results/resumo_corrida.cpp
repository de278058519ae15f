/*
 * Writes the run record to two text lines every frame, the score on one and the kills and time on
 * the other.
 */
#include "game/results/resumo_corrida.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/run_state.hpp"
#include "game/frontend/score_text.hpp"

std::string resumo_corrida::tempo_texto(float segundos) {
    // A damaged or huge clock shows as 0 or a capped value, never garbage.
    const double s = std::isfinite(segundos) ? std::clamp(static_cast<double>(segundos), 0.0, 359999.0) : 0.0;
    // The cap of 359999 s is 99:59:59, which fits both the int and the 24 characters of text.
    const int total = static_cast<int>(std::floor(s));
    // 3725.9 s floors to 3725: h is 1, m is 62 % 60 = 2 and sec is 5, shown as 1:02:05.
    const int h = total / 3600, m = total / 60 % 60, sec = total % 60;
    char text[24];
    if (h > 0) std::snprintf(text, sizeof text, "%d:%02d:%02d", h, m, sec);
    else std::snprintf(text, sizeof text, "%d:%02d", m, sec);
    return text;
}

void resumo_corrida::update() {
    if (eng::ui_text* t = pontostxt.get()) t->text = "SCORE: " + score_text(run_of(w()).record.pontos);
    if (eng::ui_text* t = detalhetxt.get())
        t->text = "KILLS " + std::to_string(run_of(w()).record.abates) + "   TIME " + tempo_texto(run_of(w()).record.segundos);
}
