// The boss fights in a small world: arrival, damage, charge, volleys, death,
// points, unlocks and removal.
//
// [SECTION] set-up     [SECTION] arrival and damage   [SECTION] the charge
// [SECTION] volleys    [SECTION] death                [SECTION] looks
#include <algorithm>
#include <cmath>
#include <vector>

#include "boss_test_world.hpp"

#include "game/core/run_state.hpp"

namespace {

using boss_test::boss_world;
using boss_test::dt;

// The bosses that stop in the fixed band between x 4 and 5. boss8 is left out because its stopping
// place depends on the right limit marker, so it has its own arrival test.
constexpr boss_id arriving[] = {boss_named("boss1"), boss_named("boss2"), boss_named("boss3"), boss_named("boss4"),
                                boss_named("boss5"), boss_named("boss6"), boss_named("boss7")};

// ---- set-up ---------------------------------------------------------------------

TEST_F(boss_world, set_up_clears_its_own_statics_and_reads_the_table) {
    // All three flags are dirtied before the boss is spawned, so the checks after the first frame
    // can only pass if the set-up itself resets them.
    run_of(w).boss_of(boss_named("boss2")).passouboss = run_of(w).boss_of(boss_named("boss2")).destroi = run_of(w).boss_of(boss_named("boss2")).ganhou = true;
    run_of(w).boss_of(boss_named("boss1")).passouboss = true;
    boss_frame& b = spawn(boss_named("boss2"));
    frames(1);
    EXPECT_FALSE(run_of(w).boss_of(boss_named("boss2")).passouboss);
    EXPECT_FALSE(run_of(w).boss_of(boss_named("boss2")).destroi);
    EXPECT_FALSE(run_of(w).boss_of(boss_named("boss2")).ganhou);
    EXPECT_TRUE(run_of(w).boss_of(boss_named("boss1")).passouboss) << "another boss's flags are not this boss's business";
    EXPECT_EQ(b.vida, boss_row(boss_named("boss2")).vida);
    // Exactly one of the two drift flags is set, and direcao decides which: 2 means down, anything
    // else means up.
    EXPECT_TRUE(b.sobe != b.desce);
    EXPECT_EQ(b.direcao == 2, b.desce);
}

TEST_F(boss_world, the_ship_clears_every_passouboss) {
    for (int i = 0; i < boss_count; ++i) run_of(w).boss_of(static_cast<boss_id>(i)).passouboss = true;
    limpar_passouboss(w);
    for (int i = 0; i < boss_count; ++i) EXPECT_FALSE(run_of(w).boss_of(static_cast<boss_id>(i)).passouboss);
}

// ---- arrival and damage --------------------------------------------------------------

TEST_F(boss_world, hits_before_arrival_flash_and_spark_but_take_nothing) {
    // At scale 3 and x 13 the boss is still well outside the band after two frames, so perder_vida
    // is false and hits are shown without being charged.
    boss_frame& b = spawn(boss_named("boss1"), {13, 0, 0}, 3);
    frames(2);
    touch("tiro");
    EXPECT_EQ(count_named("hitv2(Clone)"), 1);
    EXPECT_EQ(b.sprite->mat, eng::material::hit) << "the flash shows at once";
    touch("especial");
    EXPECT_EQ(count_named("hitv2(Clone)"), 1) << "only shots leave a spark";
    EXPECT_EQ(b.vida, boss_row(boss_named("boss1")).vida);
    EXPECT_FALSE(b.perder_vida);
    // Five frames are 0.1 s, twice the length of the flash, so the normal material must be back.
    frames(5);
    EXPECT_EQ(b.sprite->mat, eng::material::normal) << "the flash lasts 0.05 s";
}

// Arrival zeroes the horizontal speed, sets the drift speed to 2 and turns perder_vida on, which
// is what lets hits cost health from then on.
TEST_F(boss_world, every_arriving_boss_settles_in_the_band_and_can_then_be_hurt) {
    for (boss_id id : arriving) {
        SCOPED_TRACE(boss_row(id).name);
        boss_frame& b = spawn(id);
        ASSERT_TRUE(arrive(b));
        float at = boss_obj->position().x;
        EXPECT_GT(at, 4);
        EXPECT_LT(at, 5);
        EXPECT_EQ(b.speedX, 0);
        EXPECT_EQ(b.speedY, 2);
        int before = b.vida;
        touch("tiro");
        // A shot costs 10 and a special 200. Both checks count from the same starting value, so
        // the second expects 10 + 200 = 210.
        EXPECT_EQ(b.vida, before - 10);
        touch("especial");
        EXPECT_EQ(b.vida, before - 210);
        frames(10);
        EXPECT_NEAR(boss_obj->position().x, at, 1e-5f) << "it stays put";
        // The object is removed and a frame run before the next round, so that only one boss is in
        // the world when the next one spawns.
        w.destroy(*boss_obj.get());
        frames(1);
    }
}

// Arrival is tested against the position once a frame, not against the path between two frames.
// Here x goes 10.6, 8.2, 5.8, 3.4 and is never seen between 4 and 5, so the boss flies on and
// stays unhurtable.
TEST_F(boss_world, a_frame_that_carries_the_boss_over_the_band_does_not_stop_it) {
    boss_frame& b = spawn(boss_named("boss1"), {13, 0, 0}, 3);
    b.speedX = 120;  // 2.4 units a frame: 5.8, then 3.4
    frames(12);
    EXPECT_FALSE(b.perder_vida);
    EXPECT_LT(boss_obj->position().x, 0);
}

// The arrival test works on the field x, which in the first frame still holds the value it had
// before the object's position was copied in. A preset 4.5 therefore counts as inside the band and
// stops the boss where it spawned, at 12.5.
TEST_F(boss_world, a_template_x_is_read_by_the_first_arrival_test) {
    boss_frame& b = spawn(boss_named("boss5"));
    b.x = 4.5f;
    frames(1);
    EXPECT_TRUE(b.perder_vida);
    EXPECT_EQ(b.speedX, 0);
    EXPECT_NEAR(boss_obj->position().x, 12.5f, 1e-4f);
}

TEST_F(boss_world, boss8_stops_four_left_of_the_right_limit_and_keeps_its_drift) {
    struct { float limit; } cases[] = {{boss_test::right_edge}, {6.0f}};
    for (auto c : cases) {
        SCOPED_TRACE(c.limit);
        // The marker is moved before the spawn, so the second case shows that the stop follows the
        // marker and is not a fixed place. With the limit at 6 the boss stops at about x 2.
        w.find("limite_direita")->local_position.x = c.limit;
        boss_frame& b = spawn(boss_named("boss8"));
        float drift = b.speedY;
        frames(1);
        EXPECT_EQ(b.speedX, 2) << "its set-up speed";
        ASSERT_TRUE(arrive(b));
        float at = boss_obj->position().x;
        EXPECT_LE(at, c.limit - 4);
        // The boss stops in the first frame that finds it at or past the line, so it can overshoot
        // by no more than one frame's travel, 2 * dt. The 1e-4 only absorbs rounding.
        EXPECT_GT(at, c.limit - 4 - 2 * dt - 1e-4f);
        // Unlike the bosses of the fixed band, whose drift speed becomes 2 on arrival, this one
        // keeps the speed it was set up with.
        EXPECT_EQ(b.speedY, drift);
        frames(20);
        EXPECT_NEAR(boss_obj->position().x, at, 1e-5f);
        w.destroy(*boss_obj.get());
        frames(1);
    }
}

// The markers only swap the sobe and desce flags; the movement comes from the frames after them.
// Drift needs more than 10 health, and since the death step puts health back to 10, a beaten boss
// hangs still by the same rule.
TEST_F(boss_world, bounce_markers_turn_the_drift_and_ten_hit_points_hold_the_height) {
    boss_frame& b = spawn(boss_named("boss2"));
    ASSERT_TRUE(arrive(b));
    touch("inimigoabaixa");
    EXPECT_TRUE(b.desce);
    EXPECT_FALSE(b.sobe);
    float y0 = boss_obj->position().y;
    frames(10);
    // Ten frames at the drift speed of 2 move it 2 * 10 * 0.02 = 0.4 units down.
    EXPECT_NEAR(boss_obj->position().y, y0 - 2 * 10 * dt, 1e-4f);
    touch("inimigosobe");
    EXPECT_TRUE(b.sobe);
    b.vida = 10;  // alive, but at exactly 10
    float y1 = boss_obj->position().y;
    frames(10);
    EXPECT_NEAR(boss_obj->position().y, y1, 1e-6f);
    // One hit above the threshold the drift resumes, still upwards, because the direction flags
    // were not touched while it was held.
    b.vida = 20;
    frames(1);
    EXPECT_GT(boss_obj->position().y, y1);
}

// Removal by the limit bypasses the death step, so there are no points, no win and no destroi
// flag.
TEST_F(boss_world, the_enemy_limit_removes_the_boss_without_a_win) {
    spawn(boss_named("boss1"), {13, 0, 0}, 3);
    frames(2);
    touch("limiteinimigo");
    frames(1);
    EXPECT_EQ(boss(), nullptr);
    EXPECT_FALSE(run_of(w).level.ganhoub);
    EXPECT_EQ(run_of(w).level.pontos, 0);
    EXPECT_FALSE(run_of(w).boss_of(boss_named("boss1")).destroi);
}

// ---- the charge ------------------------------------------------------------------------

struct charge_case {
    // A positive speedX moves the boss left, so dash is the run towards the player's side and
    // back, being negative, the way home. pause is the value the volley clock is set to when the
    // dash begins.
    boss_id id;
    float dash, back, pause;
};

// A charge starts when tempoavanca reaches 12, and the next one follows 14 s after it. In 44 s
// that gives dashes near 12, 26 and 40 s, and the last one still has time to return before the run
// ends.
TEST_F(boss_world, charging_bosses_dash_and_return_once_in_every_14_seconds) {
    const charge_case cases[] = {{boss_named("boss3"), 8, -5, -3}, {boss_named("boss5"), 10, -10, -3},
                                 {boss_named("boss6"), 10, -10, -1}};
    for (const charge_case& c : cases) {
        SCOPED_TRACE(boss_row(c.id).name);
        boss_frame& b = spawn(c.id);
        std::vector<float> dashes, returns;
        // lowest starts far above any place the boss can reach, so the first frame replaces it.
        float clock = 0, last_speed = b.speedX, lowest = 100;
        for (int i = 0; i < static_cast<int>(44 / dt); ++i) {
            frames(1);
            clock += dt;
            // Only the frame in which the speed changes to the dash speed is counted; comparing
            // with last_speed keeps the rest of the dash from being counted again.
            if (b.speedX == c.dash && last_speed != c.dash) {
                dashes.push_back(clock);
                EXPECT_GE(b.tempoavanca, 12);
                EXPECT_EQ(b.speedY, 0);
                // The clock is set to the negative pause and then advanced in the same frame, so
                // -3 already reads -2.98. The next volley has to wait for the pause as well as its
                // normal interval.
                EXPECT_NEAR(b.tempotiro, c.pause + dt, 1e-5f) << "volleys held back";
            }
            if (b.speedX == c.back && last_speed != c.back) {
                returns.push_back(clock);
                // b.x is the position the turn was decided on. The boss may have run a little past
                // -7 by then, hence the half unit of slack.
                EXPECT_GT(b.x, -7 - 0.5f);
            }
            lowest = std::min(lowest, boss_obj->position().x);
            last_speed = b.speedX;
        }
        ASSERT_EQ(dashes.size(), 3u);
        EXPECT_EQ(returns.size(), 3u);
        EXPECT_NEAR(dashes[0], 12, 2 * dt);
        EXPECT_NEAR(dashes[1] - dashes[0], 14, 2 * dt);
        EXPECT_NEAR(dashes[2] - dashes[1], 14, 2 * dt);
        EXPECT_LT(lowest, -6);
        EXPECT_GT(lowest, -7.5f) << "it turns in the band between -7 and -6";
        EXPECT_EQ(b.speedX, 0) << "settled again after the last return";
        w.destroy(*boss_obj.get());
        frames(1);
    }
}

// Thirty seconds take in both moments, 12 s and 26 s, at which a charging boss would have dashed.
// tempoavanca staying at 0 shows that the charge clock does not even run for boss4.
TEST_F(boss_world, the_other_bosses_never_dash) {
    boss_frame& b = spawn(boss_named("boss4"));
    seconds(30);
    EXPECT_EQ(b.speedX, 0);
    EXPECT_EQ(b.tempoavanca, 0);
    EXPECT_GT(boss_obj->position().x, 4);
}

// The turn back belongs to a living boss. Death leaves speedX as it was, so the invisible body
// keeps running left, while the vertical drift ends.
TEST_F(boss_world, a_boss_dying_during_a_dash_keeps_its_speed) {
    boss_frame& b = spawn(boss_named("boss3"));
    while (b.speedX != 8) frames(1);
    frames(5);
    b.vida = 0;
    frames(1);
    EXPECT_TRUE(run_of(w).boss_of(boss_named("boss3")).passouboss);
    float y = boss_obj->position().y;
    float x = boss_obj->position().x;
    // At 8 units a second the way to -5 takes little over a second, so the loop ends before the
    // removal 3 s after death would take the object away.
    while (boss_obj->position().x > -5) {
        frames(1);
        EXPECT_EQ(b.speedX, 8);
        EXPECT_EQ(boss_obj->position().y, y) << "no drift once dead";
        EXPECT_LT(boss_obj->position().x, x);
        x = boss_obj->position().x;
    }
}

// ---- volleys ----------------------------------------------------------------------------

struct shot_seen {
    // Copies rather than references, because next_volley destroys the shots before it returns.
    std::string name;
    eng::vec3 at, scale;
};

class volleys : public boss_world {
protected:
    // Runs until the boss fires; returns the shots of that volley and the
    // shot origin's place at that moment.
    std::vector<shot_seen> next_volley(boss_frame& b, eng::vec3& origin) {
        std::vector<shot_seen> out;
        // 500 frames are 10 s, longer than the longest interval tested here, 4 s. If nothing is
        // fired the list comes back empty and the caller's size check fails.
        for (int i = 0; i < 500 && out.empty(); ++i) {
            std::size_t before = w.object_count();
            // The origin is taken before the frame, because the boss may move during it and the
            // shots have to be measured from where they were released.
            origin = b.nave->position();
            frames(1);
            // The full search for shots runs only when the number of objects has changed. If the
            // change was something else, nothing matches and the loop goes on.
            if (w.object_count() == before) continue;
            w.for_each_object([&](const eng::scene_object& o) {
                // New shots appear 0.9 left of the origin. The limit of 0.95 lets them in and
                // keeps out older shots that have already flown further left.
                if (o.tag == "tiroinimigo" && o.position().x > origin.x - 0.95f)
                    out.push_back({o.name, o.position(), o.local_scale});
            });
        }
        // A dashing boss would overtake its own shots: clear them.
        w.for_each_object([&](eng::scene_object& o) {
            if (o.tag == "tiroinimigo") w.destroy(o);
        });
        return out;
    }
};

// The three lists run in parallel: entry i of each describes the same shot, with its height given
// relative to the shot origin.
struct volley_case {
    boss_id id;
    std::vector<float> heights;
    std::vector<std::string> templates;
    std::vector<eng::vec2> scales;
};

TEST_F(volleys, each_fixed_volley_leaves_from_the_nose_as_the_table_says) {
    const eng::vec2 s{0.5f, 0.5f};
    const std::vector<volley_case> cases = {
        {boss_named("boss1"), {0}, {"boss1_tiroinimigo"}, {s}},
        {boss_named("boss2"), {0, 2, -2}, {"boss2_tiroinimigo", "boss2_tiroinimigo", "boss2_tiroinimigo"}, {s, s, s}},
        {boss_named("boss3"), {2, -2}, {"boss3_tiroinimigo", "boss3_tiroinimigo"}, {s, s}},
        {boss_named("boss4"), {0, 2, -2}, {"boss4_tiroinimigo2", "boss4_tiroinimigo", "boss4_tiroinimigo"}, {s, s, s}},
        {boss_named("boss5"), {2, -2}, {"boss5_tiroinimigo", "boss5_tiroinimigo"}, {{1.5f, 0.5f}, {1.5f, 0.5f}}},
        {boss_named("boss7"), {0, 2, -2}, {"boss7_tiroinimigo2", "boss7_tiroinimigo", "boss7_tiroinimigo"},
         {s, {2, 0.5f}, {2, 0.5f}}},
    };
    for (const volley_case& c : cases) {
        SCOPED_TRACE(boss_row(c.id).name);
        boss_frame& b = spawn(c.id);
        eng::vec3 o;
        std::vector<shot_seen> shots = next_volley(b, o);
        ASSERT_EQ(shots.size(), c.heights.size());
        for (std::size_t i = 0; i < c.heights.size(); ++i) {
            // Shots are matched by height rather than by list position, so the test does not
            // depend on the order in which the world lists its objects.
            auto it = std::find_if(shots.begin(), shots.end(), [&](const shot_seen& s2) {
                return std::fabs(s2.at.y - (o.y + c.heights[i])) < 1e-4f;
            });
            // This must stop the test before the lines below read through the iterator.
            ASSERT_NE(it, shots.end()) << "height " << c.heights[i];
            EXPECT_EQ(it->name, c.templates[i] + "(Clone)");
            EXPECT_NEAR(it->at.x, o.x - 0.9f, 1e-4f);
            EXPECT_EQ(it->at.z, 0);
            EXPECT_EQ(it->scale.x, c.scales[i].x);
            EXPECT_EQ(it->scale.y, c.scales[i].y);
            EXPECT_EQ(it->scale.z, 0);
        }
        w.destroy(*boss_obj.get());
        frames(1);
    }
}

// The volley clock starts with the first frame, wherever the boss is, so firing does not wait for
// arrival.
TEST_F(volleys, the_first_volley_comes_one_interval_after_the_first_frame) {
    struct { boss_id id; float interval; } cases[] = {
        {boss_named("boss1"), 1}, {boss_named("boss5"), 4}, {boss_named("boss6"), 3}, {boss_named("boss8"), 0.6f}};
    for (auto c : cases) {
        SCOPED_TRACE(boss_row(c.id).name);
        boss_frame& b = spawn(c.id);
        eng::vec3 o;
        int before = static_cast<int>(w.time.frame);
        next_volley(b, o);
        float waited = static_cast<float>(static_cast<int>(w.time.frame) - before) * dt;
        // The wait is a whole number of frames, so a tolerance of 1.5 frames accepts one frame
        // either way: 29 to 31 frames for the 0.6 s of boss8.
        EXPECT_NEAR(waited, c.interval, 1.5f * dt);
        w.destroy(*boss_obj.get());
        frames(1);
    }
}

// The kind is drawn once and kept in tipotiro, so name and width must agree for all three shots.
// Eight volleys are run because both kinds have to turn up at least once.
TEST_F(volleys, boss6_draws_one_template_for_the_whole_volley) {
    boss_frame& b = spawn(boss_named("boss6"));
    int ones = 0, twos = 0;
    for (int v = 0; v < 8; ++v) {
        eng::vec3 o;
        std::vector<shot_seen> shots = next_volley(b, o);
        ASSERT_EQ(shots.size(), 3u);
        bool first = b.tipotiro == 1;
        (first ? ones : twos)++;
        for (const shot_seen& s : shots) {
            EXPECT_EQ(s.name, first ? "boss6_tiroinimigo(Clone)" : "boss6_tiroinimigo2(Clone)");
            EXPECT_EQ(s.scale.x, first ? 2.0f : 1.5f);
            EXPECT_EQ(s.scale.y, 0.5f);
        }
        std::vector<float> ys;
        for (const shot_seen& s : shots) ys.push_back(s.at.y - o.y);
        // Sorting gives the heights a fixed order, whatever order the shots were found in.
        std::sort(ys.begin(), ys.end());
        EXPECT_NEAR(ys[0], -2, 1e-4f);
        EXPECT_NEAR(ys[1], 0, 1e-4f);
        EXPECT_NEAR(ys[2], 2, 1e-4f);
    }
    EXPECT_GT(ones, 0);
    EXPECT_GT(twos, 0);
}

TEST_F(volleys, boss8_scatters_one_shot_and_a_pair) {
    boss_frame& b = spawn(boss_named("boss8"));
    std::vector<int> ks;
    for (int v = 0; v < 12; ++v) {
        eng::vec3 o;
        std::vector<shot_seen> shots = next_volley(b, o);
        ASSERT_EQ(shots.size(), 3u);
        std::vector<float> ys;
        for (const shot_seen& s : shots) {
            EXPECT_EQ(s.name, "boss8_tiroinimigo2(Clone)");
            EXPECT_EQ(s.scale.x, 2);
            EXPECT_EQ(s.scale.y, 0.5f);
            ys.push_back(s.at.y - o.y);
        }
        // Two of the three are k and -k for a whole k of 1 to 3; the third lies within 1.
        bool found = false;
        for (int i = 0; i < 3 && !found; ++i)
            for (int j = 0; j < 3 && !found; ++j) {
                // Equal indices would pair a shot with itself, and 3 - i - j would leave the
                // array: for 0 and 0 it gives 3.
                if (i == j) continue;
                float k = ys[static_cast<std::size_t>(i)];
                // The three indices add up to 3, so this is the one not in the pair. For heights
                // 0.4, -2 and 2 the match is i = 2 and j = 1, which leaves index 0, and k is 2.
                float r = ys[static_cast<std::size_t>(3 - i - j)];
                if (std::fabs(k + ys[static_cast<std::size_t>(j)]) < 1e-4f && std::fabs(k - std::round(k)) < 1e-4f &&
                    std::round(k) >= 1 && std::round(k) <= 3 && std::fabs(r) <= 1 + 1e-4f) {
                    found = true;
                    ks.push_back(static_cast<int>(std::round(k)));
                }
            }
        EXPECT_TRUE(found) << ys[0] << " " << ys[1] << " " << ys[2];
    }
    std::sort(ks.begin(), ks.end());
    // Sorting puts equal values side by side, so unique leaves one of each and the difference is
    // the number of distinct k.
    EXPECT_GT(std::unique(ks.begin(), ks.end()) - ks.begin(), 1) << "k is drawn each volley";
}

// ---- death ---------------------------------------------------------------------------------

TEST_F(boss_world, death_pays_once_vanishes_wins_the_level_and_goes_after_3_seconds) {
    boss_frame& b = spawn(boss_named("boss1"), {13, 0, 0}, 3);
    ASSERT_TRUE(arrive(b));
    for (int i = 0; i < 10; ++i) touch("especial");  // 10 x 200 = 2000
    const int paid = boss_row(boss_named("boss1")).pontos;
    EXPECT_EQ(run_of(w).level.pontos, paid);
    EXPECT_TRUE(run_of(w).boss_of(boss_named("boss1")).passouboss);
    EXPECT_TRUE(run_of(w).boss_of(boss_named("boss1")).destroi);
    EXPECT_TRUE(run_of(w).level.ganhoub);
    EXPECT_TRUE(run_of(w).ship.final);
    // The death step puts health back to 10 rather than leaving it at 0, which is why a single
    // further shot is enough to trigger it again.
    EXPECT_EQ(b.vida, 10);
    EXPECT_EQ(b.deupontos, 1);
    EXPECT_TRUE(b.myBody->sleeping);
    EXPECT_FALSE(boss_obj->get<eng::sprite_renderer>()->enabled());
    EXPECT_FALSE(boss_obj->child(0)->active_self());
    EXPECT_EQ(count_named("explosao_boss(Clone)"), 1);
    EXPECT_EQ(w.find("Main Camera")->get<eng::animator>()->current_state(), "shake");

    // Invisible but still there: a hit from 10 to 0 runs the death step again.
    touch("tiro");
    EXPECT_EQ(b.vida, 10);
    EXPECT_EQ(count_named("explosao_boss(Clone)"), 2);
    EXPECT_EQ(run_of(w).level.pontos, paid) << "points are paid once";

    // 2.8 s and then 12 frames of 0.02 s make 3.04 s. The second death step above must not have
    // restarted the removal clock.
    seconds(2.8f);
    EXPECT_NE(boss(), nullptr);
    EXPECT_TRUE(run_of(w).boss_of(boss_named("boss1")).destroi);
    frames(12);
    EXPECT_EQ(boss(), nullptr) << "removed 3 s after the first death";
    // The two flags part here: removal clears destroi, while passouboss remains set.
    EXPECT_FALSE(run_of(w).boss_of(boss_named("boss1")).destroi);
    EXPECT_TRUE(run_of(w).boss_of(boss_named("boss1")).passouboss) << "stays until the next boss or ship starts";
    EXPECT_EQ(run_of(w).level.pontos, 500);
}

TEST_F(boss_world, a_dead_boss_fires_no_more_but_boss6_may_fire_once_more) {
    struct { boss_id id; const char* late_shot; int expected; } cases[] = {
        {boss_named("boss2"), "boss2_tiroinimigo(Clone)", 0},
        {boss_named("boss6"), "boss6_tiroinimigo2(Clone)", 3},
    };
    for (auto c : cases) {
        SCOPED_TRACE(boss_row(c.id).name);
        boss_frame& b = spawn(c.id);
        ASSERT_TRUE(arrive(b));
        // Restarting the volley clock 0.5 s before death puts the end of boss6's 3 s interval
        // about 2.5 s after it, while the body is still there. A second volley would come too
        // late.
        b.tempotiro = 0;
        seconds(0.5f);
        b.vida = 0;
        frames(1);
        // Shots fired on the way in may still be flying, so only the difference from this count is
        // compared.
        int before = count_named(c.late_shot);
        int other_before = count_named("boss6_tiroinimigo(Clone)");
        seconds(2.9f);
        EXPECT_NE(boss(), nullptr);
        EXPECT_EQ(count_named(c.late_shot) - before, c.expected);
        EXPECT_EQ(count_named("boss6_tiroinimigo(Clone)"), other_before) << "the first kind only while alive";
        seconds(0.2f);
        EXPECT_EQ(boss(), nullptr);
    }
}

TEST_F(boss_world, vibration_follows_the_stored_setting) {
    for (int vibrar : {0, 1}) {
        SCOPED_TRACE(vibrar);
        // Both rounds share one world and one counter, so it is cleared before each.
        vib.vibrations = 0;
        w.store.set_int("vibrar", vibrar);
        boss_frame& b = spawn(boss_named("boss1"), {13, 0, 0}, 3);
        frames(1);
        b.vida = 0;
        frames(1);
        // The first death step put health back to 10; setting it to 0 again forces a second one,
        // so two vibrations are expected with the setting on and none with it off.
        b.vida = 0;
        frames(1);
        EXPECT_EQ(vib.vibrations, vibrar * 2) << "once per death step";
        seconds(3.1f);
    }
}

struct unlock_case {
    boss_id id;
    const char* key;
    int stored;
    int after;
};

// The stored value is read into fase at set-up and acted on at removal. Only 0 becomes 1, so a key
// that already holds 1 or 2 is left as it is.
TEST_F(boss_world, the_next_level_opens_only_when_it_read_0_at_the_start) {
    const unlock_case cases[] = {
        {boss_named("boss1"), "fase2", 0, 1},
        {boss_named("boss1"), "fase2", 2, 2},
        {boss_named("boss3"), "fase4", 1, 1},
        {boss_named("boss7"), "fase8", 0, 1},
    };
    for (const unlock_case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        w.store.set_int(c.key, c.stored);
        boss_frame& b = spawn(c.id);
        frames(1);
        EXPECT_EQ(b.fase, c.stored);
        b.vida = 0;
        frames(1);
        // One frame and 2.9 s stay just under the 3 s removal delay, and the 0.2 s further down go
        // past it.
        seconds(2.9f);
        EXPECT_EQ(w.store.get_int(c.key), c.stored) << "written only at the end";
        seconds(0.2f);
        ASSERT_EQ(boss(), nullptr);
        EXPECT_EQ(w.store.get_int(c.key), c.after);
    }
}

// The store is changed behind the boss's back. Its fase still holds 1, so it writes nothing and
// the 0 stays; a fresh read at the end would have turned it into 1.
TEST_F(boss_world, the_unlock_rule_uses_the_value_read_at_the_start) {
    w.store.set_int("fase3", 1);
    boss_frame& b = spawn(boss_named("boss2"));
    frames(1);
    w.store.set_int("fase3", 0);
    b.vida = 0;
    seconds(3.2f);
    EXPECT_EQ(w.store.get_int("fase3"), 0);
}

TEST_F(boss_world, boss8_unlocks_nothing) {
    // An unlock under a new key would make the store longer, so the number of entries is compared
    // before and after the fight.
    std::vector<eng::settings_store::entry> before = w.store.entries();
    boss_frame& b = spawn(boss_named("boss8"));
    frames(1);
    b.vida = 0;
    seconds(3.2f);
    ASSERT_EQ(boss(), nullptr);
    EXPECT_TRUE(run_of(w).level.ganhoub);
    EXPECT_EQ(run_of(w).level.pontos, boss_row(boss_named("boss8")).pontos);
    EXPECT_EQ(w.store.entries().size(), before.size());
}

// ---- looks -----------------------------------------------------------------------------------

TEST_F(boss_world, the_look_follows_the_colour_mode_and_classic_hits_do_not_flash_white) {
    boss_frame& b = spawn(boss_named("boss4"));
    frames(1);
    EXPECT_EQ(b.naveanimator->current_state(), "boss4");
    run_of(w).ship.visual_retro = true;
    // The look is chosen in the boss's frame step, so the changed flag needs one frame to show.
    frames(1);
    EXPECT_EQ(b.naveanimator->current_state(), "boss4b");
    touch("tiro");
    EXPECT_EQ(b.sprite->mat, eng::material::normal);
    // The blink runs on the boss object's own animator, apart from naveanimator, which carries the
    // look. That is why it survives when the flash material is held back.
    EXPECT_EQ(boss_obj->get<eng::animator>()->current_state(), "inimigo_hit") << "the blink still shows";
    run_of(w).ship.visual_retro = false;
    frames(1);
    EXPECT_EQ(b.naveanimator->current_state(), "boss4");
}

} // namespace
