// The standard animator states: each ends where the game expects it to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/standard_clips.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/world.hpp"

namespace {

// Plays the standard animator states on objects in a small world and checks the values they drive:
// position, scale, alpha and picture. animated() attaches an animator and enters the controller's
// default state, a test then plays a state or sets a trigger, and run() advances in sixtieths of a
// second while the test watches each frame. Most tests end by checking both the state reached and
// the exact value left behind, since a clip has to restore what it moved.
struct standard_clips : testing::Test {
    eng::world w;

    eng::animator& animated(eng::scene_object& o, std::shared_ptr<const eng::animator_controller> c) {
        auto& a = o.add<eng::animator>();
        a.controller = std::move(c);
        a.advance(0);  // enters the default state, as the first frame does
        return a;
    }
    // Runs the animator for `seconds` at 60 frames a second, calling
    // `each` after every frame.
    template <class Fn>
    void run(eng::animator& a, float seconds, Fn each) {
        // Adding 0.5 rounds to the nearest frame count, 36 for 0.6 s; plain truncation could lose
        // a frame when the float product falls just short.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            a.advance(1.0f / 60);
            each();
        }
    }
    void run(eng::animator& a, float seconds) { run(a, seconds, [] {}); }
};

TEST_F(standard_clips, shake_moves_the_camera_and_brings_it_back_to_its_start) {
    auto& cam = w.create("Main Camera");
    // The start is away from the origin, so a clip that returned to zero instead of to the
    // starting place would fail.
    cam.local_position = {1.5f, -2, -10};
    cam.add<eng::camera>();
    auto& a = animated(cam, eng::camera_controller());
    EXPECT_EQ(a.current_state(), "New State");
    a.play("shake");
    float furthest = 0;
    run(a, 0.6f, [&] {
        furthest = std::max(furthest, eng::distance(cam.local_position, {1.5f, -2, -10}));
        // The shake stays in the picture plane; the camera's depth must not change on any frame.
        EXPECT_EQ(cam.local_position.z, -10);
    });
    EXPECT_GT(furthest, 0.05f);
    EXPECT_LE(furthest, 0.2f);
    EXPECT_EQ(a.current_state(), "New State");
    // Compared exactly: the end position has to be the stored start, not a sum of offsets with
    // rounding left in it.
    EXPECT_EQ(cam.local_position, (eng::vec3{1.5f, -2, -10}));
}

TEST_F(standard_clips, shakeloop_keeps_shaking_until_new_state) {
    auto& cam = w.create("Main Camera");
    auto& a = animated(cam, eng::camera_controller());
    // No camera component is added here: the clip moves the object itself.
    a.play("shakeloop");
    run(a, 2.0f);
    EXPECT_EQ(a.current_state(), "shakeloop");
    float moved = 0;
    run(a, 0.2f, [&] { moved = std::max(moved, eng::distance(cam.local_position, {})); });
    EXPECT_GT(moved, 0.03f);
    a.play("New State");
    // The position is checked one frame after the change of state, not straight after play().
    a.advance(1.0f / 60);
    EXPECT_EQ(cam.local_position, (eng::vec3{}));
}

TEST_F(standard_clips, fades_end_exactly_at_full_and_at_none) {
    auto& panel = w.create("transicao");
    auto& g = panel.add<eng::canvas_group>();
    auto& a = animated(panel, eng::ui_controller());
    a.play("fade_in");
    // No advance lies between, so play() itself must leave the alpha at 0.
    EXPECT_EQ(g.alpha, 0);
    float last = 0;
    run(a, 0.6f, [&] {
        EXPECT_GE(g.alpha, last);  // never flickers back
        EXPECT_LE(g.alpha, 1);
        last = g.alpha;
    });
    EXPECT_EQ(g.alpha, 1.0f);  // the game waits for exactly 1
    a.play("fade_out");
    run(a, 0.6f);
    EXPECT_EQ(g.alpha, 0.0f);
}

TEST_F(standard_clips, scale_states_work_on_the_elements_own_scale) {
    // peak_at_least and end are factors of the element's own scale, and after is the state
    // expected once 0.5 s have run.
    struct scale_case { const char* state; float peak_at_least; float end; const char* after; };
    for (scale_case c : {scale_case{"scale_bounce", 1.15f, 1, "normal"},
                         scale_case{"scale_aparecer", 1.05f, 1, "scale_aparecer"},
                         scale_case{"scale_sair", 1.0f, 0, "scale_sair"}}) {
        SCOPED_TRACE(c.state);
        auto& o = w.create(c.state);
        o.local_scale = {2, 2, 1};
        auto& a = animated(o, eng::ui_controller());
        a.play(c.state);
        float peak = 0;
        // Dividing by the element's own scale of 2 gives the clip's factor, so a peak of 1.15
        // means a local scale of 2.3.
        run(a, 0.5f, [&] { peak = std::max(peak, o.local_scale.x / 2); });
        EXPECT_GE(peak, c.peak_at_least);
        EXPECT_EQ(a.current_state(), c.after);
        // All three axes are scaled, z too: an end of 1 restores {2, 2, 1} and an end of 0 leaves
        // {0, 0, 0}.
        EXPECT_EQ(o.local_scale, (eng::vec3{2 * c.end, 2 * c.end, 1 * c.end}));
    }
}

