// The stored control scheme in a level: the finger drag alone for "touch"
// (and before any choice), the on-screen stick for "joystick", the four
// arrow pads for "setas"; keys work in every scheme.
#include <gtest/gtest.h>

#include "game/options/esquema_controle.hpp"
#include "game/options/manche.hpp"
#include "ship_test_world.hpp"

namespace {

using ship_test::dt;

class scheme_world : public ship_test::ship_world, public ::testing::WithParamInterface<int> {
protected:
    void prepare() override { w.store.set_int("controle", GetParam()); }

    eng::scene_object* named(const char* name) {
        eng::scene_object* found = nullptr;
        w.for_each_object([&](eng::scene_object& o) {
            if (o.name == name && !found) found = &o;
        });
        return found;
    }
    bool shown(const char* name) {
        eng::scene_object* o = named(name);
        return o && o->active_in_hierarchy();
    }
    eng::vec3 at(const char* name) { return named(name)->position(); }
};

// ---- touch, and nothing chosen: the drag law alone -----------------------------

class drag_only : public scheme_world {};

TEST_P(drag_only, hides_the_pads_and_the_finger_drags_the_ship) {
    find_limits();
    EXPECT_FALSE(shown("joystick"));
    EXPECT_FALSE(shown("setas"));
    eng::vec3 p0 = pos();
    touch({0, 0, 0});
    frames(1);
    touch({2, 1, 0});
    seconds(1);
    EXPECT_NEAR(pos().x, p0.x + 2, 0.01f);
    EXPECT_NEAR(pos().y, p0.y + 1, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(schemes, drag_only, ::testing::Values(0, 1));

// ---- arrow pads ------------------------------------------------------------------

class arrow_pads : public scheme_world {};

TEST_P(arrow_pads, each_pad_moves_the_ship_its_way_while_held) {
    find_limits();
    ASSERT_TRUE(shown("setas"));
    EXPECT_FALSE(shown("joystick"));
    const struct {
        const char* pad;
        float dx, dy;
    } cases[] = {{"cima", 0, 1}, {"baixo", 0, -1}, {"frente", 1, 0}, {"tras", -1, 0}};
    for (const auto& c : cases) {
        player().set_position({-2, 0, 0});
        eng::vec3 p0 = pos();
        touch(at(c.pad));
        seconds(0.5f);
        release();
        frames(1);
        eng::vec3 p1 = pos();
        // 5 units a second for half a second, give or take the press's frame.
        EXPECT_NEAR(p1.x - p0.x, c.dx * 2.5f, 0.1f) << c.pad;
        EXPECT_NEAR(p1.y - p0.y, c.dy * 2.5f, 0.1f) << c.pad;
        frames(10);
        EXPECT_EQ(pos(), p1) << c.pad << ": letting go stops the ship";
    }
}

TEST_P(arrow_pads, a_thumb_sliding_on_a_pad_does_not_drag_the_ship) {
    find_limits();
    player().set_position({-2, 0, 0});
    eng::vec3 pad = at("frente");
    touch(pad);
    frames(1);
    nave->velocidadex = 0;  // only the drag could move it now
    eng::scene_object* f = named("frente");
    f->set_active(false);  // the pad no longer answers, the finger stays down
    eng::vec3 p0 = pos();
    for (int i = 1; i <= 20; ++i) {
        touch({pad.x + 0.1f * static_cast<float>(i), pad.y + 0.1f * static_cast<float>(i), 0});
        frames(1);
    }
    EXPECT_EQ(pos(), p0);
}

TEST_P(arrow_pads, the_ship_stays_inside_its_limits_and_keys_still_work) {
    find_limits();
    player().set_position({0, 3.5f, 0});
    touch(at("cima"));
    seconds(1);
    release();
    frames(1);
    EXPECT_FLOAT_EQ(pos().y, 4) << "one unit inside the top limit";
    eng::vec3 p0 = pos();
    key(eng::key::right, true);
    seconds(0.5f);
    key(eng::key::right, false);
    frames(1);
    EXPECT_GT(pos().x, p0.x + 3);
}

INSTANTIATE_TEST_SUITE_P(schemes, arrow_pads, ::testing::Values(3));

// ---- stick -----------------------------------------------------------------------

class stick : public scheme_world {};

TEST_P(stick, the_knob_follows_the_thumb_and_the_tilt_sets_the_speed) {
    find_limits();
    ASSERT_TRUE(shown("joystick"));
    EXPECT_FALSE(shown("setas"));
    eng::scene_object& m = *named("joystick");
    manche& mc = *m.get<manche>();
    eng::vec3 c = m.position();
    player().set_position({0, 0, 0});

    touch(c);  // down in the middle: no tilt
    frames(2);
    EXPECT_EQ(pos(), (eng::vec3{0, 0, 0}));
    // Full tilt up and right, past the rim: the knob stops at the rim.
    touch({c.x + 3, c.y + 3, 0});
    frames(1);
    eng::vec3 knob = mc.botao.get()->local_position;
    EXPECT_NEAR(eng::length({knob.x, knob.y}), mc.raio, 1e-4f);
    eng::vec3 p0 = pos();
    seconds(0.5f);
    float along = mc.velocidade * 0.5f / std::sqrt(2.0f);
    EXPECT_NEAR(pos().x - p0.x, along, 0.15f);
    EXPECT_NEAR(pos().y - p0.y, along, 0.15f);
    // Half tilt to the left: half speed.
    touch({c.x - mc.raio * 0.5f, c.y, 0});
    frames(1);
    p0 = pos();
    seconds(0.5f);
    EXPECT_NEAR(pos().x - p0.x, -mc.velocidade * 0.25f, 0.1f);
    EXPECT_NEAR(pos().y - p0.y, 0, 1e-4f);

    release();
    frames(1);
    EXPECT_EQ(mc.botao.get()->local_position, (eng::vec3{0, 0, 0}));
    p0 = pos();
    frames(10);
    EXPECT_EQ(pos(), p0);
}

TEST_P(stick, a_touch_away_from_the_stick_moves_nothing) {
    find_limits();
    eng::vec3 p0 = pos();
    touch({4, 2, 0});
    frames(1);
    touch({6, 3, 0});
    seconds(0.5f);
    EXPECT_EQ(pos(), p0);
}

INSTANTIATE_TEST_SUITE_P(schemes, stick, ::testing::Values(2));

} // namespace
