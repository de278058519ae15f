// The level table (levels.hpp): the scenery lists and colours of each
// level, then one row per level.
//
// [SECTION] scenery   [SECTION] the table
#include "game/level/levels.hpp"

#include <array>
#include <cstddef>

#include "game/level/wave_scripts.hpp"

namespace {

// ============================================================================
// [SECTION] scenery
// ============================================================================

using R = respawinimigos;

// The entries are pointers to members of respawinimigos, so a list names fields without needing an
// object and can be a compile-time constant. Fields ending in "b" go in the classic lists, their
// plain counterparts in the normal ones.
constexpr scenery_field l1_classic[] = {&R::particula_fase1b, &R::particula_fase1_2b};
constexpr scenery_field l1_normal[] = {&R::particula_fase1, &R::particula_fase1_2};

// Both colour variants of level 1's layers are listed, since either pair may be the active one
// when level 2 begins.
constexpr scenery_field l2_off[] = {&R::particula_fase1b, &R::particula_fase1_2b, &R::particula_fase1,
                                    &R::particula_fase1_2};
constexpr scenery_field l2_classic[] = {&R::particula1_fase2b, &R::particula2_fase2b};
constexpr scenery_field l2_normal[] = {&R::particula1_fase2, &R::particula2_fase2};

// Clears level 2's layers only; the level 1 layers that level 2 switched off come back through the
// two lists below.
constexpr scenery_field l3_off[] = {&R::particula1_fase2, &R::particula2_fase2, &R::particula1_fase2b,
                                    &R::particula2_fase2b};
constexpr scenery_field l3_classic[] = {&R::fundo_fase3b, &R::particula_fase1b, &R::particula_fase1_2b};
constexpr scenery_field l3_normal[] = {&R::fundo_fase3, &R::particula_fase1, &R::particula_fase1_2};

// Only the level 3 backdrop goes. The particula_fase1 layers carry on, so they belong in this
// level's colour lists and must not be listed here.
constexpr scenery_field l4_off[] = {&R::fundo_fase3, &R::fundo_fase3b};
constexpr scenery_field l4_classic[] = {&R::fundo_fase4b, &R::particula_fase1b, &R::particula_fase1_2b};
constexpr scenery_field l4_normal[] = {&R::fundo_fase4, &R::particula_fase1, &R::particula_fase1_2};

constexpr scenery_field l5_off[] = {&R::fundo_fase4, &R::fundo_fase4b};
constexpr scenery_field l5_classic[] = {&R::fundo_fase5b, &R::particula_fase1b, &R::particula_fase1_2b};
constexpr scenery_field l5_normal[] = {&R::fundo_fase5, &R::particula_fase1, &R::particula_fase1_2};

constexpr scenery_field l6_off[] = {&R::fundo_fase5, &R::fundo_fase5b};
// The two modes differ in more than the variant here: classic adds particula2_fase2b, while normal
// adds particula_fase6.
constexpr scenery_field l6_classic[] = {&R::fundo_fase6b, &R::particula_fase1b, &R::particula_fase1_2b,
                                        &R::particula2_fase2b};
constexpr scenery_field l6_normal[] = {&R::fundo_fase6, &R::particula_fase1, &R::particula_fase1_2,
                                       &R::particula_fase6};

// Levels 7 and 8 switch particula_fase6 neither on nor off.
constexpr scenery_field l7_off[] = {&R::particula_fase1, &R::particula_fase1_2, &R::particula_fase1b,
                                    &R::particula_fase1_2b};
// The level 6 backdrop stays in use, which is why l7_off leaves it out; the particula2_fase2 pair
// takes over from the particula_fase1 layers. Level 8's row uses these same lists, so an edit
// changes both levels.
constexpr scenery_field l7_classic[] = {&R::fundo_fase6b, &R::particula2_fase2b};
constexpr scenery_field l7_normal[] = {&R::fundo_fase6, &R::particula2_fase2};

// Each channel is a byte value divided by 255, as in 23 / 255 = 0.09019608; the bytes stand beside
// each colour.
constexpr eng::color dark{0.09019608f, 0.09803922f, 0.1058824f, 1};    // 23, 25, 27
constexpr eng::color teal{0.03921569f, 0.2941177f, 0.3019608f, 1};     // 10, 75, 77
constexpr eng::color indigo{0.1568628f, 0.1372549f, 0.482353f, 1};     // 40, 35, 123
constexpr eng::color wine{0.3411765f, 0.07843138f, 0.1803922f, 1};     // 87, 20, 46
constexpr eng::color umber{0.254902f, 0.1843137f, 0.1843137f, 1};      // 65, 47, 47

// Levels 7 and 8 leave particula_fase6 as level 6 left it; a single-level
// scene of theirs starts with it in normal colours.
constexpr scenery_field l7_kept[] = {&R::particula_fase6};

// ============================================================================
// [SECTION] the table
// ============================================================================

constexpr eng::vec3 far_right{12.5f, 0, 0};

// clang-format off
constexpr auto rows = std::to_array<level_row>({
    {1, {keys::fase1, keys::estrelas1, keys::score1}, "v2/fundo1",
     {waves::level1, {"boss1", {13, 0, 0}, 3}}, boss_named("boss1"),
     {{}, l1_classic, l1_normal, dark},
     {"respawinimigo", "fase1_solo", true, false}},
    {2, {keys::fase2, keys::estrelas2, keys::score2}, "v2/fundo2",
     {waves::level2, {"boss2", {13, 0, 0}, 2.5f}}, boss_named("boss2"),
     {l2_off, l2_classic, l2_normal, teal},
     {"respawinimigo2", "fase2", true, true}},
    {3, {keys::fase3, keys::estrelas3, keys::score3}, "v2/fundo3",
     {waves::level3, {"boss3", far_right, 2}}, boss_named("boss3"),
     {l3_off, l3_classic, l3_normal, indigo},
     {"respawinimigo3", "fase3", false, false}},
    {4, {keys::fase4, keys::estrelas4, keys::score4}, "v2/fundo4",
     {waves::level4, {"boss4", far_right, 2}}, boss_named("boss4"),
     {l4_off, l4_classic, l4_normal, wine},
     {"respawinimigo4", "fase4", false, false}},
    {5, {keys::fase5, keys::estrelas5, keys::score5}, "v2/fundo5",
     {waves::level5, {"boss5", far_right, 2}}, boss_named("boss5"),
     {l5_off, l5_classic, l5_normal, umber},
     {"respawinimigo5", "fase5", false, false}},
    {6, {keys::fase6, keys::estrelas6, keys::score6}, "v2/fundo6",
     {waves::level6, {"boss6", far_right, 2}}, boss_named("boss6"),
     {l6_off, l6_classic, l6_normal, dark},
     {"respawinimigo6", "fase6", false, false}},
    {7, {keys::fase7, keys::estrelas7, keys::score7}, "v2/fundo7",
     {waves::level7, {"boss7", far_right, 2}}, boss_named("boss7"),
     {l7_off, l7_classic, l7_normal, teal, l7_kept},
     {}},
    {8, {keys::fase8, keys::estrelas8, keys::score8}, "v2/fundo8",
     {waves::level8, {"boss8", far_right, 2}}, boss_named("boss8"),
     {l7_off, l7_classic, l7_normal, teal, l7_kept},
     {"respawinimigo8", "fase8", false, false}},
#ifdef PP_EXTRA_LEVEL_ROW
    // A build that proves the table: one more row, from the tests.
#include PP_EXTRA_LEVEL_ROW
#endif
});
// clang-format on

constexpr bool rows_in_level_order() {
    // Index i must hold level i + 1, so a gap, a duplicate or a swapped pair makes this false.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].fase != static_cast<int>(i) + 1) return false;
    return true;
}
// level_of() finds a row by its position alone, so a misplaced row would hand out another level's
// data. This stops the build instead, and covers the optional extra row too.
static_assert(rows_in_level_order());

} // namespace

