// The HUD's small behaviours: explosion sounds by kind (controlersom and
// the sound objects that remove themselves), effects that switch off after
// a time, the level-won flight off screen, and the sliding panel.
#include <gtest/gtest.h>

#include <memory>

#include "game/bosses/bosses.hpp"
#include "game/core/run_state.hpp"
#include "game/enemies/inimigos.hpp"
#include "game/hud/continuar.hpp"
#include "game/hud/controlersom.hpp"
#include "game/hud/destroiobj.hpp"
#include "game/hud/destroisim.hpp"
#include "game/hud/passoufase.hpp"
#include "platform/audio_source.hpp"
#include "platform/world.hpp"
#include "test_driver.hpp"

namespace {

// A power of two, so the step is exact in binary and sums of frames carry no rounding: 16 frames
// are exactly 0.25 s and 64 are exactly 1 s. The frame counts below lean on this.
constexpr float dt = 1.0f / 64;

// A silent clip of the given length, so sources know when they end.
std::unique_ptr<eng::audio_clip> silence(const char* name, float seconds) {
    // The sample count is the length times the sample rate, all zeros: the tests need a source
    // that ends at a known time, not one that can be heard.
    auto c = std::make_unique<eng::audio_clip>();
    c->name = name;
    c->pcm.assign(static_cast<std::size_t>(seconds * eng::audio_sample_rate), 0);
    return c;
}

// A world with one sound controller wired both ways: enemy deaths make copies of a template object
// that carries its own source, while bosses share the single source sitting on the controller
// itself.
class sound_world : public ::testing::Test, public test::driver {
protected:
    // Bases are built before members, so w does not exist yet here: the driver's constructor may
    // bind the reference but must not use the world.
    sound_world() : driver(w, dt) {}
    eng::world w;
    controlersom* sons = nullptr;
    eng::audio_source* explosao_boss = nullptr;

