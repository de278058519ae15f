// The run counters of the closing report, against what the game does: kills
// told from enemies that leave, pooled and template-made alike, specials,
// lives lost, bosses beaten, level and score.
#include "bot_test_session.hpp"
#include "game/bosses/bosses.hpp"
#include "game/core/layers.hpp"
#include "game/core/run_state.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/enemies/inimigo_frame.hpp"
#include "game/hud/botoes.hpp"

namespace {

using bot_test::session_world;

class counting : public session_world {
protected:
    void SetUp() override {
        session_world::SetUp();
        load("fase1");
        // The ship neither shoots nor is hurt unless a test says so.
        w->layers.set(layers::inimigo, layers::nave, false);
        w->layers.set(layers::tiro_inimigo, layers::nave, false);
        w->layers.set(layers::tiro, layers::inimigo, false);
        frames(1);
    }
    const run_totals& totals() const { return counters.totals(); }
    std::vector<eng::scene_object*> first_wave() {
        std::vector<eng::scene_object*> out;
        for (const eng::object_ref& r : run_of(*w).pool->inimigos1_pool)
            if (r->active_in_hierarchy()) out.push_back(r.get());
        return out;
    }
    eng::scene_object& made(const char* kind, eng::vec3 at) {
        eng::scene_object* o = w->spawn(w->res.template_at(std::string("inimigos/") + kind), at);
        EXPECT_NE(o, nullptr);
        return *o;
    }
    static void kill(eng::scene_object& e) { e.get<inimigo_frame>()->vida = 0; }
    // Hurried left, a few units a frame as a fast enemy goes, through the limit.
    // (A template-made one is destroyed there: held by handle.)
    void send_off_the_field(std::initializer_list<eng::object_ref> es) {
        for (int i = 0; i < 12; ++i) {
            for (const eng::object_ref& r : es)
                if (eng::scene_object* e = r.get(); e && e->active_in_hierarchy())
                    e->set_position(e->position() - eng::vec3{3, 0, 0});
            frames(1);
        }
    }
};

TEST_F(counting, kills_are_told_from_enemies_that_leave_by_the_limit) {
    std::vector<eng::scene_object*> wave = first_wave();
    ASSERT_EQ(wave.size(), 9u);
    EXPECT_EQ(totals().enemies_spawned, 9);
    eng::scene_object& a = made("inimigo2", {3, 1, 0});
    eng::scene_object& b = made("inimigo2", {3, -1, 0});
    frames(2);
    EXPECT_EQ(totals().enemies_spawned, 11);

    // Pooled and template-made, one of each dies and one of each leaves.
    kill(*wave[0]);
    kill(a);
    send_off_the_field({wave[1]->handle(), b.handle()});
    EXPECT_FALSE(wave[1]->active_in_hierarchy()) << "back in the pool";
    EXPECT_EQ(totals().enemies_killed, 2);
    EXPECT_EQ(totals().enemies_spawned, 11);
    EXPECT_EQ(run_of(*w).level.pontos, 10 + 20) << "the two kills' points";
    EXPECT_EQ(totals().score, run_of(*w).level.pontos);
}

// Hands a pooled enemy out again as soon as it is back in the pool, in the
// same frame, as a wave step may (it updates after the enemies).
struct hand_out_again final : eng::behaviour_of<hand_out_again> {
    eng::object_ref enemy;
    void update() override {
        if (eng::scene_object* e = enemy.get(); e && !e->active_self()) {
            e->set_active(true);
            e->set_position({20, 0, 0});
        }
    }
};

TEST_F(counting, a_pooled_enemy_handed_out_again_in_the_frame_it_died_is_a_kill_and_a_spawn) {
    std::vector<eng::scene_object*> wave = first_wave();
    w->create("mao").add<hand_out_again>().enemy = wave[0]->handle();
    frames(1);
    kill(*wave[0]);
    frames(1);
    ASSERT_TRUE(wave[0]->active_in_hierarchy());
    ASSERT_NEAR(wave[0]->position().x, 20, 0.1f) << "out again in the frame it died";
    EXPECT_EQ(totals().enemies_killed, 1);
    EXPECT_EQ(totals().enemies_spawned, 10);
}

TEST_F(counting, specials_are_counted_as_they_are_fired) {
    press("bt_especial");
    frames(2);
    press("bt_especial");
    frames(2);
    EXPECT_EQ(totals().specials_fired, 2);
    run_of(*w).specials.especialint = 0;
    press("bt_especial");
    frames(2);
    EXPECT_EQ(totals().specials_fired, 2) << "no charge, no special";
}

TEST_F(counting, lives_lost_and_lives_left) {
    w->layers.set(layers::tiro_inimigo, layers::nave, true);
    frames(30);
    eng::vec3 at = ship().position();
    w->spawn(w->res.template_at("inimigos/tiroinimigo"), at);
    frames(3);
    EXPECT_EQ(totals().deaths, 1);
    EXPECT_EQ(totals().lives, 2);
    EXPECT_EQ(totals().level_reached, 1);
}

TEST_F(counting, a_beaten_boss_counts_once_and_the_level_is_the_highest_played) {
    eng::scene_object* boss = w->spawn(w->res.template_at("boss1"), {4.5f, 0, 0});
    ASSERT_NE(boss, nullptr);
    frames(3);  // in its band: it can be hurt
    boss->get<boss_frame>()->vida = 0;
    frames(2);
    boss->get<boss_frame>()->vida = 0;  // a second death step while it waits to go
    frames(2);
    EXPECT_TRUE(run_of(*w).boss_of(boss_named("boss1")).passouboss);
    EXPECT_EQ(totals().bosses_killed, 1);
    run_of(*w).level.fase = 9;  // past the last level, on the way to the end
    frames(1);
    EXPECT_EQ(totals().level_reached, 8);
}

TEST_F(counting, outside_a_level_the_score_and_lives_keep_what_the_level_left) {
    run_of(*w).level.pontos = 1230;
    frames(1);
    w->load_scene("menu");
    frames(3);
    EXPECT_EQ(totals().score, 1230) << "not the director's reset on leaving";
    EXPECT_EQ(totals().lives, 3);
}

} // namespace
