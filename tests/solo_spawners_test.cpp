// The single-level spawners in their scenes, as the game builds them: the
// clock from -3 (the first wave 4 s in), the wrap frame, each member's boss
// step and level-won flag, level 1's opening on the canvas, level 8's lone
// boss with its music, the back key, and a game over that leaves the
// member's clock running.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "game/bosses/bosses.hpp"
#include "game/core/run_state.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/game.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/level/single_level/respawinimigo.hpp"
#include "game/ship/personagem.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio_source.hpp"
#include "platform/world.hpp"
#include "test_driver.hpp"

namespace {

// The frame counts below rest on this step: 240 frames are 4 s, which takes a clock from -3 to 1.
constexpr float dt = 1.0f / 60;

// A member's wave counter, the run's.
template <int Fase>
int& onda_of(eng::world& w) {
    // The result is a reference, so a test can write the counter through member::onda as well as
    // read it. The level is a template argument so that each instance is a plain function that
    // fits that pointer.
    return run_of(w).solo_of(Fase).onda;
}

// A member with its scene and what tells it apart.
struct member {
    const char* scene;
    int fase;
    int& (*onda)(eng::world&);
    boss_id boss_class;         // whose `ganhou` it reads
    const char* first_wave;     // copies its first step makes
    int first_count;
    // The counter value at which the member's next step makes the boss instead of a wave. Level 8
    // has 1, the starting value, so its very first step is the boss.
    int boss_guard;
    const char* boss;           // its boss's copies
    eng::vec3 boss_at;
    float boss_scale;
};

// clang-format off
const member members[] = {
    {"fase1_solo", 1, onda_of<1>,  boss_named("boss1"),
     "inimigo1(Clone)", 9, 8, "boss1(Clone)", {13, 0, 0}, 3},
    {"fase2", 2, onda_of<2>, boss_named("boss2"),
     "inimigo2(Clone)", 7, 8, "boss2(Clone)", {13, 0, 0}, 2.5f},
    {"fase3", 3, onda_of<3>, boss_named("boss3"),
     "inimigo6(Clone)", 5, 8, "boss3(Clone)", {12.5f, 0, 0}, 2},
    {"fase4", 4, onda_of<4>, boss_named("boss4"),
     "inimigo9(Clone)", 5, 8, "boss4(Clone)", {12.5f, 0, 0}, 2},
    {"fase5", 5, onda_of<5>, boss_named("boss5"),
     "inimigo10(Clone)", 13, 9, "boss5(Clone)", {12.5f, 0, 0}, 2},
    {"fase6", 6, onda_of<6>, boss_named("boss6"),
     "inimigo2(Clone)", 13, 14, "boss6(Clone)", {12.5f, 0, 0}, 2},
    {"fase8", 8, onda_of<8>, boss_named("boss8"),
     "boss8(Clone)", 1, 1, "boss8(Clone)", {12.5f, 0, 0}, 2},
};
// clang-format on

class solo_spawner : public ::testing::Test, public test::driver {
protected:
    // Base classes are built before members, so w does not exist yet when the driver receives it;
    // the driver's constructor may keep a reference but must not use the world.
    solo_spawner() : driver(w, dt) {}
    eng::world w;

