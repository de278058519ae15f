// Frame-time abuse with the autopilot playing: steady frame times from a
// thousandth of a second up, long frames (which the world takes as a third
// of a second), and occasional two-second frames inside a campaign. No
// crash, no object left flying for ever, no pile-up of objects, and never a
// level that can no longer end.
//
// [SECTION] steady frame times   [SECTION] long frames
#include <algorithm>
#include <string>

#include "bot_test_session.hpp"
#include "game/core/run_state.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "platform/random_source.hpp"

namespace {

using bot_test::session_world;

// A level can always go on: its clock runs, its boss is on the field, it is
// won, or the ship is down (the clock stops for the extra-life panel).
bool level_can_go_on(const eng::world& w) {
    if (w.scene_name() != "fase1") return true;
    return run_of(w).level.timer || run_of(w).level.ganhoub || run_of(w).ship.vida <= 0 ||
           w.find_with_tag("boss") != nullptr;
}

// Every pooled player shot is in the pool or on its way across the field.
int shots_lost(const eng::world& w) {
    const tiro_player_pool* pool = run_of(w).pool;
    int lost = 0;
    if (pool)
        for (const eng::object_ref& r : pool->tiros_pool)
            if (const eng::scene_object* s = r.get(); s && s->active_in_hierarchy() && s->position().x > 21) ++lost;
    return lost;
}

// ============================================================================
// [SECTION] steady frame times
// ============================================================================

struct steady_case {
    const char* name;
    float dt;
    int until_level;  // 9: the whole campaign, into "fimjogo"
};

class steady : public session_world, public ::testing::WithParamInterface<steady_case> {};

TEST_P(steady, the_autopilot_gets_there) {
    const steady_case c = GetParam();
    load("fase1");
    autopilot bot;
    bool stuck = false;
    const float step = c.dt;
    long f = 0;
    bool done = play_until(
        bot,
        [&] {
            if (++f % 60 == 0 && !level_can_go_on(*w)) stuck = true;
            return c.until_level > 8 ? bot.finished() : run_of(*w).level.fase >= c.until_level;
        },
        2400, step);
    EXPECT_TRUE(done) << "level " << run_of(*w).level.fase << ", scene " << w->scene_name();
    EXPECT_FALSE(stuck);
    if (c.until_level > 8) {
        EXPECT_TRUE(bot.won()) << w->scene_name();
    }
    EXPECT_EQ(shots_lost(*w), 0);
}

INSTANTIATE_TEST_SUITE_P(frame_times, steady,
                         ::testing::Values(steady_case{"thousandth", 1.0f / 1000, 2},
                                           steady_case{"sixty", 1.0f / 60, 9},
                                           steady_case{"two_hundred_forty", 1.0f / 240, 9},
                                           steady_case{"thirty", 1.0f / 30, 9},
                                           steady_case{"twenty", 1.0f / 20, 9}),
                         [](const ::testing::TestParamInfo<steady_case>& i) { return std::string(i.param.name); });

// ============================================================================
// [SECTION] long frames
// ============================================================================

TEST_F(session_world, long_frames_lose_no_shot_pile_up_nothing_and_never_strand_a_level) {
    for (float step : {0.1f, 0.25f, 0.5f, 2.0f}) {
        SCOPED_TRACE(step);
        load("fase1");
        frames(1);
        const std::size_t at_start = w->object_count();
        autopilot bot;
        std::size_t most = at_start;
        bool stuck = false;
        // Ten minutes of play; the world takes each frame as at most a third of a second.
        const long n = static_cast<long>(600 / std::min(step, w->time.max_delta));
        for (long f = 0; f < n && !bot.finished(); ++f) {
            bot.play(*w);
            w->run_frame(step);
            most = std::max(most, w->object_count());
            if (!level_can_go_on(*w)) stuck = true;
        }
        EXPECT_FALSE(stuck);
        EXPECT_EQ(shots_lost(*w), 0);
        EXPECT_LT(most, at_start + at_start / 4) << "objects pile up";
        EXPECT_GE(counters.totals().enemies_killed, 1);
    }
}

TEST_F(session_world, a_campaign_with_a_two_second_frame_now_and_then_is_finished) {
    load("fase1");
    autopilot bot;
    eng::random_source when(11);
    double next = when.range_float(3, 9);
    bool stuck = false;
    for (long f = 0; f < 3600L * 60 && !bot.finished(); ++f) {
        bot.play(*w);
        const bool long_one = w->time.unscaled_time >= next;
        if (long_one) next = w->time.unscaled_time + when.range_float(3, 9);
        w->run_frame(long_one ? 2.0f : bot_test::dt);
        if (f % 60 == 0 && !level_can_go_on(*w)) stuck = true;
    }
    EXPECT_TRUE(bot.won()) << "level " << run_of(*w).level.fase << ", scene " << w->scene_name();
    EXPECT_FALSE(stuck);
}

} // namespace
