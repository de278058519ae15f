#pragma once
// The wave scripts of the eight levels, as data: each level's steps in
// order, for the level table (levels.cpp). Each step lists its groups of
// spawns, the reset value of the clock and the pause that follows (1 - R
// seconds for R below 1; 9 s for R = 2).
//
// [SECTION] shared position lists A to I
// [SECTION] level 1 ... [SECTION] level 8
#include <array>

#include "game/core/resource_paths.hpp"
#include "game/level/ondas.hpp"

namespace waves {

using eng::vec2;
using G = spawn_group;
using S = spawn_source;
using guard_kind::at_most;
using guard_kind::equal;

// Row of n positions along y, from x0 in steps of dx.
template <int N>
constexpr std::array<vec2, N> row(float x0, float dx, float y) {
    // Each x is worked out from the index rather than added up, so rounding does not build up
    // along the row. row<6>(12, 2, 2) gives x = 12, 14, 16, 18, 20, 22, all at y = 2.
    std::array<vec2, N> out{};
    for (int i = 0; i < N; ++i) out[i] = {x0 + dx * static_cast<float>(i), y};
    return out;
}

// `at` is only a view and owns no positions, so the list behind it has to outlive the group; the
// namespace-scope constants here do. The second look and the resource path are left blank, since
// one template look serves the whole group.
inline constexpr G field(look_id f, std::span<const vec2> at, float s) {
    return {S::field, f, no_look, {}, at, s};
}
// Both looks share one position list in a single group, so the formation needs no second list. The
// order of `a` and `b` is part of the data and should be kept when editing.
inline constexpr G alternating(look_id a, look_id b, std::span<const vec2> at, float s) {
    return {S::field, a, b, {}, at, s};
}

// ============================================================================
// [SECTION] shared position lists A to I
// ============================================================================

inline constexpr vec2 list_a[] = {{12, 0}, {14, 1}, {16, -1}, {18, 0}, {20, 1}, {22, 1}, {24, 1}};
// The lower row has two at (20, -3) and none at (24, -3).
inline constexpr vec2 list_b[] = {{12, -3}, {14, -3}, {16, -3}, {18, -3}, {20, -3}, {20, -3}, {22, -3},
                                  {12, 3},  {14, 3},  {16, 3},  {18, 3},  {20, 3},  {22, 3},  {24, 3}};
// A rising diagonal: each point is 3 further along x and 0.5 higher than the last.
inline constexpr vec2 list_c[] = {{10, 1}, {13, 1.5f}, {16, 2}, {19, 2.5f}, {22, 3}};
// A wedge with its tip at (12, 0). The upper arm is listed in full before the lower one, so x goes
// back from 18 to 14 halfway through the list.
inline constexpr vec2 list_d[] = {{12, 0}, {14, 1.5f}, {16, 2}, {18, 3}, {14, -1.5f}, {16, -2}, {18, -3}};
// Ten points 1 apart, x = 12 to 21; levels 4 and 6 use it.
inline constexpr auto list_e = row<10>(12, 1, 0);
// Ten points 2 apart, x = 12 to 30. Levels 4, 5, 6 and 7 all use it, so a change here reaches four
// levels.
inline constexpr auto list_f = row<10>(12, 2, 0);
// Thirteen scattered points that are not sorted by x: the third, at 27.22, is the farthest. Levels
// 5 and 6 use it.
inline constexpr vec2 list_g[] = {{10.6f, 2.8f},    {11.51f, 0.21f}, {27.22f, -0.63f}, {11.96f, -2.5f},
                                  {13.84f, -0.43f}, {22.15f, 2.49f}, {24.23f, 0.74f},  {23.71f, -2.5f},
                                  {26.7f, 2.42f},   {19.1f, 0.21f},  {18.91f, -2.13f}, {16.38f, 2.93f},
                                  {16.83f, -1.16f}};
// Fifteen scattered points between x = 10.46 and x = 29.4, also unsorted, used by levels 5, 6 and
// 7.
inline constexpr vec2 list_h[] = {{11.5f, 3.33f},   {15.42f, 1},      {11.54f, -2.5f}, {18.41f, -2.5f},
                                  {20.37f, 3.14f},  {22.38f, -0.1f},  {25.62f, 2.79f}, {10.46f, -0.06f},
                                  {24.54f, -2.81f}, {14.92f, -3},     {16.05f, 3.32f}, {19.14f, 0.43f},
                                  {26.55f, -0.11f}, {29.4f, 3.18f},   {29.11f, -2.71f}};
// Ten points 4 apart, x = 12 to 48, so this wave is twice as long as list F with the same number
// of enemies.
inline constexpr auto list_i = row<10>(12, 4, 0);

// ============================================================================
// [SECTION] level 1
// ============================================================================

// The first two in world coordinates, the other seven local to the pool's
// container of kind 1.
inline constexpr vec2 l1_pool_at[] = {{13.3719f, 2.439006f},    {15.53545f, 2.168562f},  {17.699f, 1.898118f},
                                      {19.13236f, -0.2383896f}, {21.29591f, -0.5088335f}, {23.45946f, -0.7792776f},
                                      {25.97459f, -2.293764f},  {28.16519f, -2.564208f}, {30.32874f, -2.834652f}};
// Starts like list A but ends in a column of three at x = 20 instead of trailing on to x = 24.
inline constexpr vec2 l1_s3_at[] = {{12, 0}, {14, 1}, {16, -1}, {18, 0}, {20, 1}, {20, -1}, {20, 0}};

// Both looks are blank because the enemies come from the pool and not from a template. Only the
// campaign reads these positions; the single-level scene has its own nine placements on the
// canvas.
inline constexpr G l1_s1[] = {{S::pool, no_look, no_look, {}, l1_pool_at, 1.622663f, 2}};
inline constexpr G l1_s2[] = {field(look_named("inimigo2"), list_a, 2)};
inline constexpr G l1_s3[] = {field(look_named("inimigo3"), l1_s3_at, 2.5f)};
inline constexpr G l1_s4[] = {field(look_named("inimigo4"), list_b, 1.5f)};

// The guards share out the wave counts in order: 1 and 2, then 3, then 4 and 5, then 6 and 7, with
// the boss at 8. The pauses add up to 2 x 9 + 11 + 2 x 11 + 2 x 6 = 63 s from the first wave to
// the boss. The boss row has no groups and its last value is true.
inline constexpr wave_step level1[] = {
    {at_most, 2, l1_s1, 2},    // 9 s
    {equal, 3, l1_s2, -10},    // 11 s
    {at_most, 5, l1_s3, -10},  // 11 s
    {at_most, 7, l1_s4, -5},   // 6 s
    {equal, 8, {}, 0, true},
};

// ============================================================================
// [SECTION] level 2
// ============================================================================

inline constexpr auto l2_top = row<6>(12, 2, 2);
// One more point at the end of the lower row, which itself stops at x = 22. It is a separate list
// because it takes a single look while the row alternates two.
inline constexpr vec2 l2_single[] = {{24, -2}};
inline constexpr auto l2_bottom = row<6>(12, 2, -2);
inline constexpr auto l2_middle = row<5>(12, 2, 0);
// Differs from list A only in its last two points, (22, -1) and (24, 0), which carry on the
// zigzag.
inline constexpr vec2 l2_s3_at[] = {{12, 0}, {14, 1}, {16, -1}, {18, 0}, {20, 1}, {22, -1}, {24, 0}};

inline constexpr G l2_s1[] = {field(look_named("inimigo2"), list_a, 2)};
// Four groups in one wave: 6 + 1 + 6 + 5 = 18 enemies.
inline constexpr G l2_s2[] = {
    alternating(look_named("inimigo5"), look_named("inimigo5b"), l2_top, 2),
    field(look_named("inimigo5"), l2_single, 2),
    alternating(look_named("inimigo5"), look_named("inimigo5b"), l2_bottom, 2),
    field(look_named("inimigo4b"), l2_middle, 1.5f),
};
inline constexpr G l2_s3[] = {field(look_named("inimigo3"), l2_s3_at, 2.5f)};
inline constexpr G l2_s4[] = {field(look_named("inimigo4"), list_b, 1.5f)};

// Same guards and resets as level 1, so the boss again comes 63 s after the first wave; only the
// groups differ.
inline constexpr wave_step level2[] = {
    {at_most, 2, l2_s1, 2},    // 9 s
    {equal, 3, l2_s2, -10},    // 11 s
    {at_most, 5, l2_s3, -10},  // 11 s
    {at_most, 7, l2_s4, -5},   // 6 s
    {equal, 8, {}, 0, true},
};

// ============================================================================
// [SECTION] level 3
// ============================================================================

inline constexpr auto l3_wobble = row<6>(12, 2, 2);
// Seven points, x = 10 to 22, cut in two by the groups of step 4.
inline constexpr auto l3_low_row = row<7>(10, 2, -2.5f);
inline constexpr vec2 l3_column[] = {{11, 2.5f}, {11, 0}, {11, -2.5f}};
inline constexpr vec2 l3_heavy[] = {{11, 0}};

inline constexpr G l3_s1[] = {field(look_named("inimigo6"), list_c, 1.5f)};
inline constexpr G l3_s3[] = {alternating(look_named("inimigo5"), look_named("inimigo5b"), l3_wobble, 2)};
// The first four points (x = 10 to 16) take one look and the last three (18 to 22) the other. 4 +
// 3 has to equal the length of the row, or points would be left out or used twice.
inline constexpr G l3_s4[] = {
    field(look_named("inimigo1b"), std::span(l3_low_row).first(4), 1.5f),
    field(look_named("inimigo1c"), std::span(l3_low_row).last(3), 1.5f),
};
inline constexpr G l3_s5[] = {field(look_named("inimigo7"), l3_column, 3)};
inline constexpr G l3_s6[] = {field(look_named("inimigo8"), l3_heavy, 2)};

// The first group comes twice, followed by 11 s and then by only 3 s, which is why there is no
// l3_s2. The single enemy of wave 7 gets 26 s. In all the boss comes 11 + 3 + 6 + 6 + 2 x 6 + 26 =
// 64 s after the first wave.
inline constexpr wave_step level3[] = {
    {equal, 1, l3_s1, -10},   // 11 s
    {equal, 2, l3_s1, -2},    // 3 s
    {equal, 3, l3_s3, -5},    // 6 s
    {equal, 4, l3_s4, -5},    // 6 s
    {at_most, 6, l3_s5, -5},  // 6 s
    {equal, 7, l3_s6, -25},   // 26 s
    {equal, 8, {}, 0, true},
};

// ============================================================================
// [SECTION] level 4
// ============================================================================

inline constexpr vec2 l4_s1_at[] = {{12, 0}, {14, 2}, {14, -2}, {16, 3}, {16, -3}};
inline constexpr vec2 l4_s4_at[] = {{11.4f, 0.06f},   {13.5f, 2.8f},    {14.12f, -3.42f},
                                    {15.66f, -0.53f}, {17.84f, 1.83f},  {18.71f, -2.37f},
                                    {21.19f, 2.9f},   {21.55f, -3.5f},  {21.35f, -0.33f}};
// Three clusters of five, starting at x = 12, 24 and 36. Each has a full column of three with two
// more points 2 behind it.
inline constexpr vec2 l4_s5_at[] = {{12, 2.5f},  {12, 0},     {14, 2.5f}, {14, -2.5f}, {12, -2.5f},
                                    {24, 0},     {26, 0},     {24, 2.5f}, {26, 2.5f},  {24, -2.5f},
                                    {36, -2.5f}, {38, -2.5f}, {36, 0},    {38, 0},     {36, 2.5f}};

inline constexpr G l4_s1[] = {field(look_named("inimigo9"), l4_s1_at, 1.5f)};
inline constexpr G l4_s2[] = {field(look_named("inimigo9"), list_d, 1.5f)};
inline constexpr G l4_s3[] = {alternating(look_named("inimigo9b"), look_named("inimigo9c"), list_e, 1.5f)};
inline constexpr G l4_s4[] = {field(look_named("inimigo4b"), l4_s4_at, 1.5f)};
inline constexpr G l4_s5[] = {field(look_named("inimigo7"), l4_s5_at, 3)};
inline constexpr G l4_s6[] = {field(look_named("inimigo2"), list_f, 2)};

// Wave 6 makes all three clusters of l4_s5_at at once, and the 21 s after it is the longest pause
// of the level. The boss comes 4 + 3 + 6 + 2 x 3 + 21 + 6 = 46 s after the first wave.
inline constexpr wave_step level4[] = {
    {equal, 1, l4_s1, -3},    // 4 s
    {equal, 2, l4_s2, -2},    // 3 s
    {equal, 3, l4_s3, -5},    // 6 s
    {at_most, 5, l4_s4, -2},  // 3 s
    {equal, 6, l4_s5, -20},   // 21 s
    {equal, 7, l4_s6, -5},    // 6 s
    {equal, 8, {}, 0, true},
};

// ============================================================================
// [SECTION] level 5
// ============================================================================

inline constexpr vec2 l5_heavy[] = {{12, 0}};
// A falling line of nine points 2 apart in x. It drops 1 after the first point and 0.5 after each
// later one, down to (28, -3).
inline constexpr vec2 l5_s3_at[] = {{12, 1.5f}, {14, 0.5f}, {16, 0},     {18, -0.5f}, {20, -1},
                                    {22, -1.5f}, {24, -2},  {26, -2.5f}, {28, -3}};

inline constexpr G l5_s1[] = {field(look_named("inimigo10"), list_g, 1)};
inline constexpr G l5_s2[] = {field(look_named("inimigo8"), l5_heavy, 2)};
inline constexpr G l5_s3[] = {field(look_named("inimigo6b"), l5_s3_at, 1.5f)};
inline constexpr G l5_s4[] = {field(look_named("inimigo1d"), list_h, 1.5f)};
inline constexpr G l5_s5[] = {field(look_named("inimigo2"), list_f, 2)};
inline constexpr G l5_s6[] = {field(look_named("inimigo3"), list_f, 2.5f)};

// Waves 3 to 6 are two groups played twice each, 4 s apart. The boss step waits for count 9, which
// comes 60 s after the first wave.
inline constexpr wave_step level5[] = {
    {equal, 1, l5_s1, -8},    // 9 s
    {equal, 2, l5_s2, -20},   // 21 s
    {at_most, 4, l5_s3, -3},  // 4 s
    {at_most, 6, l5_s4, -3},  // 4 s
    {equal, 7, l5_s5, -7},    // 8 s
    {equal, 8, l5_s6, -5},    // 6 s
    {equal, 9, {}, 0, true},
};

// ============================================================================
// [SECTION] level 6
// ============================================================================

inline constexpr vec2 l6_s7_at[] = {{10.5f, 2.89f},  {16.84f, 0.44f}, {12.65f, -3.3f},
                                    {22.58f, 3.24f}, {21.68f, -2.65f}, {26.32f, 0.24f},
                                    {30.31f, 3.08f}, {31.66f, -3},     {36.05f, -0.1f}};

inline constexpr G l6_s1[] = {field(look_named("inimigo2"), list_g, 2)};
inline constexpr G l6_s2[] = {field(look_named("inimigo3"), list_g, 2.5f)};
inline constexpr G l6_s3[] = {alternating(look_named("inimigo9b"), look_named("inimigo9c"), list_e, 1.5f)};
inline constexpr G l6_s4[] = {field(look_named("inimigo10"), list_h, 1)};
inline constexpr G l6_s5[] = {field(look_named("inimigo2"), list_f, 2)};
inline constexpr G l6_s6[] = {field(look_named("inimigo9"), list_d, 1.5f)};
inline constexpr G l6_s7[] = {field(look_named("inimigo11"), l6_s7_at, 2)};

// The longest script: thirteen waves and 75 s before the boss. Waves 12 and 13 bring back the
// groups of steps 6 and 2, so editing l6_s6 or l6_s2 changes two places in the level.
inline constexpr wave_step level6[] = {
    {equal, 1, l6_s1, -8},     // 9 s
    {equal, 2, l6_s2, -10},    // 11 s
    {at_most, 4, l6_s3, -3},   // 4 s
    {at_most, 6, l6_s4, -3},   // 4 s
    {equal, 7, l6_s5, -7},     // 8 s
    {at_most, 9, l6_s6, -3},   // 4 s
    {at_most, 11, l6_s7, -3},  // 4 s
    {equal, 12, l6_s6, -3},    // 4 s
    {equal, 13, l6_s2, -10},   // 11 s
    {equal, 14, {}, 0, true},
};

// ============================================================================
// [SECTION] level 7
// ============================================================================

inline constexpr vec2 l7_s1_at[] = {{12, 2},    {12, -3},   {14, -0.5f}, {16, 2},      {16, -3},
                                    {19.5f, 2}, {19.5f, -3}, {23.5f, 2}, {23.5f, -3}, {21.5f, -0.5f}};

// Made from a resource path, so both looks stay blank and no template is needed for it.
inline constexpr G l7_s1[] = {{S::resource, no_look, no_look, paths::inimigo8b, l7_s1_at, 2}};
inline constexpr G l7_s2[] = {alternating(look_named("inimigo9b"), look_named("inimigo9c"), list_i, 1.5f)};
inline constexpr G l7_s3[] = {field(look_named("inimigo2"), list_f, 2)};
// The points are those of level 6's fourth step, but the last value is 1.5 here and 1 there: it
// belongs to the group, not to the shared list.
inline constexpr G l7_s5[] = {field(look_named("inimigo10"), list_h, 1.5f)};

// Steps 4 and 6 reuse the groups of steps 3 and 2, hence no l7_s4 or l7_s6. Waves 5 and 6 are each
// followed by 2 s, the shortest pause in these scripts. The boss comes 6 + 9 + 4 + 8 + 2 x 2 + 9 =
// 40 s after the first wave.
inline constexpr wave_step level7[] = {
    {equal, 1, l7_s1, -5},    // 6 s
    {equal, 2, l7_s2, -8},    // 9 s
    {equal, 3, l7_s3, -3},    // 4 s
    {equal, 4, l7_s3, -7},    // 8 s
    {at_most, 6, l7_s5, -1},  // 2 s
    {equal, 7, l7_s2, -8},    // 9 s
    {equal, 8, {}, 0, true},
};

// ============================================================================
// [SECTION] level 8
// ============================================================================

// No waves: the boss comes 4 s after the level begins.
inline constexpr wave_step level8[] = {
    {equal, 1, {}, 0, true},
};

} // namespace waves
