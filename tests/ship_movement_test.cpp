// The ship's drag control, its clamp, the keys and stick, and its look.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/run_state.hpp"
#include "game/ship/offset.hpp"
#include "game/ship/setas.hpp"
#include "platform/particle_system.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_image.hpp"
#include "ship_test_world.hpp"

namespace {

using ship_test::ship_world;

// Allowed error in world units for positions that pass through several float steps.
constexpr float tol = 1e-3f;

// Each argument is evaluated once per axis, so it must have no side effects. A braced vector
// contains commas the preprocessor would split on, hence the extra parentheses at the calls. The
// do/while makes the three checks one statement, and #a prints the expression that failed.
#define EXPECT_NEAR_VEC(a, b)                  \
    do {                                       \
        EXPECT_NEAR((a).x, (b).x, tol) << #a;  \
        EXPECT_NEAR((a).y, (b).y, tol) << #a;  \
        EXPECT_NEAR((a).z, (b).z, tol) << #a;  \
    } while (0)

// With the follow fraction at 1 the ship lands on the drag target each frame.
struct drag_world : ship_world {
    // The base runs first because it creates the ship that `nave` points to. At 1/64 s a frame,
    // 1000 gives 15.6, which is clamped to 1, so the ship covers the whole distance in one frame.
    void SetUp() override {
        ship_world::SetUp();
        nave->velocidade = 1000;
    }
};

TEST_F(drag_world, a_touch_held_inside_the_hold_circle_never_moves_the_ship) {
    find_limits();
    const eng::vec3 start = pos();
    const eng::vec3 finger{-2, 1, 0};  // away from the ship: only the offset counts
    touch(finger);
    frames(2);
    // Wiggle inside the 0.1-unit circle around where the finger came down.
    const eng::vec3 wiggles[] = {{0.08f, 0, 0}, {0, -0.08f, 0}, {-0.05f, 0.05f, 0}, {0.06f, 0.06f, 0}};
    // The diagonal steps lie inside too: (0.06, 0.06) is about 0.085 from the centre. Each is held
    // for three frames, so even a slow creep would add up and show.
    for (eng::vec3 d : wiggles) {
        touch(finger + d);
        frames(3);
        EXPECT_NEAR_VEC(pos(), start);
    }
    // Just outside the circle the drag runs.
    touch(finger + eng::vec3{0, 0.12f, 0});
    frames(1);
    // The ship moves by the full 0.12, not by the 0.02 beyond the circle: the radius decides
    // whether a drag runs and is not taken off its length.
    EXPECT_NEAR(pos().y, start.y + 0.12f, tol);
    // Leaving the circle moves it; coming back inside holds it again.
    touch(finger + eng::vec3{1, 0, 0});
    frames(1);
    EXPECT_NEAR(pos().x, start.x + 1, tol);
    eng::vec3 moved = pos();
    touch(finger + eng::vec3{0.05f, 0, 0});
    frames(2);
    // Holding means staying where the drag left the ship, one unit from the start, and not going
    // back with the finger.
    EXPECT_NEAR_VEC(pos(), moved);
}

TEST_F(drag_world, the_ship_keeps_its_offset_and_re_anchors_on_a_new_touch) {
    find_limits();
    // With the finger down at (0, -2) the ship keeps its distance of (-5, 2) from it. Moving the
    // finger to (2, -1) therefore puts the ship at (-3, 1).
    const eng::vec3 start = pos();  // (-5, 0)
    // Down far from the ship, then drag 2 right and 1 up.
    touch({0, -2, 0});
    frames(1);
    EXPECT_NEAR_VEC(pos(), start);  // the ship never jumps to the finger
    touch({2, -1, 0});
    frames(1);
    EXPECT_NEAR_VEC(pos(), (start + eng::vec3{2, 1, 0}));
    eng::vec3 after_first = pos();
    // Lift, touch somewhere else: the new touch anchors; only its displacement counts.
    release();
    // A frame must pass between the lift and the next touch so that the lift is seen. Otherwise
    // the jump from (2, -1) to (6, 3) would read as one long drag.
    frames(1);
    EXPECT_FALSE(nave->toque);
    touch({6, 3, 0});
    frames(1);
    EXPECT_NEAR_VEC(pos(), after_first);
    // The finger moves by (-1, -0.5) from its new anchor, which takes the ship from (-3, 1) to
    // (-4, 0.5).
    touch({5, 2.5f, 0});
    frames(1);
    EXPECT_NEAR_VEC(pos(), (after_first + eng::vec3{-1, -0.5f, 0}));
}

TEST_F(ship_world, the_follow_fraction_is_rate_times_frame_time_clamped_to_0_1) {
    find_limits();
    const struct { float velocidade; float fraction; } cases[] = {
        {0, 0}, {16, 0.25f}, {32, 0.5f}, {64, 1}, {6400, 1},
    };
    for (const auto& c : cases) {
        // Every case starts from the same place with no finger down, so neither position nor
        // anchor carries over from the one before.
        player().set_position({-5, 0, 0});
        release();
        frames(1);
        nave->velocidade = c.velocidade;
        touch({0, 0, 0});
        frames(1);
        touch({2, 1, 0});  // target: the ship moved by (2, 1)
        frames(1);
        // At 16 the fraction is 16/64 = 0.25, giving x = -5 + 2 * 0.25 = -4.5 and y = 0.25. At
        // 6400 the raw value is 100; without the clamp the ship would shoot far past the finger.
        EXPECT_NEAR(pos().x, -5 + 2 * c.fraction, tol) << c.velocidade;
        EXPECT_NEAR(pos().y, 1 * c.fraction, tol) << c.velocidade;
    }
}

TEST_F(drag_world, sensibilidade_adds_a_share_of_the_finger_x) {
    find_limits();
    w.store.set_float("sensibilidade", 2);
    // The finger comes down on the ship itself, so deltaX is 0. At F.x = -3 the target is -3 - 0.9
    // = -3.9. The share grows with the finger's own x in the world, not with how far it has moved.
    touch({-5, 0, 0});
    frames(1);
    touch({-3, 0, 0});  // target x = F.x - deltaX + F.x * 2 * 0.15
    frames(1);
    EXPECT_NEAR(pos().x, -3 + (-3) * 0.3f, tol);
}

TEST_F(ship_world, a_ship_at_z_10_drifts_back_toward_0_when_dragged) {
    find_limits();
    // The finger stays outside the hold circle after its move, so the drag goes on each frame
    // although it no longer moves. z runs 10, 7.5, 5.625, and after 40 more frames the rest is far
    // below 0.01.
    nave->velocidade = 16;  // a quarter of the way each frame
    player().set_position({-5, 0, 10});
    touch({-5, 0, 0});
    frames(1);
    EXPECT_FLOAT_EQ(pos().z, 10) << "a held finger moves nothing, z included";
    touch({-3, 0, 0});
    frames(1);
    EXPECT_NEAR(pos().z, 7.5f, tol);
    frames(1);
    EXPECT_NEAR(pos().z, 7.5f * 0.75f, tol);
    frames(40);
    EXPECT_NEAR(pos().z, 0, 0.01f);
}

TEST_F(drag_world, the_clamp_keeps_one_unit_inside_each_limit_once_they_are_found) {
    // Before the lookup (0.2 s) there is nothing to clamp against.
    touch({-5, 0, 0});
    frames(1);
    touch({20, 0, 0});
    frames(1);
    // The finger moved 25 to the right, so the ship goes from -5 to 20. Only two frames have run,
    // well short of the 0.2 s lookup.
    EXPECT_NEAR(pos().x, 20, tol) << "no limits known yet";
    find_limits();
    // Read from the scene, so moving a limit there does not need a change here.
    const float right = s.limite_direita.get()->position().x, left = s.limite_esquerda.get()->position().x;
    const float top = s.limite_cima.get()->position().y, bottom = s.limite_baixo.get()->position().y;
    const struct { eng::vec3 drag; float x, y; } cases[] = {
        {{30, 30, 0}, right - 1, top - 1},
        {{-60, -60, 0}, left + 1, bottom + 1},
        {{30, -30, 0}, right - 1, bottom + 1},
    };
    // The ship is not put back between cases: each starts in the corner the last one reached, so
    // the drags have to be long enough to cross the whole field.
    for (const auto& c : cases) {
        release();
        frames(1);
        touch({0, 0, 0});
        frames(1);
        touch(c.drag);
        frames(1);
        EXPECT_NEAR(pos().x, c.x, tol);
        EXPECT_NEAR(pos().y, c.y, tol);
    }
}

TEST_F(ship_world, no_movement_while_down_or_after_the_boss) {
    find_limits();
    nave->velocidade = 1000;
    // Either flag alone must block the drag. The speed is set so high that one unblocked frame
    // would carry the ship the full (3, 3). The finger is lifted before another frame runs with
    // the flag cleared, so the pending drag never takes effect.
    for (bool* flag : {&nave->morte, &run_of(w).ship.final}) {
        player().set_position({-5, 0, 0});
        *flag = true;
        touch({0, 0, 0});
        frames(1);
        touch({3, 3, 0});
        frames(2);
        EXPECT_NEAR_VEC(pos(), (eng::vec3{-5, 0, 0}));
        *flag = false;
        release();
        frames(1);
    }
}

TEST_F(ship_world, keys_and_stick_move_at_a_steady_speed_inside_the_limits) {
    find_limits();
    const float v = nave->velocidade_teclas;
    key(eng::key::right, true);
    frames(16);  // a quarter of a second
    EXPECT_NEAR(pos().x, -5 + v * 0.25f, tol);
    // Each key is let go before the next input starts, so that every stretch measures one input
    // alone.
    key(eng::key::right, false);
    key(eng::key::w, true);
    frames(16);
    EXPECT_NEAR(pos().y, v * 0.25f, tol);
    // Another 200 frames are about three seconds, time enough to run into the top limit and stay
    // there.
    frames(200);
    EXPECT_NEAR(pos().y, s.limite_cima.get()->position().y - 1, tol) << "clamped like the drag";
    key(eng::key::w, false);
    // The stick reads like the world (up is +y); a diagonal is not faster.
    send(eng::events::axis({1, -1}));
    eng::vec3 before = pos();
    frames(16);
    float moved = std::hypot(pos().x - before.x, pos().y - before.y);
    EXPECT_NEAR(moved, v * 0.25f, tol);
    EXPECT_LT(pos().y, before.y);
}

TEST_F(ship_world, the_look_follows_skin_and_classic_mode) {
    w.store.set_int("skin", 3);
    frames(1);
    EXPECT_EQ(nave->sprite.get()->tint, eng::colors::white);
    eng::toggle& t = *nave->retro_togle.get();
    eng::ui_image& fundo = *t.object().child(0)->get<eng::ui_image>();
    EXPECT_EQ(fundo.image, w.res.sprite_at("v2/fundobt"));
    // The switch takes effect in steps: the store at once, the run state in the next frame, the
    // ship's look in the one after. A check made a frame early sees the old picture.
    t.set(true);  // the player flips the in-level switch
    EXPECT_EQ(w.store.get_int("visual_retro"), 1) << "stored at once";
    EXPECT_FALSE(run_of(w).ship.visual_retro) << "the static follows in the next frame";
    frames(1);
    EXPECT_TRUE(run_of(w).ship.visual_retro);
    EXPECT_EQ(nave->sprite.get()->tint, eng::colors::white) << "the look reads last frame's mode";
    frames(1);
    // Index 0 although skin 3 was stored above: the picture was chosen when the ship was created,
    // and a later change in the store does not replace it.
    const eng::sprite* own = w.res.sprite_set_at("v2/naves")->sprites[0];
    EXPECT_EQ(nave->sprite.get()->image, w.res.sprite_at(own->name + "_oco")) << "the hollow classic ship";
    EXPECT_EQ(nave->sprite.get()->tint, eng::colors::white) << "in its own black and green";
    EXPECT_FALSE(nave->muzzle.get()->active_self());
    EXPECT_EQ(fundo.image, w.res.sprite_at("v2/fundobtalpha"));
    t.set(false);
    EXPECT_EQ(w.store.get_int("visual_retro"), 0);
    frames(2);
    EXPECT_EQ(nave->sprite.get()->tint, eng::colors::white);
    EXPECT_EQ(nave->sprite.get()->image, own) << "its own picture again";
    EXPECT_TRUE(nave->muzzle.get()->active_self());
}

// A stored skin picks the picture and trail when the ship is created.
struct skin_world : ship_world {
    // The value has to be in the store before the ship exists, because the skin is read at its
    // creation.
    void prepare() override { w.store.set_int("skin", 4); }
};

TEST_F(skin_world, the_stored_skin_picks_the_picture_and_its_trail) {
    EXPECT_EQ(nave->sprite.get()->image, w.res.sprite_set_at("v2/naves")->sprites[4]);
    // Checked first and fatally, since an empty list would let the loop below pass without looking
    // at anything.
    ASSERT_EQ(nave->rastros.size(), 7u);
    for (std::size_t i = 0; i < nave->rastros.size(); ++i)
        EXPECT_EQ(nave->rastros[i].get()->active_self(), i == 4) << i;
}

struct bad_skin_world : ship_world {
    void prepare() override { w.store.set_int("skin", 99); }
};

// The fallback covers picture and trail alike, so both use index 0; 99 is past the end of the
// seven trails as well.
TEST_F(bad_skin_world, a_skin_past_the_set_logs_and_uses_the_first) {
    EXPECT_EQ(nave->sprite.get()->image, w.res.sprite_set_at("v2/naves")->sprites[0]);
    EXPECT_TRUE(nave->rastros[0].get()->active_self());
    EXPECT_TRUE(w.log.contains("stored skin 99"));
}

struct retro_world : ship_world {
    void prepare() override { w.store.set_int("visual_retro", 1); }
};

TEST_F(retro_world, a_stored_classic_mode_sets_the_switch_and_draws_the_ship_hollow) {
    EXPECT_TRUE(nave->retro_togle.get()->is_on);
    frames(2);
    EXPECT_TRUE(run_of(w).ship.visual_retro);
    const eng::sprite* hollow = nave->sprite.get()->image;
    ASSERT_NE(hollow, nullptr);
    EXPECT_EQ(hollow->name, w.res.sprite_set_at("v2/naves")->sprites[0]->name + "_oco");
    // Only black and the classic green: the palette, and apart from the solid black enemies.
    int black = 0, green = 0, other = 0;
    // Fully transparent pixels are skipped and the rest must match exactly, alpha included, so a
    // half-transparent edge would land in `other`.
    for (eng::rgba8 t : hollow->pixels) {
        if (t.a == 0) continue;
        if (t == eng::rgba8{0, 0, 0, 255}) ++black;
        else if (t == eng::rgba8{125, 183, 142, 255}) ++green;
        else ++other;
    }
    EXPECT_GT(black, 0);
    // A solid black shape would have no green at all; asking for more than a quarter of the black
    // count proves there is a filled inside.
    EXPECT_GT(green, black / 4) << "a hollow body, not a silhouette";
    EXPECT_EQ(other, 0);
    EXPECT_EQ(w.store.get_int("visual_retro"), 1);
}

TEST_F(ship_world, arrow_pads_write_the_speeds_and_move_nothing) {
    const struct { const char* pad; float vx, vy; } cases[] = {
        {"frente", 5, 0}, {"tras", -5, 0}, {"cima", 0, 5}, {"baixo", 0, -5},
    };
    for (const auto& c : cases) {
        // The object's name alone tells the four directions apart. The pad stands at (3, 3), well
        // away from the ship, so the finger touches the pad and not the ship.
        eng::scene_object& pad = w.create(c.pad);
        pad.local_position = {3, 3, 0};
        pad.add<eng::box_collider>().size = {1, 1};
        pad.add<setas>();
        frames(1);
        EXPECT_TRUE(pad.get<eng::box_collider>()->is_trigger);
        eng::vec3 before = pos();
        touch({3, 3, 0});
        frames(2);
        EXPECT_EQ(nave->velocidadex, c.vx) << c.pad;
        EXPECT_EQ(nave->velocidadey, c.vy) << c.pad;
        // The finger rests in one place, so the drag stays in its hold circle, and the speeds the
        // pad wrote must not move the ship by themselves.
        EXPECT_NEAR_VEC(pos(), before);
        release();
        frames(1);
        EXPECT_EQ(nave->velocidadex, 0) << c.pad;
        EXPECT_EQ(nave->velocidadey, 0) << c.pad;
        // Removed before the next pad is created, because all four use the same spot.
        w.destroy(pad);
        frames(1);
    }
}

TEST_F(ship_world, offset_scrolls_the_texture_with_the_game_clock) {
    eng::scene_object& o = w.create("fundo");
    auto& r = o.add<eng::sprite_renderer>();
    auto& off = o.add<offset>();
    // The component writes to the renderer through this reference, so it is set before the first
    // frame.
    off.image = r.self_ref<eng::sprite_renderer>();
    frames(10);
    auto g = static_cast<float>(w.time.game_time);
    // The offset comes from the whole game clock, not from the ten frames this object has lived,
    // so time spent in set-up counts as well.
    EXPECT_NEAR(r.texture_offset.x, g * 0.005f, 1e-6f);
    EXPECT_EQ(r.texture_offset.y, 0);
}

TEST_F(ship_world, a_damaged_sensibilidade_reads_as_zero) {
    find_limits();
    nave->velocidade = 1000;
    // Used as it is, a NaN share would turn the target x into NaN, and EXPECT_NEAR fails on NaN.
    // Read as zero, the finger at -3 gives exactly -3.
    w.store.set_float("sensibilidade", std::nanf(""));
    touch({-5, 0, 0});
    frames(1);
    touch({-3, 0, 0});
    frames(1);
    EXPECT_NEAR(pos().x, -3, tol);
}

} // namespace
