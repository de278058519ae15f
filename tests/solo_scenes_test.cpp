// The single-level scenes as built and as run from the command line: each
// shows the scenery and background its level has in the campaign, in both
// colour modes; each carries its spawner and no director; the level-3 waves
// come at their times in a headless run's dumps.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "game/core/run_state.hpp"
#include "game/game.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/level/single_level/respawinimigo.hpp"
#include "platform/camera.hpp"
#include "platform/world.hpp"
#include "runner_fixture.hpp"

namespace {

// Sixty frames make one simulated second.
constexpr float dt = 1.0f / 60;

// These names are the whole scenery comparison: seen() ignores an object missing from this list,
// so new level scenery has to be added here before a difference in it can fail the test.
const char* const scenery_names[] = {
    "particula_fase1",  "particula_fase1b",  "particula_fase1_2", "particula_fase1_2b", "particula1_fase2",
    "particula1_fase2b", "particula2_fase2", "particula2_fase2b", "particula_fase6",    "fundo_fase3",
    "fundo_fase3b",     "fundo_fase4",       "fundo_fase4b",      "fundo_fase5",        "fundo_fase5b",
    "fundo_fase6",      "fundo_fase6b",
};

// A world boiled down to what the test compares. The set holds copied strings, so it outlives its
// world, and several active objects of one name count once.
struct look {
    std::set<std::string> shown;
    eng::color background;
};

struct solo_case {
    const char* scene;
    int fase;
    bool classic;
};

// Both colour modes of a scene need distinct test names, and gtest accepts only letters, digits
// and underscores: {"fase2", 2, true} becomes fase2_classic.
std::string case_name(const ::testing::TestParamInfo<solo_case>& i) {
    return std::string(i.param.scene) + (i.param.classic ? "_classic" : "_normal");
}

class solo_look : public ::testing::TestWithParam<solo_case> {
protected:

