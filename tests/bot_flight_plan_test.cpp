// The autopilot's flight plan on fields set up by hand: what it dodges, what
// it lines up with, and that it never asks the ship to leave its reach.
#include <gtest/gtest.h>

#include <cmath>

#include "game/bot/flight_plan.hpp"
#include "platform/random_source.hpp"

namespace {

constexpr float follow = 17.3f;  // the ship's rate at 60 frames a second

struct plan_case : ::testing::Test {
    field_view v;
    flight_plan plan;

    void SetUp() override {
        v.ship_seen = v.ship_exists = true;
        v.ship = {-6, 0};
        v.ship_half = {0.67f, 0.42f};  // the ship's picture
    }
    static seen_box box(eng::vec2 at, eng::vec2 half, eng::vec2 vel) { return {{}, at, half, vel}; }
    static seen_box shot(eng::vec2 at, float speed = 6) { return box(at, {0.28f, 0.14f}, {-speed, 0}); }
    static seen_box enemy(eng::vec2 at, eng::vec2 vel = {-2.6f, 0}) { return box(at, {0.67f, 0.42f}, vel); }
};

TEST_F(plan_case, a_shot_in_the_ships_lane_is_dodged_for_a_clear_path) {
    for (float y : {-3.0f, 0.0f, 2.5f}) {
        SCOPED_TRACE(y);
        v.ship = {-6, y};
        v.shots = {shot({-3, y})};
        flight_choice c = plan.choose(v, follow);
        EXPECT_EQ(c.danger, 0);
        EXPECT_GT(std::abs(c.target.y - y), 0.5f) << "out of the lane";
    }
}

TEST_F(plan_case, with_the_field_clear_it_lines_up_with_the_enemy_in_front_from_the_left) {
    v.ship = {-2, -3};
    v.enemies = {enemy({6, 2})};
    flight_choice c = plan.choose(v, follow);
    ASSERT_TRUE(c.has_aim);
    // A few looks later it is in line, back toward its column on the left.
    for (int i = 0; i < 6; ++i) {
        v.ship = plan.choose(v, follow).target;
        v.enemies[0].at.x -= 2.6f / 30;
    }
    EXPECT_NEAR(v.ship.y, 2, 0.42f * 0.5f + 0.01f);
    EXPECT_LT(v.ship.x, -2);
}

TEST_F(plan_case, a_boss_is_shot_from_near_its_top_or_bottom_where_a_short_move_clears_its_dash) {
    seen_box boss = box({4.5f, 0.5f}, {2.4f, 2.3f}, {0, 0});
    v.bosses = {boss};
    for (int i = 0; i < 8; ++i) v.ship = plan.choose(v, follow).target;
    const float off = std::abs(v.ship.y - boss.at.y);
    EXPECT_GT(off, 0.4f * boss.half.y);
    EXPECT_LT(off, 0.85f * boss.half.y);
}

TEST_F(plan_case, a_crossing_between_two_looks_is_seen) {
    // Below the ship a long shot lies across its way to the enemy it wants
    // to line up with: any point below the shot means flying through it.
    v.ship = {-6, 2};
    v.enemies = {enemy({7, -3}, {-0.5f, 0})};
    v.shots = {box({-6, 0}, {3, 0.12f}, {-0.5f, 0})};
    flight_choice c = plan.choose(v, follow);
    EXPECT_EQ(c.danger, 0);
    EXPECT_GT(c.target.y, 0.12f + 0.42f * 0.8f) << "it stays above the shot";
}

TEST_F(plan_case, caught_in_an_overlap_it_takes_the_quickest_way_out) {
    // Already touching (as the plan's margins see it): every path starts
    // in trouble, the one that leaves soonest is best.
    v.enemies = {enemy({-6.6f, 0.3f}, {-2.6f, 0.5f})};
    flight_choice c = plan.choose(v, follow);
    EXPECT_GT(c.danger, 0);
    const eng::vec2 e = v.enemies[0].at;
    auto apart = [&](eng::vec2 p) { return std::abs(p.y - e.y) + std::abs(p.x - e.x); };
    EXPECT_GT(apart(c.target), apart(v.ship) + 0.5f);
}

TEST_F(plan_case, a_pickup_on_the_way_is_collected) {
    v.pickups = {box({-5, 1.5f}, {0.3f, 0.3f}, {-2.5f, 0})};
    flight_choice c = plan.choose(v, follow);
    EXPECT_LT(std::abs(c.target.y - 1.5f), 0.8f);
}

TEST_F(plan_case, every_target_lies_within_the_ships_reach) {
    eng::random_source r(5);
    for (int n = 0; n < 200; ++n) {
        v.ship = {r.range_float(-7.9f, 7.9f), r.range_float(-4, 4)};
        v.enemies.clear();
        v.shots.clear();
        for (int i = 0; i < 8; ++i)
            v.enemies.push_back(enemy({r.range_float(-9, 12), r.range_float(-5, 5)}, {r.range_float(-3, 0), r.range_float(-2, 2)}));
        for (int i = 0; i < 12; ++i) v.shots.push_back(shot({r.range_float(-9, 12), r.range_float(-5, 5)}, r.range_float(4, 9)));
        eng::vec2 t = plan.choose(v, follow).target;
        ASSERT_GE(t.x, plan.limits.x_min);
        ASSERT_LE(t.x, plan.limits.x_max);
        ASSERT_GE(t.y, plan.limits.y_min);
        ASSERT_LE(t.y, plan.limits.y_max);
        ASSERT_TRUE(std::isfinite(t.x) && std::isfinite(t.y));
    }
}

} // namespace