TEST_F(standard_clips, a_pop_up_starts_hidden_and_appears_at_its_full_size) {
    auto& o = w.create("pop_nick");
    o.local_scale = {1.5f, 1.5f, 1};
    auto& a = animated(o, eng::ui_controller("hidden"));
    // animated() has already entered "hidden", so the scale is 0 by now. The animator must
    // remember the 1.5 from before, as it cannot be recovered from 0.
    EXPECT_EQ(o.local_scale.x, 0);
    a.play("scale_aparecer");
    run(a, 0.5f);
    EXPECT_EQ(o.local_scale, (eng::vec3{1.5f, 1.5f, 1}));
}

TEST_F(standard_clips, bounce_looping_breathes_and_normal_puts_it_back) {
    auto& o = w.create("skin1");
    auto& a = animated(o, eng::ui_controller());
    a.play("bounce_looping");
    // Both start outside the expected range of 1 to 1.1, so the first frame replaces them.
    float lo = 2, hi = 0;
    run(a, 3.0f, [&] {
        lo = std::min(lo, o.local_scale.x);
        hi = std::max(hi, o.local_scale.x);
    });
    EXPECT_EQ(a.current_state(), "bounce_looping");
    EXPECT_GE(lo, 1.0f);
    // The tolerance allows for frames that fall just beside the exact peak.
    EXPECT_NEAR(hi, 1.1f, 0.01f);
    a.play("normal");
    a.advance(1.0f / 60);
    EXPECT_EQ(o.local_scale, (eng::vec3{1, 1, 1}));
}

TEST_F(standard_clips, inimigo_hit_blinks_and_ends_opaque) {
    auto& o = w.create("sprite");
    auto& r = o.add<eng::sprite_renderer>();
    auto& a = animated(o, eng::sprite_controller(w.res));
    a.play("inimigo_hit");
    float lowest = 1;
    run(a, 0.4f, [&] { lowest = std::min(lowest, r.tint.a); });
    EXPECT_LT(lowest, 0.5f);
    EXPECT_EQ(r.tint.a, 1.0f);
    EXPECT_EQ(a.current_state(), "normal");
}

TEST_F(standard_clips, explosao_plays_the_explosion_frames_then_hides) {
    eng::sprite f0, f1, f2;
    w.res.add_sprite_set({"explosao", {&f0, &f1, &f2}});
    auto& o = w.create("nave");
    auto& r = o.add<eng::sprite_renderer>();
    auto& a = animated(o, eng::sprite_controller(w.res));
    a.set_trigger("explosao");
    // The trigger takes effect at once: the first picture shows before any advance.
    EXPECT_EQ(r.image, &f0);
    // The pictures run at 15 a second. The checks fall at 1.5, 2.5 and 4.5 picture lengths, away
    // from the edges where rounding could pick a neighbour; the last is past the third picture, so
    // the sprite is hidden.
    a.advance(1.5f / 15);  // inside the second frame
    EXPECT_EQ(r.image, &f1);
    EXPECT_EQ(r.tint.a, 1.0f);
    a.advance(1.0f / 15);
    EXPECT_EQ(r.image, &f2);
    a.advance(2.0f / 15);
    EXPECT_EQ(r.tint.a, 0.0f);
    // The state does not return to "normal" by itself, so the object stays hidden.
    EXPECT_EQ(a.current_state(), "explosao");
}

// No sprite set is registered here, so the object keeps its own picture while it is hidden, and
// the log must mention the set's name.
TEST_F(standard_clips, explosao_without_frames_only_hides) {
    auto& o = w.create("nave");
    eng::sprite own;
    auto& r = o.add<eng::sprite_renderer>();
    r.image = &own;
    auto& a = animated(o, eng::sprite_controller(w.res));
    a.set_trigger("explosao");
    a.advance(0.5f);
    EXPECT_EQ(r.image, &own);
    EXPECT_EQ(r.tint.a, 0.0f);
    EXPECT_TRUE(w.log.contains("explosao"));
}

} // namespace