    void SetUp() override {
        install_game(w, {false});
        w.res.add_material("hit", eng::material::hit);
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so the lines after a
    // failed load still run.
    void load(const member& m) { ASSERT_TRUE(w.load_scene_now(m.scene)) << m.scene; }
    // Objects of this name, inactive ones too when asked.
    int count(std::string_view name, bool inactive_too = false) const {
        int n = 0;
        w.for_each_object([&](const eng::scene_object& o) {
            // By default only copies active in the scene count. Asking for inactive ones also
            // catches a copy that was made and then switched off; templates are left out either
            // way.
            if (o.name == name && !o.is_template() && (inactive_too || o.active_in_hierarchy())) ++n;
        });
        return n;
    }
    // Goes by tag, not name, so it catches enemies of kinds the test did not think to list.
    int enemies() const {
        int n = 0;
        w.for_each_object([&](const eng::scene_object& o) {
            if (o.tag == "inimigo" && !o.is_template() && o.active_in_hierarchy()) ++n;
        });
        return n;
    }
    // Finds switched-off objects too, which the "ganhou" panel needs because it starts inactive.
    // The result is null when nothing matches, and the callers here use it unchecked.
    eng::scene_object* named(std::string_view name) const {
        eng::scene_object* found = nullptr;
        w.for_each_object([&](eng::scene_object& o) {
            if (!found && o.name == name && !o.is_template()) found = &o;
        });
        return found;
    }
    // Unlike named(), takes active objects only.
    eng::scene_object* first_copy(std::string_view name) const {
        eng::scene_object* found = nullptr;
        w.for_each_object([&](eng::scene_object& o) {
            if (!found && o.name == name && o.active_in_hierarchy()) found = &o;
        });
        return found;
    }
    // The key stays down until a second call releases it.
    void escape(bool down) { key(eng::key::escape, down); }
    // Makes a silent clip whose length is what matters: it decides when a source playing it ends.
    // The resources take ownership, and the pointer returned is looked up from them.
    const eng::audio_clip* clip(const std::string& name, float seconds) {
        auto c = std::make_unique<eng::audio_clip>();
        c->name = name;
        c->pcm.assign(static_cast<std::size_t>(seconds * eng::audio_sample_rate), 0);
        w.res.add_clip(std::move(c));
        return w.res.clip_at(name);
    }
};

TEST_F(solo_spawner, EveryMembersFirstWaveComesFourSecondsAfterTheSceneStarts) {
    for (const member& m : members) {
        SCOPED_TRACE(m.scene);
        std::string score = "score" + std::to_string(m.fase);
        w.store.set_int(score, 50);
        w.store.set_int("fasetemp", 0);
        // Score, level number and won flag are all set to wrong values before loading, so the
        // checks after the first frame prove that the start of the scene resets them.
        run_of(w).boss_of(m.boss_class).ganhou = true;
        load(m);
        frames(1);
        EXPECT_FALSE(run_of(w).boss_of(m.boss_class).ganhou) << "cleared before the first frame";
        EXPECT_EQ(w.store.get_int(score), 0);
        EXPECT_EQ(w.store.get_int("fasetemp"), m.fase);
        EXPECT_TRUE(run_of(w).solo_of(m.fase).timer);
        EXPECT_NEAR(run_of(w).solo_of(m.fase).tempo, -3 + dt, 1e-4);
        EXPECT_EQ(m.onda(w), 1);
        EXPECT_FALSE(named("ganhou")->active_self());

        // With the first frame this makes 239, and the clock reads about 0.98. Two more take it to
        // about 1.02. Frame 240 is not checked, since summed sixtieths may land on either side of
        // 1.
        frames(238);  // 3.98 s
        EXPECT_EQ(count(m.first_wave), 0);
        EXPECT_EQ(enemies(), 0);
        frames(2);  // 4.02 s
        EXPECT_EQ(count(m.first_wave), m.first_count);
    }
}

TEST_F(solo_spawner, NoStepFiresInTheFrameTheClockWraps) {
    struct wrap_case {
        float from, step;
    };
    // The second would fire at once if the overshoot were kept (1.23).
    const wrap_case cases[] = {{9.99f, dt}, {10.9f, 1.0f / 3}};
    for (const member& m : members)
        for (const wrap_case& c : cases) {
            SCOPED_TRACE(std::string(m.scene) + " from " + std::to_string(c.from));
            load(m);
            frames(1);
            // Set after the first frame, because starting the scene puts the clock back to -3.
            run_of(w).solo_of(m.fase).tempo = c.from;
            frames(1, c.step);
            // Compared exactly because the wrap assigns 0; a remainder, however small, would be a
            // failure.
            EXPECT_EQ(run_of(w).solo_of(m.fase).tempo, 0.0f) << "exactly 0";
            EXPECT_EQ(m.onda(w), 1);
            EXPECT_EQ(count(m.first_wave), 0);
            // From 0, 58 frames reach about 0.97, still short of the step; four more reach about
            // 1.03. The counter is still 1, so it is the first wave that comes.
            frames(58);
            EXPECT_EQ(count(m.first_wave), 0);
            frames(4);  // the clock passes 1
            EXPECT_EQ(count(m.first_wave), m.first_count);
        }
}

TEST_F(solo_spawner, Level8MakesItsBossAtFourSecondsWithNoWavesAndPlaysTheBossMusic) {
    clip("boss_intro", 0.5f);
    clip("boss_looping", 2);
    clip("v2/fundo8", 30);
    // The table has no level 7, so level 8 sits at index 6.
    const member& m = members[6];
    load(m);
    auto* fundo = named("somfundo")->get<eng::audio_source>();
    auto* intro = named("boss_intro")->get<eng::audio_source>();
    auto* loop = named("boss_looping")->get<eng::audio_source>();
    int boss_frame = 0;
    for (int f = 1; f <= 300 && !boss_frame; ++f) {
        frames(1);
        // This also runs on the frame the boss appears, so the boss itself must not carry the
        // enemy tag then.
        EXPECT_EQ(enemies(), 0) << "frame " << f;
        if (count("boss8(Clone)")) boss_frame = f;
    }
    // Either frame is accepted because rounding in the summed clock can delay the step by one.
    EXPECT_GE(boss_frame, 240);
    EXPECT_LE(boss_frame, 241);
    eng::scene_object* b = first_copy("boss8(Clone)");
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->position().x, 12.5f, 1e-4);
    EXPECT_NEAR(b->position().y, 0, 1e-4);
    EXPECT_EQ(b->local_scale.x, 2);
    EXPECT_EQ(b->local_scale.y, 2);
    EXPECT_EQ(b->local_scale.z, 0);
    EXPECT_FALSE(run_of(w).solo_of(8).timer);
    EXPECT_EQ(run_of(w).solo_of(8).tempo, 0);
    EXPECT_EQ(m.onda(w), 1) << "the boss step leaves the counter";
    EXPECT_FALSE(fundo->is_playing());
    EXPECT_TRUE(intro->is_playing());
    EXPECT_FALSE(loop->is_playing());
    // 40 frames are about 0.67 s, longer than the 0.5 s intro clip made above.
    frames(40);  // the intro ends
    EXPECT_TRUE(loop->is_playing());
    // In 20 s a running clock would have passed 1 again, with the counter still at the boss value.
    // Inactive copies are counted so that a hidden second boss would show.
    frames(20 * 60);
    EXPECT_EQ(count("boss8(Clone)", true), 1) << "the clock stays stopped";
    EXPECT_EQ(enemies(), 0);
}

TEST_F(solo_spawner, EachMembersBossStepMakesItsOwnBossOnceAndStopsTheClock) {
    for (const member& m : members) {
        SCOPED_TRACE(m.scene);
        load(m);
        frames(1);
        // Skips the waves: with the counter at the boss value and the clock at 1.5, past the
        // firing point of 1, the next frame takes the boss step.
        m.onda(w) = m.boss_guard;
        run_of(w).solo_of(m.fase).tempo = 1.5f;
        frames(1);
        ASSERT_EQ(count(m.boss), 1);
        eng::scene_object* b = first_copy(m.boss);
        EXPECT_NEAR(b->position().x, m.boss_at.x, 1e-4);
        EXPECT_NEAR(b->position().y, m.boss_at.y, 1e-4);
        EXPECT_EQ(b->local_scale.x, m.boss_scale);
        EXPECT_EQ(b->local_scale.z, 0);
        EXPECT_FALSE(run_of(w).solo_of(m.fase).timer);
        EXPECT_EQ(run_of(w).solo_of(m.fase).tempo, 0);
        // The counter keeps the boss value, so only the stopped clock and the spawner's own memory
        // of the boss stand between this and a repeat. The restart below takes the clock away.
        EXPECT_EQ(m.onda(w), m.boss_guard);
        // Run the clock into the step again: no second boss.
        run_of(w).solo_of(m.fase).timer = true;
        run_of(w).solo_of(m.fase).tempo = 1.5f;
        frames(1);
        EXPECT_EQ(count(m.boss, true), 1);
        // The repeated step stops the clock again even though it makes nothing.
        EXPECT_FALSE(run_of(w).solo_of(m.fase).timer);
    }
}

TEST_F(solo_spawner, TheLevelWonPanelFollowsOnlyTheMembersOwnBossFlag) {
    for (const member& m : members) {
        SCOPED_TRACE(m.scene);
        load(m);
        frames(1);
        // These flags stay set when the next member loads, its own among them: level 1's round
        // sets boss2's. Level 2 therefore relies on its scene start clearing its own flag.
        for (int i = 0; i < boss_count; ++i)
            if (static_cast<boss_id>(i) != m.boss_class) run_of(w).boss_of(static_cast<boss_id>(i)).ganhou = true;
        frames(1);
        EXPECT_FALSE(named("ganhou")->active_self());
        EXPECT_TRUE(named("ui")->active_self());
        EXPECT_TRUE(named("bt_pause")->active_self());
        run_of(w).boss_of(m.boss_class).ganhou = true;
        frames(1);
        EXPECT_TRUE(named("ganhou")->active_self());
        EXPECT_FALSE(named("ui")->active_self());
        EXPECT_FALSE(named("bt_pause")->active_self());
    }
}

TEST_F(solo_spawner, Level1OpensWithNineCopiesOnTheCanvasTwice) {
    // Positions under the "jogo" canvas in the order the copies are made, in threes whose y drops
    // by 10 from one to the next.
    const eng::vec2 local[] = {{500, 90},  {580, 80},  {660, 70},   {713, -9},   {793, -19},
                               {873, -29}, {966, -85}, {1047, -95}, {1127, -105}};
    load(members[0]);
    frames(241);
    std::vector<eng::scene_object*> copies;
    w.for_each_object([&](eng::scene_object& o) {
        // The parent check keeps out enemies of the same name that do not sit on the canvas.
        if (o.name == "inimigo1(Clone)" && o.parent() && o.parent()->name == "jogo") copies.push_back(&o);
    });
    ASSERT_EQ(copies.size(), 9u);
    // The comparison goes by index, so it also needs the world to walk its objects in the order
    // they were made.
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i]->local_position.x, local[i].x) << i;
        EXPECT_EQ(copies[i]->local_position.y, local[i].y) << i;
        EXPECT_EQ(copies[i]->local_scale.x, 60);
        EXPECT_EQ(copies[i]->local_scale.z, 0);
    }
    // Where, and as large as, the campaign's first pool enemies come in.
    EXPECT_NEAR(copies[0]->position().x, 13.3719f, 1e-3);
    EXPECT_NEAR(copies[0]->position().y, 2.439006f, 1e-3);
    // The canvas scales everything alike: 80 units between the first two copies become about
    // 2.1636 in the world, roughly 0.02704 a unit, and the same factor turns scale 60 into 1.6227.
    EXPECT_NEAR(copies[1]->position().x, 15.53545f, 1e-3);
    EXPECT_NEAR(copies[1]->position().y, 2.168562f, 1e-3);
    EXPECT_NEAR(copies[0]->lossy_scale().x, 1.622663f, 1e-4);
    tiro_player_pool* pool = run_of(w).pool;
    ASSERT_NE(pool, nullptr);
    // The wave must be new copies, so each enemy waiting in the pool is still switched off.
    for (const eng::object_ref& r : pool->inimigos1_pool) EXPECT_FALSE(r->active_self()) << "no pool hand-outs";
    EXPECT_EQ(run_of(w).solo_of(1).onda, 2);

    frames(9 * 60 + 3);  // the step fires again for onda 2, 9 s later
    int made = 0;
    // Copies count whether active or not, so the first nine stay in the total: 9 + 9 = 18.
    w.for_each_object([&](eng::scene_object& o) {
        if (o.name == "inimigo1(Clone)" && o.parent() && o.parent()->name == "jogo") ++made;
    });
    EXPECT_EQ(made, 18);
    EXPECT_EQ(run_of(w).solo_of(1).onda, 3);
}