    void SetUp() override {
        w.res.add_clip(silence("explosao", 0.5f));
        w.res.add_clip(silence("explosaoboss", 2.0f));
        eng::scene_object& t = w.create_template("somexplosao");
        auto& a = t.add<eng::audio_source>();
        a.clip = w.res.clip_at("explosao");
        // Each copy starts sounding by itself when it appears, and destroisim on the same object
        // removes it once the sound is over.
        a.play_on_awake = true;
        t.add<destroisim>();
        eng::scene_object& c = w.create("controlersom");
        explosao_boss = &c.add<eng::audio_source>();
        explosao_boss->clip = w.res.clip_at("explosaoboss");
        sons = &c.add<controlersom>();
        sons->explosao = explosao_boss->self_ref<eng::audio_source>();
        sons->somexplosao = t.handle();
        // Spends the controller's first frame, the one that clears every death flag. Without it, a
        // flag raised by a test would be wiped before it made a sound.
        frames(1);
    }
    void TearDown() override {
    }
    // Counts live copies by name, so the template itself is left out. The name here must follow
    // the template's name in SetUp.
    int sounds() const {
        int n = 0;
        w.for_each_object([&](const eng::scene_object& o) { n += o.name == "somexplosao(Clone)" ? 1 : 0; });
        return n;
    }
};

TEST_F(sound_world, the_first_frame_clears_every_death_flag) {
    // A world of its own, because the fixture's controller has already used up its first frame.
    eng::world fresh;
    run_of(fresh).destroi_of(enemy_named("inimigo9c")) = true;
    run_of(fresh).boss_of(boss_named("boss8")).destroi = true;
    fresh.create("c").add<controlersom>();
    fresh.run_frame(dt);
    for (int i = 0; i < enemy_kind_count; ++i) EXPECT_FALSE(run_of(fresh).destroi_of(static_cast<enemy_id>(i))) << i;
    for (int i = 0; i < boss_count; ++i) EXPECT_FALSE(run_of(fresh).boss_of(static_cast<boss_id>(i)).destroi) << i;
}

TEST_F(sound_world, kinds_dying_in_one_frame_give_one_sound_each) {
    // Flags hold no count, so raising one kind twice in a frame still gives a single sound.
    const struct { const char* what; std::vector<enemy_id> flagged; int sounds; } cases[] = {
        {"two kinds", {enemy_named("inimigo1"), enemy_named("inimigo9c")}, 2},
        {"one kind twice", {enemy_named("inimigo3"), enemy_named("inimigo3")}, 1},
        {"every kind", {}, enemy_kind_count},
        {"none", {}, 0},
    };
    for (const auto& c : cases) {
        frames(64);  // earlier sounds have played out
        ASSERT_EQ(sounds(), 0) << c.what;
        std::vector<enemy_id> ids = c.flagged;
        // The full list is filled in here rather than in the table; the expected count is what
        // marks that case.
        if (c.sounds == enemy_kind_count)
            for (int i = 0; i < enemy_kind_count; ++i) ids.push_back(static_cast<enemy_id>(i));
        for (enemy_id id : ids) run_of(w).destroi_of(id) = true;
        frames(1);
        EXPECT_EQ(sounds(), c.sounds) << c.what;
        for (int i = 0; i < enemy_kind_count; ++i)
            EXPECT_FALSE(run_of(w).destroi_of(static_cast<enemy_id>(i))) << c.what << " kind " << i;
    }
}

TEST_F(sound_world, a_sound_object_stays_while_it_plays_and_then_goes) {
    run_of(w).destroi_of(enemy_named("inimigo2")) = true;
    frames(1);
    ASSERT_EQ(sounds(), 1);
    // The cast drops the fraction: 0.4 s is 25.6 frames, so 25 run. With the one before, that is
    // 26 frames or about 0.41 s, inside the clip's 0.5 s.
    frames(static_cast<int>(0.4f / dt));
    EXPECT_EQ(sounds(), 1) << "0.5 s of sound still playing";
    // 12 more frames make 38, about 0.59 s, past the clip's end.
    frames(static_cast<int>(0.2f / dt));
    EXPECT_EQ(sounds(), 0);
}

TEST_F(sound_world, a_boss_explosion_plays_once_and_is_not_restarted_while_it_plays) {
    run_of(w).boss_of(boss_named("boss3")).destroi = true;
    frames(1);
    ASSERT_TRUE(explosao_boss->is_playing());
    EXPECT_TRUE(run_of(w).boss_of(boss_named("boss3")).destroi) << "the boss's own sequence clears its flag";
    frames(static_cast<int>(1.5f / dt));
    EXPECT_TRUE(explosao_boss->is_playing()) << "not restarted: ends 2 s after it began";
    // 1 + 96 + 38 = 135 frames, about 2.11 s: the 2 s clip has run out, so a source still playing
    // must have been started again.
    frames(static_cast<int>(0.6f / dt));
    // Ended, and with the flag still set it starts again.
    EXPECT_TRUE(explosao_boss->is_playing());
    run_of(w).boss_of(boss_named("boss3")).destroi = false;
    // 134 frames, about 2.09 s, outlast whatever was left of the second playing.
    frames(static_cast<int>(2.1f / dt));
    EXPECT_FALSE(explosao_boss->is_playing());
    EXPECT_EQ(sounds(), 0) << "bosses make no enemy sound";
}

TEST(destroiobj_test, switches_off_once_after_its_time_and_only_ship_particles_drift) {
    eng::world w;
    eng::scene_object& a = w.create("explosaoparticles(Clone)");
    auto& da = a.add<destroiobj>();
    da.tempo = 0.5f;
    da.velocidade_x = 2;
    // Same settings as the first object, so the name alone accounts for the different motion.
    eng::scene_object& b = w.create("faisca");
    auto& db = b.add<destroiobj>();
    db.tempo = 0.5f;
    db.velocidade_x = 2;
    for (int i = 0; i < 16; ++i) w.run_frame(dt);  // 0.25 s
    EXPECT_TRUE(a.active_self());
    // 2 units a second for 0.25 s is about 0.5 to the left; the bound leaves room for a few
    // frames' difference.
    EXPECT_LT(a.position().x, -0.4f) << "drifts left";
    EXPECT_EQ(b.position().x, 0) << "only ship explosion particles drift";
    for (int i = 0; i < 24; ++i) w.run_frame(dt);  // 0.625 s
    EXPECT_FALSE(a.active_self());
    EXPECT_FALSE(b.active_self());
    a.set_active(true);
    // A full second, twice the set time, so a second switch-off would have shown.
    for (int i = 0; i < 64; ++i) w.run_frame(dt);
    EXPECT_TRUE(a.active_self()) << "switched off once only";
}

TEST(passoufase_test, flies_by_its_speeds_and_hides_the_controls_the_first_time_only) {
    eng::world w;
    eng::scene_object& controls = w.create("botoes");
    eng::scene_object& ship = w.create("Player");
    ship.local_position = {-5, 1, 10};
    auto& p = ship.add<passoufase>();
    p.speedX = -8;
    p.speedY = 2;
    p.botoes = controls.handle();
    p.set_enabled(false);
    w.run_frame(dt);
    EXPECT_TRUE(controls.active_self()) << "not enabled: nothing happens";
    EXPECT_EQ(ship.position().x, -5);

    p.set_enabled(true);
    for (int i = 0; i < 64; ++i) w.run_frame(dt);  // 1 s, the first frame starting it
    EXPECT_FALSE(controls.active_self());
    // The speeds are subtracted: -8 takes x from -5 to 3 in one second, and 2 takes y from 1 down
    // to -1.
    EXPECT_NEAR(ship.position().x, 3, 1e-4);
    EXPECT_NEAR(ship.position().y, -1, 1e-4);
    EXPECT_EQ(ship.position().z, 10);

    controls.set_active(true);  // the next level shows the controls again
    // Turning the component off and on again must not count as a new first time.
    p.set_enabled(false);
    p.set_enabled(true);
    w.run_frame(dt);
    EXPECT_TRUE(controls.active_self()) << "hidden only the first time";
}

TEST(continuar_test, rises_until_a_little_under_the_centre_and_keeps_sliding_sideways) {
    // unidade scales the panel's own units to world units, so the same motion is checked at 1 and
    // at 36.
    const struct { float unidade; } cases[] = {{1}, {36}};
    for (const auto& c : cases) {
        eng::world w;
        eng::scene_object& panel = w.create("painel");
        panel.local_position = {0, -6 * c.unidade, 0};
        auto& k = panel.add<continuar>();
        k.unidade = c.unidade;
        k.speedX = 0.5f;
        k.speedY = 8;
        // The rise is 8/64 = 0.125 a frame from -6, so frame 39 is the first to pass -1.2, at
        // -1.125. With unidade 36 the panel then rests at -40.5, while x goes on to 0.5 * 2 * 36 =
        // 36.
        for (int i = 0; i < 128; ++i) w.run_frame(dt);  // 2 s
        EXPECT_EQ(k.speedY, 0) << c.unidade;
        EXPECT_GE(k.y, -1.2f) << c.unidade;
        EXPECT_LT(k.y, -1.2f + 8 * dt + 1e-4f) << "stops on the first frame at or above -1.2";
        EXPECT_NEAR(panel.position().y, k.y * c.unidade, 1e-3f);
        EXPECT_NEAR(panel.position().x, 1.0f * c.unidade, 1e-3f) << "sideways motion goes on";
    }
}

} // namespace
