#include "game/hud/controlersom.hpp"

#include "game/bosses/bosses.hpp"
#include "game/enemies/inimigos.hpp"

namespace {

// Sound objects are made far off the play field.
constexpr eng::vec3 longe{58.41f, -85.48f, 0};

} // namespace

void controlersom::start() {
    for (int i = 0; i < enemy_kind_count; ++i) destroi_of(static_cast<enemy_id>(i)) = false;
    for (int i = 0; i < boss_count; ++i) destroi_of(static_cast<boss_id>(i)) = false;
}

void controlersom::update() {
    // In the enemy table's order, which is the kinds' own order.
    for (int i = 0; i < enemy_kind_count; ++i) {
        bool& destroi = destroi_of(static_cast<enemy_id>(i));
        if (!destroi) continue;
        if (eng::scene_object* t = somexplosao.get()) w().spawn(*t, longe);
        destroi = false;
    }
    eng::audio_source* som = explosao.get();
    for (int i = 0; i < boss_count; ++i)
        if (destroi_of(static_cast<boss_id>(i)) && som && !som->is_playing()) som->play();
}