// The size is a compile-time constant, so the count is already set before any start-up code in
// other source files runs. The extern gives the const external linkage.
extern const int level_count = static_cast<int>(rows.size());

// Levels count from 1 and rows from 0: level 3 is rows[2], while 0 or level_count + 1 gives null.
// The pointer leads into the static table, so it stays valid and must not be freed.
const level_row* level_of(int fase) {
    if (fase < 1 || fase > level_count) return nullptr;
    return &rows[static_cast<std::size_t>(fase - 1)];
}

// The match is on the whole name, so "fase3" gives 3 and "fase3b" gives 0. Since level_of(0) is
// null, the result can be passed straight on without a check.
int level_named(std::string_view name) {
    for (const level_row& row : rows)
        if (row.keys.fase.name == name) return row.fase;
    return 0;
}

// Points into the row itself, not to a copy; a level outside the table passes its null through.
const level_script* wave_script(int fase) {
    const level_row* row = level_of(fase);
    return row ? &row->script : nullptr;
}

const level_scenery* scenery_of(int fase) {
    const level_row* row = level_of(fase);
    return row ? &row->scenery : nullptr;
}

// Two cases give null: a level outside the table, and a row whose member is left empty. Level 7
// has a row, but its {} leaves the name empty, so callers see no single-level scene for it.
const single_level_member* single_level_row(int fase) {
    const level_row* row = level_of(fase);
    return row && !row->solo.name.empty() ? &row->solo : nullptr;
}