    // A fresh game world in the chosen colour mode.
    static void fresh(eng::world& w, bool classic) {
        // The colour mode is stored before any scene loads, because both callers load theirs only
        // after this returns.
        install_game(w, {false});
        w.res.add_material("hit", eng::material::hit);
        w.store.set_int("visual_retro", classic ? 1 : 0);
    }
    static look seen(const eng::world& w) {
        look l;
        for (const char* n : scenery_names)
            w.for_each_object([&](const eng::scene_object& o) {
                // An object that is on itself but sits under a switched-off parent does not count
                // as shown.
                if (o.name == n && o.active_in_hierarchy()) l.shown.insert(n);
            });
        // With no main camera the background stays as look's default.
        if (const eng::camera* c = w.main_camera()) l.background = c->background;
        return l;
    }
    // The campaign played up to level `fase`, one level a frame.
    static look campaign(int fase, bool classic) {
        eng::world w;
        fresh(w, classic);
        EXPECT_TRUE(w.load_scene_now("fase1"));
        w.run_frame(dt);
        // Levels are stepped through rather than jumped to, so each change gets its own frame. For
        // fase 3 that is a frame in level 1, one in 2 and one in 3; for fase 1 the loop does not
        // run.
        for (int k = 2; k <= fase; ++k) {
            run_of(w).level.fase = k;
            w.run_frame(dt);
        }
        // The last level thus has two frames before it is looked at, the same as the single-level
        // scene gets in the test below.
        w.run_frame(dt);
        return seen(w);
    }
};

TEST_P(solo_look, ShowsTheSceneryAndBackgroundOfItsCampaignLevel) {
    const solo_case& c = GetParam();
    look expected = campaign(c.fase, c.classic);
    eng::world w;
    fresh(w, c.classic);
    ASSERT_TRUE(w.load_scene_now(c.scene));
    w.run_frame(dt);
    w.run_frame(dt);
    look got = seen(w);
    // Two empty sets would compare equal, so this keeps the next check from passing with nothing
    // shown on either side.
    EXPECT_FALSE(expected.shown.empty());
    EXPECT_EQ(got.shown, expected.shown);
    EXPECT_EQ(got.background.r, expected.background.r);
    EXPECT_EQ(got.background.g, expected.background.g);
    EXPECT_EQ(got.background.b, expected.background.b);

    eng::scene_object* host = w.find("respawinimigo");
    ASSERT_NE(host, nullptr);
    // The two component types differ by one letter: respawinimigos is the director, respawinimigo
    // the spawner. The object's name alone does not tell which one it carries.
    EXPECT_EQ(host->get<respawinimigos>(), nullptr) << "a spawner instead of the director";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(scenes, solo_look, ::testing::Values(
    solo_case{"fase1_solo", 1, false}, solo_case{"fase1_solo", 1, true},
    solo_case{"fase2", 2, false},      solo_case{"fase2", 2, true},
    solo_case{"fase3", 3, false},      solo_case{"fase3", 3, true},
    solo_case{"fase4", 4, false},      solo_case{"fase4", 4, true},
    solo_case{"fase5", 5, false},      solo_case{"fase5", 5, true},
    solo_case{"fase6", 6, false},      solo_case{"fase6", 6, true},
    solo_case{"fase8", 8, false},      solo_case{"fase8", 8, true}), case_name);
// clang-format on

TEST(solo_scene_kinds, EachSceneCarriesItsOwnSpawner) {
    eng::world w;
    install_game(w, {false});
    // Each call replaces the scene in the same world. A missing object or component gives false
    // instead of a crash, and the level number must match too, so another level's spawner fails.
    auto has = [&](const char* scene, int fase) {
        EXPECT_TRUE(w.load_scene_now(scene));
        eng::scene_object* host = w.find("respawinimigo");
        const respawinimigo* s = host ? host->get<respawinimigo>() : nullptr;
        return s && s->fase == fase;
    };
    EXPECT_TRUE(has("fase1_solo", 1));
    EXPECT_TRUE(has("fase2", 2));
    EXPECT_TRUE(has("fase3", 3));
    EXPECT_TRUE(has("fase4", 4));
    EXPECT_TRUE(has("fase5", 5));
    EXPECT_TRUE(has("fase6", 6));
    EXPECT_TRUE(has("fase8", 8));
    EXPECT_FALSE(w.has_scene("fase7")) << "level 7 has no single-level scene";
}

// ---- through the executable ------------------------------------------------------

using solo_runner = runner_fixture;

// The whole name must match, so "inimigo5(Clone)" does not count the "inimigo5b(Clone)" objects.
int active_named(const nlohmann::json& dump, const std::string& name) {
    int n = 0;
    for (const auto& o : dump["objects"])
        if (o["name"] == name && o["active"] == true) ++n;
    return n;
}

// The dump times form pairs 0.05 s either side of the steps at 4, 15, 18 and 24 s, so step k has
// d[2k] before it and d[2k + 1] after it.
TEST_F(solo_runner, Level3WavesComeAtTheirTimesInTheDumps) {
    // Level 3 from 4 s: 11 s, 3 s and 6 s between its first four steps.
    ASSERT_EQ(run("--headless --scene fase3 --seconds 30 --dump-at 3.95,4.05,14.95,15.05,17.95,18.05,23.95,24.05 "
                  "--dump " + path("d.json"))
                  .exit_code,
              0);
    std::vector<nlohmann::json> d = read_json_lines("d.json");
    ASSERT_EQ(d.size(), 8u);
    auto tempo = [&](int i) { return d[static_cast<std::size_t>(i)]["statics"]["respawinimigo3.tempo"].get<float>(); };
    // The clock value each step leaves behind. A step fires at 1, so the pause is 1 minus the
    // reset: -10 gives 11 s, -2 gives 3 s and -5 gives 6 s.
    const float resets[] = {-10, -2, -5, -5};
    for (int k = 0; k < 4; ++k) {
        // Each pause may run a frame long, so the steps drift a frame at most each.
        EXPECT_GT(tempo(2 * k), 0.85f) << "just before step " << k + 1;
        // At 3.95 s a clock begun at -3 reads about 0.95; at 1 or more the step would already be
        // due.
        EXPECT_LT(tempo(2 * k), 1.0f) << "just before step " << k + 1;
        EXPECT_GE(tempo(2 * k + 1), resets[k]) << "just after step " << k + 1;
        // The dump comes 0.05 s after the step, so a reset to -10 reads about -9.95.
        EXPECT_LT(tempo(2 * k + 1), resets[k] + 0.1f) << "just after step " << k + 1;
    }
    EXPECT_EQ(active_named(d[0], "inimigo6(Clone)"), 0);
    EXPECT_EQ(active_named(d[1], "inimigo6(Clone)"), 5);
    // The second step, d[2] and d[3], is checked by its clock only; the copies counted from here
    // on belong to the third and fourth.
    EXPECT_EQ(active_named(d[4], "inimigo5(Clone)") + active_named(d[4], "inimigo5b(Clone)"), 0);
    EXPECT_EQ(active_named(d[5], "inimigo5(Clone)"), 3);
    EXPECT_EQ(active_named(d[5], "inimigo5b(Clone)"), 3);
    EXPECT_EQ(active_named(d[6], "inimigo1b(Clone)") + active_named(d[6], "inimigo1c(Clone)"), 0);
    EXPECT_EQ(active_named(d[7], "inimigo1b(Clone)"), 4);
    EXPECT_EQ(active_named(d[7], "inimigo1c(Clone)"), 3);
}

} // namespace
