#pragma once
// The table of the fourteen enemy kinds. One shared frame (inimigo_frame)
// reads the row of its kind; everything that tells the kinds apart in code
// is here, so a reader can compare them at a glance.
#include <array>
#include <string_view>

#include "game/core/kind_ids.hpp"

// How a kind moves up and down.
enum class vertical_motion {
    straight,      // y -= speedY * dt every frame, no flags, no markers
    random,        // set-up draws up or down; bounce markers flip it
    wobble_up,     // half a second up, half a second down, up first
    wobble_down,   // the same, down first
    starts_up,     // set-up sets `sobe`
    starts_down,   // set-up sets `desce`
    until_marker,  // no vertical motion until the first bounce marker
};

struct enemy_kind {
    std::string_view name;
    int vida;              // hit points at set-up
    int pontos;            // points a kill is worth (`pontos_i`)
    float fire_interval;   // seconds between volleys; 0: never fires
    int volley;            // shots per volley; the second one 0.3 higher
    vertical_motion motion;
    int direcao_inicial;   // `direcao` written by set-up; 0: left alone
    bool explosion_trigger;  // sets "explosao" on `naveanimator` at death
    bool always_drops;     // drops an item without the draw
    bool hurt_by_player;   // loses 150 on touching the ship
    bool stops_at_4_5;     // stops between x 4 and 5 and then only bounces
    bool guarded_by_fim;   // the death step runs only while `fim` is false
    bool adds_score1;      // a death in "fase1" adds 10 to "score1"
    bool pooled;           // handed out by the pool; death deactivates it
    bool fetches_som_tiro; // takes the shot sound at set-up

    bool fires() const { return fire_interval > 0; }
    // Kinds with `sobe`/`desce` that obey the bounce markers.
    bool has_flags() const { return motion != vertical_motion::straight; }
};


namespace enemy_table_detail {
using V = vertical_motion;
constexpr bool Y = true, N = false;
} // namespace enemy_table_detail

// clang-format off
inline constexpr std::array<enemy_kind, enemy_kind_count> enemy_kinds = [] {
    using namespace enemy_table_detail;
    //  name        vida  pts  fire vol motion          dir expl drop hurt stop fim  sc1  pool som_tiro
    return std::array<enemy_kind, enemy_kind_count>{{
        {"inimigo1",   30, 10, 0.0f, 0, V::straight,     0, N,   N,   Y,   N,   Y,   N,   Y,   N},
        {"inimigo2",   30, 20, 3.0f, 1, V::random,       0, N,   N,   Y,   N,   Y,   N,   N,   Y},
        {"inimigo3",   30, 30, 3.0f, 1, V::random,       0, Y,   N,   Y,   N,   Y,   Y,   N,   Y},
        {"inimigo4",   30, 40, 0.0f, 0, V::random,       0, Y,   N,   Y,   N,   N,   N,   N,   N},
        {"inimigo4b",  50, 40, 0.0f, 0, V::random,       0, Y,   N,   Y,   N,   N,   N,   N,   N},
        {"inimigo5",   30, 50, 3.0f, 1, V::wobble_up,    0, Y,   N,   Y,   N,   N,   N,   N,   Y},
        {"inimigo5b",  30, 50, 3.0f, 1, V::wobble_down,  0, Y,   N,   Y,   N,   N,   N,   N,   Y},
        {"inimigo6",   50, 60, 2.0f, 2, V::straight,     0, N,   N,   Y,   N,   N,   N,   N,   Y},
        {"inimigo6b",  30, 60, 3.0f, 1, V::starts_up,    0, Y,   N,   Y,   N,   N,   N,   N,   Y},
        {"inimigo7",  300, 70, 0.0f, 0, V::straight,     0, N,   Y,   Y,   N,   N,   N,   N,   Y},
        {"inimigo8",  700, 80, 0.5f, 1, V::random,       0, N,   Y,   N,   Y,   N,   N,   N,   Y},
        {"inimigo9",   30, 90, 1.0f, 1, V::until_marker, 0, N,   N,   Y,   N,   N,   N,   N,   Y},
        {"inimigo9b",  30, 90, 2.0f, 1, V::starts_up,    1, N,   N,   Y,   N,   N,   N,   N,   Y},
        {"inimigo9c",  30, 90, 2.0f, 1, V::starts_down,  2, N,   N,   Y,   N,   N,   N,   N,   Y},
    }};
}();
// clang-format on

constexpr const enemy_kind& enemy_row(enemy_id id) { return enemy_kinds[static_cast<int>(id)]; }
