#pragma once
// The table of the eight bosses. One behaviour (boss_frame) reads the row
// its id names; everything that tells the fights apart is here, so a reader
// can compare them at a glance. Ids, the run state's flags and the dumps'
// "<boss>.destroi" rows come from these rows.
#include <array>
#include <cstdint>
#include <string_view>

#include "game/core/row_ids.hpp"
#include "game/core/settings_keys.hpp"
#include "platform/math.hpp"

// How a boss moves along x.
enum class boss_movement {
    arrival,         // flies in and settles where x is between 4 and 5
    arrival_charge,  // the same, and dashes across the field once per cycle
    stop_at_limit,   // flies in at speedX 2 and stops 4 left of "limite_direita"
};

// How the shots of a volley are chosen.
enum class volley_rule {
    fixed,            // the listed shots, every volley
    drawn_template,   // draw 1 or 2: 1 (while alive) the listed shots, else the alternate ones
    drawn_heights,    // the listed shots at oy + r, oy + k and oy - k (r in [-1, 1], k in {1, 2, 3})
};

// One shot of a volley: which template, how high above the shot origin,
// how stretched.
struct boss_shot {
    int templ;        // 1: `tiroinimigo`, 2: `tiroinimigo2`
    float dy;         // height relative to the shot origin
    eng::vec2 scale;  // (x, y); z is 0
};

struct boss_volley {
    std::array<boss_shot, 3> shots;
    int count;
};

// The dash of a charging boss: once `tempoavanca` reaches 12 it dashes left
// with its volleys held back, and flies back once x is between -7 and -6.
struct boss_charge {
    float dash;    // `speedX` of the dash
    float back;    // `speedX` of the way back (negative: to the right)
    float pause;   // `tempotiro` at the start of the dash
};

struct boss_kind {
    std::string_view name;        // class name; also the look state ("boss1", "boss1b")
    int vida;                     // hit points at set-up
    int pontos;                   // points paid at the first death step
    float interval;               // seconds between volleys
    volley_rule rule;
    boss_volley volley;
    boss_volley alternate;        // drawn_template: the volley of a draw other than 1
    boss_movement movement;
    boss_charge charge;           // arrival_charge only
    const eng::int_setting* unlock_key;  // settings key opened at death; null: none
    bool explosion_trigger;       // sets "explosao" on `naveanimator` at death
    bool fires_after_death;       // volleys do not look at `passouboss`

    bool charges() const { return movement == boss_movement::arrival_charge; }
};

// The charge clock wraps here; the dash starts at `dash_at`.
constexpr float charge_cycle = 14;
constexpr float dash_at = 12;

namespace boss_table_detail {
using M = boss_movement;
using R = volley_rule;
constexpr eng::vec2 small{0.5f, 0.5f};
constexpr boss_volley none{{}, 0};
constexpr boss_charge still{0, 0, 0};
constexpr bool Y = true, N = false;
} // namespace boss_table_detail

// clang-format off
inline constexpr auto boss_kinds = [] {
    using namespace boss_table_detail;
    return std::to_array<boss_kind>({
        {"boss1", 2000,  500, 1.0f, R::fixed,
         {{{{1, 0, small}}}, 1}, none,
         M::arrival, still, &keys::fase2, Y, N},
        {"boss2", 2000, 1000, 1.0f, R::fixed,
         {{{{1, 0, small}, {1, 2, small}, {1, -2, small}}}, 3}, none,
         M::arrival, still, &keys::fase3, N, N},
        {"boss3", 2500, 1500, 1.0f, R::fixed,
         {{{{1, 2, small}, {1, -2, small}}}, 2}, none,
         M::arrival_charge, {8, -5, -3}, &keys::fase4, N, N},
        {"boss4", 2500, 2000, 1.0f, R::fixed,
         {{{{2, 0, small}, {1, 2, small}, {1, -2, small}}}, 3}, none,
         M::arrival, still, &keys::fase5, N, N},
        {"boss5", 2500, 2500, 4.0f, R::fixed,
         {{{{1, 2, {1.5f, 0.5f}}, {1, -2, {1.5f, 0.5f}}}}, 2}, none,
         M::arrival_charge, {10, -10, -3}, &keys::fase6, N, N},
        {"boss6", 2800, 3000, 3.0f, R::drawn_template,
         {{{{1, 0, {2, 0.5f}}, {1, 2, {2, 0.5f}}, {1, -2, {2, 0.5f}}}}, 3},
         {{{{2, 0, {1.5f, 0.5f}}, {2, 2, {1.5f, 0.5f}}, {2, -2, {1.5f, 0.5f}}}}, 3},
         M::arrival_charge, {10, -10, -1}, &keys::fase7, N, Y},
        {"boss7", 3000, 3500, 1.0f, R::fixed,
         {{{{2, 0, small}, {1, 2, {2, 0.5f}}, {1, -2, {2, 0.5f}}}}, 3}, none,
         M::arrival, still, &keys::fase8, N, N},
        {"boss8", 3300, 5000, 0.6f, R::drawn_heights,
         {{{{2, 0, {2, 0.5f}}, {2, 0, {2, 0.5f}}, {2, 0, {2, 0.5f}}}}, 3}, none,
         M::stop_at_limit, still, nullptr, N, N},
    });
}();
// clang-format on

constexpr int boss_count = static_cast<int>(boss_kinds.size());

// A boss by its row in boss_kinds.
enum class boss_id : std::uint8_t {};

// The id of the boss of that name, found at compile time.
consteval boss_id boss_named(std::string_view name) { return row_named<boss_id>(boss_kinds, name); }

constexpr const boss_kind& boss_row(boss_id id) { return boss_kinds[static_cast<std::size_t>(id)]; }

// Where the arriving bosses settle, and where a dash turns back.
constexpr float arrival_min = 4, arrival_max = 5;
constexpr float turn_min = -7, turn_max = -6;
constexpr float boss8_speedX = 2;     // set-up speed of the stopping boss
constexpr float boss8_stop_gap = 4;   // it stops this far left of "limite_direita"
constexpr float drift_speed = 2;      // vertical speed once arrived
constexpr float shot_gap = 0.9f;      // shots leave this far left of the origin
