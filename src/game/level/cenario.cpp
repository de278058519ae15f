/*
 * Holds the scenery lists as constant data, with scenery_of() as the lookup by level number. The
 * entries are pointers to members of `respawinimigos`, so a list names fields and needs an
 * instance to reach the actual objects. The table rows are views of these arrays, which must
 * therefore live as long as the table does.
 */
#include "game/level/cenario.hpp"

namespace {

using R = respawinimigos;

// Fields ending in b stand only in classic and off lists; the normal lists use the ones without
// it.
constexpr scenery_field l1_classic[] = {&R::particula_fase1b, &R::particula_fase1_2b};
constexpr scenery_field l1_normal[] = {&R::particula_fase1, &R::particula_fase1_2};

// Both colour variants of level 1's layers are listed, so they go whichever mode level 1 ended in.
constexpr scenery_field l2_off[] = {&R::particula_fase1b, &R::particula_fase1_2b, &R::particula_fase1,
                                    &R::particula_fase1_2};
constexpr scenery_field l2_classic[] = {&R::particula1_fase2b, &R::particula2_fase2b};
constexpr scenery_field l2_normal[] = {&R::particula1_fase2, &R::particula2_fase2};

constexpr scenery_field l3_off[] = {&R::particula1_fase2, &R::particula2_fase2, &R::particula1_fase2b,
                                    &R::particula2_fase2b};
// The level 1 particle layers that level 2 switched off come back here and stay in use up to level
// 6.
constexpr scenery_field l3_classic[] = {&R::fundo_fase3b, &R::particula_fase1b, &R::particula_fase1_2b};
constexpr scenery_field l3_normal[] = {&R::fundo_fase3, &R::particula_fase1, &R::particula_fase1_2};

// Only the background of level 3 goes; its particle layers are also in level 4's lists, and
// listing them here would contradict those.
constexpr scenery_field l4_off[] = {&R::fundo_fase3, &R::fundo_fase3b};
constexpr scenery_field l4_classic[] = {&R::fundo_fase4b, &R::particula_fase1b, &R::particula_fase1_2b};
constexpr scenery_field l4_normal[] = {&R::fundo_fase4, &R::particula_fase1, &R::particula_fase1_2};

constexpr scenery_field l5_off[] = {&R::fundo_fase4, &R::fundo_fase4b};
constexpr scenery_field l5_classic[] = {&R::fundo_fase5b, &R::particula_fase1b, &R::particula_fase1_2b};
constexpr scenery_field l5_normal[] = {&R::fundo_fase5, &R::particula_fase1, &R::particula_fase1_2};

// The classic list of this level has one layer from level 2, the normal list has particula_fase6
// in its place.
constexpr scenery_field l6_off[] = {&R::fundo_fase5, &R::fundo_fase5b};
constexpr scenery_field l6_classic[] = {&R::fundo_fase6b, &R::particula_fase1b, &R::particula_fase1_2b,
                                        &R::particula2_fase2b};
constexpr scenery_field l6_normal[] = {&R::fundo_fase6, &R::particula_fase1, &R::particula_fase1_2,
                                       &R::particula_fase6};

// Levels 7 and 8 leave particula_fase6 as level 6 left it.
constexpr scenery_field l7_off[] = {&R::particula_fase1, &R::particula_fase1_2, &R::particula_fase1b,
                                    &R::particula_fase1_2b};
// The background of level 6 carries on, so the off list above names particle layers only.
constexpr scenery_field l7_classic[] = {&R::fundo_fase6b, &R::particula2_fase2b};
constexpr scenery_field l7_normal[] = {&R::fundo_fase6, &R::particula2_fase2};

// Each channel is the number in the trailing comment divided by 255: 23 / 255 = 0.09019608.
constexpr eng::color dark{0.09019608f, 0.09803922f, 0.1058824f, 1};    // 23, 25, 27
constexpr eng::color teal{0.03921569f, 0.2941177f, 0.3019608f, 1};     // 10, 75, 77
constexpr eng::color indigo{0.1568628f, 0.1372549f, 0.482353f, 1};     // 40, 35, 123
constexpr eng::color wine{0.3411765f, 0.07843138f, 0.1803922f, 1};     // 87, 20, 46
constexpr eng::color umber{0.254902f, 0.1843137f, 0.1843137f, 1};      // 65, 47, 47

// The position in the table is the level, counted from zero, so rows can't be reordered. The last
// two rows are the same because levels 7 and 8 share their scenery.
constexpr level_scenery table[] = {
    {{}, l1_classic, l1_normal, dark},
    {l2_off, l2_classic, l2_normal, teal},
    {l3_off, l3_classic, l3_normal, indigo},
    {l4_off, l4_classic, l4_normal, wine},
    {l5_off, l5_classic, l5_normal, umber},
    {l6_off, l6_classic, l6_normal, dark},
    {l7_off, l7_classic, l7_normal, teal},
    {l7_off, l7_classic, l7_normal, teal},
};

} // namespace

const level_scenery* scenery_of(int fase) {
    // Level 1 reads row 0 and level 8 row 7; the 8 here has to match the number of rows.
    if (fase < 1 || fase > 8) return nullptr;
    return &table[fase - 1];
}
