#pragma once
// The enemy table: the kinds, and the looks the waves copy. One behaviour
// (inimigo_frame) reads the row of its kind; everything that tells the
// kinds apart is here, so a reader can compare them at a glance. Ids,
// the run state's `destroi` flags, the dumps' "<kind>.destroi" rows and the
// templates all come from these rows.
//
// To add one (a 15th enemy):
//   1. a row in `enemy_kinds` (hit points, points, firing, motion, flags)
//      and a row in `enemy_looks` (its template's name, its kind, speeds);
//   2. its art: a sprite "inimigo/<look name>" in assets/sprites/;
//   3. its waves: groups naming the look in wave_scripts.hpp, e.g.
//      field(look_named("inimigo12"), list_a, 2).
#include <array>
#include <cstdint>
#include <string_view>

#include "game/core/row_ids.hpp"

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
    bool fires_from_body;  // shots leave from the body, not from its nose

    bool fires() const { return fire_interval > 0; }
    // Kinds with `sobe`/`desce` that obey the bounce markers.
    bool has_flags() const { return motion != vertical_motion::straight; }
};

namespace enemy_table_detail {
using V = vertical_motion;
constexpr bool Y = true, N = false;
} // namespace enemy_table_detail

// clang-format off
inline constexpr auto enemy_kinds = [] {
    using namespace enemy_table_detail;
    //  name        vida  pts  fire vol motion          dir expl drop hurt stop fim  sc1  pool som  body
    return std::to_array<enemy_kind>({
        {"inimigo1",   30, 10, 0.0f, 0, V::straight,     0, N,   N,   Y,   N,   Y,   N,   Y,   N,   N},
        {"inimigo2",   30, 20, 3.0f, 1, V::random,       0, N,   N,   Y,   N,   Y,   N,   N,   Y,   N},
        {"inimigo3",   30, 30, 3.0f, 1, V::random,       0, Y,   N,   Y,   N,   Y,   Y,   N,   Y,   N},
        {"inimigo4",   30, 40, 0.0f, 0, V::random,       0, Y,   N,   Y,   N,   N,   N,   N,   N,   N},
        {"inimigo4b",  50, 40, 0.0f, 0, V::random,       0, Y,   N,   Y,   N,   N,   N,   N,   N,   N},
        {"inimigo5",   30, 50, 3.0f, 1, V::wobble_up,    0, Y,   N,   Y,   N,   N,   N,   N,   Y,   N},
        {"inimigo5b",  30, 50, 3.0f, 1, V::wobble_down,  0, Y,   N,   Y,   N,   N,   N,   N,   Y,   N},
        {"inimigo6",   50, 60, 2.0f, 2, V::straight,     0, N,   N,   Y,   N,   N,   N,   N,   Y,   Y},
        {"inimigo6b",  30, 60, 3.0f, 1, V::starts_up,    0, Y,   N,   Y,   N,   N,   N,   N,   Y,   N},
        {"inimigo7",  300, 70, 0.0f, 0, V::straight,     0, N,   Y,   Y,   N,   N,   N,   N,   Y,   N},
        {"inimigo8",  700, 80, 0.5f, 1, V::random,       0, N,   Y,   N,   Y,   N,   N,   N,   Y,   N},
        {"inimigo9",   30, 90, 1.0f, 1, V::until_marker, 0, N,   N,   Y,   N,   N,   N,   N,   Y,   N},
        {"inimigo9b",  30, 90, 2.0f, 1, V::starts_up,    1, N,   N,   Y,   N,   N,   N,   N,   Y,   N},
        {"inimigo9c",  30, 90, 2.0f, 1, V::starts_down,  2, N,   N,   Y,   N,   N,   N,   N,   Y,   N},
    });
}();
// clang-format on

constexpr int enemy_kind_count = static_cast<int>(enemy_kinds.size());

// A kind by its row in enemy_kinds.
enum class enemy_id : std::uint8_t {};

// The id of the kind of that name, found at compile time.
consteval enemy_id enemy_named(std::string_view name) { return row_named<enemy_id>(enemy_kinds, name); }

constexpr const enemy_kind& enemy_row(enemy_id id) { return enemy_kinds[static_cast<std::size_t>(id)]; }

// A template the waves copy: its name (also its copies' name, its art
// "inimigo/<name>" and its resource "inimigos/<name>"), the kind it
// carries and its speeds. Speeds are world units per second at any scale;
// a wave crosses the field in 7 to 13 seconds and the bouncers turn well
// before a finger could be trapped against a border. Several looks may
// carry one kind:
//   inimigo1b  -> inimigo2   a shooting drifter leading level 3's low row
//   inimigo1c  -> inimigo6b  climbing shooters closing that row
//   inimigo1d  -> inimigo4b  level 5's tough, unarmed swarm (15 at a time)
//   inimigo10  -> inimigo4   quick unarmed swarmers (levels 5 to 7)
//   inimigo11  -> inimigo6   twin-cannon gunships scattered over level 6
//   inimigo8b  -> inimigo7   level 7's armoured wall with gaps to weave
//                            through; every one of them drops a pickup
struct enemy_look {
    std::string_view name;
    enemy_id kind;
    float speedX;
    float speedY;
};

// clang-format off
inline constexpr auto enemy_looks = std::to_array<enemy_look>({
    {"inimigo1",  enemy_named("inimigo1"),  2.6f, 0.0f},
    {"inimigo1b", enemy_named("inimigo2"),  2.4f, 1.0f},
    {"inimigo1c", enemy_named("inimigo6b"), 2.4f, 1.2f},
    {"inimigo1d", enemy_named("inimigo4b"), 2.6f, 1.0f},
    {"inimigo2",  enemy_named("inimigo2"),  2.2f, 0.8f},
    {"inimigo3",  enemy_named("inimigo3"),  2.0f, 0.8f},
    {"inimigo4",  enemy_named("inimigo4"),  2.6f, 1.2f},
    {"inimigo4b", enemy_named("inimigo4b"), 2.2f, 1.0f},
    {"inimigo5",  enemy_named("inimigo5"),  2.0f, 2.0f},
    {"inimigo5b", enemy_named("inimigo5b"), 2.0f, 2.0f},
    {"inimigo6",  enemy_named("inimigo6"),  1.8f, 0.0f},
    {"inimigo6b", enemy_named("inimigo6b"), 2.4f, 1.0f},
    {"inimigo7",  enemy_named("inimigo7"),  1.4f, 0.0f},
    {"inimigo8",  enemy_named("inimigo8"),  1.6f, 1.0f},
    {"inimigo9",  enemy_named("inimigo9"),  2.4f, 1.5f},
    {"inimigo9b", enemy_named("inimigo9b"), 2.4f, 1.4f},
    {"inimigo9c", enemy_named("inimigo9c"), 2.4f, 1.4f},
    {"inimigo10", enemy_named("inimigo4"),  2.8f, 1.2f},
    {"inimigo11", enemy_named("inimigo6"),  1.8f, 0.0f},
    {"inimigo8b", enemy_named("inimigo7"),  1.6f, 0.0f},
});
// clang-format on

constexpr int look_count = static_cast<int>(enemy_looks.size());

// A look by its row in enemy_looks; the templates of a scene are kept in
// an array in this order (look_templates).
enum class look_id : std::uint8_t {};
inline constexpr look_id no_look{0xff};

consteval look_id look_named(std::string_view name) { return row_named<look_id>(enemy_looks, name); }

constexpr std::size_t index_of(look_id id) { return static_cast<std::size_t>(id); }
constexpr const enemy_look& look_row(look_id id) { return enemy_looks[index_of(id)]; }
