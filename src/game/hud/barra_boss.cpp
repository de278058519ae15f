/*
 * Each update sizes the life bar from the first unbeaten boss found by tag, and hides its frame
 * when there is none.
 */
#include "game/hud/barra_boss.hpp"

#include <algorithm>

#include "game/bosses/boss_frame.hpp"

float barra_boss::parte_viva() const {
    for (eng::scene_object* o : w().find_all_with_tag("boss")) {
        boss_frame* b = o->get<boss_frame>();
        // A beaten boss waits invisible for its end: no bar for it.
        if (!b || b->flags().passouboss) continue;
        const int total = b->kind().vida;
        return total > 0 ? std::clamp(static_cast<float>(b->vida) / static_cast<float>(total), 0.0f, 1.0f) : 0.0f;
    }
    // Negative means no boss, while 0 keeps the frame shown with an empty fill.
    return -1;
}

void barra_boss::update() {
    const float parte = parte_viva();
    if (eng::scene_object* q = quadro.get()) q->set_active(parte >= 0);
    if (eng::ui_rect* r = preenchimento.get()) r->size.x = largura * std::max(parte, 0.0f);
}