TEST_F(solo_spawner, AGameOverLeavesTheMembersClockRunning) {
    for (const member& m : members) {
        SCOPED_TRACE(m.scene);
        load(m);
        frames(60);
        run_of(w).ship.vida = 0;
        frames(1);
        ASSERT_TRUE(run_of(w).ship.fim) << "the game-over sequence ran";
        // Two clocks are involved. The game over stops the campaign's, in level, and puts it back
        // to -3, while the member's, in solo_of, goes on.
        EXPECT_FALSE(run_of(w).level.timer);
        EXPECT_EQ(run_of(w).level.tempo, -3);
        EXPECT_TRUE(run_of(w).solo_of(m.fase).timer);
        float before = run_of(w).solo_of(m.fase).tempo;
        frames(30);
        EXPECT_NEAR(run_of(w).solo_of(m.fase).tempo, before + 30 * dt, 1e-3);
        // 60 + 1 + 30 + 150 = 241 frames, the same count at which the first wave is present
        // without a game over.
        frames(150);  // 4.02 s since the start
        EXPECT_EQ(count(m.first_wave), m.first_count);
    }
}

TEST_F(solo_spawner, TheBackKeyLoadsTheMenu) {
    for (const member& m : members) {
        SCOPED_TRACE(m.scene);
        load(m);
        frames(1);
        escape(true);
        frames(1);
        EXPECT_EQ(w.scene_name(), "menu");
        // The release gets a frame of its own, so the next member's press is a fresh one and not a
        // key still held.
        escape(false);
        frames(1);
    }
}

} // namespace
