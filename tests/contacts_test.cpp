// Collider shapes and the contact calls of the frame loop.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "engine_test_fixture.hpp"
#include "platform/physics.hpp"
#include "platform/random_source.hpp"

namespace {

using eng_test::engine_test;
using eng_test::trace_t;
using eng_test::tracer;

// ---- shapes -------------------------------------------------------------------------

struct shape {
    // The kind decides which of the fields below count: radius for a circle, size for a box or a
    // capsule, vertical for a capsule alone. add_shape leaves the others unread.
    enum class kind { circle, box, capsule } k = kind::circle;
    float radius = 0.5f;
    eng::vec2 size{1, 1};
    bool vertical = true;
    // The offset is in the object's own units, so the scale stretches it too: in the scaled_offset
    // case an offset of 1 under scale 2 puts the centre at x = 2, radius 1 reaches x = 3, and the
    // small circle at 3.05 reaches back to 2.95.
    eng::vec2 offset{};
    eng::vec3 scale{1, 1, 1};
};

// These makers fill shape by position, so a change to the order of its fields has to be carried
// over here.
shape circle(float r) { return {shape::kind::circle, r, {}, true, {}, {1, 1, 1}}; }
shape box(float w, float h) { return {shape::kind::box, 0, {w, h}, true, {}, {1, 1, 1}}; }
shape capsule(float w, float h, bool vertical = true) { return {shape::kind::capsule, 0, {w, h}, vertical, {}, {1, 1, 1}}; }
// Takes the shape by value and hands the changed copy back, so that calls can be nested in the
// case table, as in scaled(with_offset(circle(0.5f), {1, 0}), {2, 2, 1}).
shape with_offset(shape s, eng::vec2 o) { s.offset = o; return s; }
shape scaled(shape s, eng::vec3 sc) { s.scale = sc; return s; }

// Puts the scale on the object and the rest on one new collider of the matching class. The scale
// replaces whatever local scale the object had. The caller gets the base class, which is enough
// for overlaps and bounds.
eng::collider& add_shape(eng::scene_object& o, const shape& s) {
    o.local_scale = s.scale;
    eng::collider* c = nullptr;
    switch (s.k) {
        case shape::kind::circle: {
            auto& cc = o.add<eng::circle_collider>();
            cc.radius = s.radius;
            c = &cc;
            break;
        }
        case shape::kind::box: {
            auto& bc = o.add<eng::box_collider>();
            bc.size = s.size;
            c = &bc;
            break;
        }
        case shape::kind::capsule: {
            auto& pc = o.add<eng::capsule_collider>();
            pc.size = s.size;
            pc.vertical = s.vertical;
            c = &pc;
            break;
        }
    }
    // The offset belongs to the base collider, so one line serves the three kinds. A new kind
    // needs its own case above, or c is still null here.
    c->offset = s.offset;
    return *c;
}

// One row of the table: two shapes, the place of the second, and whether they should touch. The
// name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct overlap_case {
    const char* name;
    shape a;       // at the origin
    shape b;
    eng::vec3 at;  // where b is
    bool overlap;
};

class collider_overlap : public engine_test, public ::testing::WithParamInterface<overlap_case> {};

// Asks the same question three ways: a against b, b against a, and one pass of the frame loop,
// where each side must get one contact call if the shapes overlap and none if they do not.
TEST_P(collider_overlap, matches_the_shapes_both_ways_and_in_the_frame_loop) {
    const overlap_case& c = GetParam();
    eng::scene_object& a = w.create("a");
    eng::scene_object& b = w.create("b");
    b.local_position = c.at;
    eng::collider& ca = add_shape(a, c.a);
    eng::collider& cb = add_shape(b, c.b);
    EXPECT_EQ(ca.overlaps(cb), c.overlap);
    EXPECT_EQ(cb.overlaps(ca), c.overlap);
    // Checked in one direction only, because bounds may overlap while the shapes do not: circles
    // of radius 0.5 that are 0.72 apart in both x and y have overlapping bounds, yet their centres
    // are 1.02 apart.
    if (c.overlap) {
        EXPECT_TRUE(ca.bounds().overlaps(cb.bounds())) << "bounds must hold the shape";
    }
    tracer& ta = trace_on(a, "a");
    tracer& tb = trace_on(b, "b");
    frames(1, 0.02f);
    EXPECT_EQ(ta.contacts, c.overlap ? 1 : 0);
    EXPECT_EQ(tb.contacts, c.overlap ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    contacts, collider_overlap,
    ::testing::Values(
        overlap_case{"circles_close", circle(0.5f), circle(0.5f), {0.9f, 0, 0}, true},
        overlap_case{"circles_apart", circle(0.5f), circle(0.5f), {1.1f, 0, 0}, false},
        overlap_case{"circles_diagonal_close", circle(0.5f), circle(0.5f), {0.7f, 0.7f, 0}, true},
        overlap_case{"circles_diagonal_apart", circle(0.5f), circle(0.5f), {0.72f, 0.72f, 0}, false},
        overlap_case{"circle_box_side", circle(0.5f), box(1, 1), {0.95f, 0, 0}, true},
        overlap_case{"circle_box_side_apart", circle(0.5f), box(1, 1), {1.05f, 0, 0}, false},
        overlap_case{"circle_box_corner", circle(0.5f), box(1, 1), {0.8f, 0.8f, 0}, true},
        overlap_case{"circle_box_corner_apart", circle(0.5f), box(1, 1), {0.9f, 0.9f, 0}, false},
        overlap_case{"box_box_close", box(1, 1), box(2, 1), {1.4f, 0, 0}, true},
        overlap_case{"box_box_apart", box(1, 1), box(2, 1), {1.6f, 0, 0}, false},
        overlap_case{"box_box_above", box(1, 1), box(2, 1), {0, 1.1f, 0}, false},
        overlap_case{"capsule_end_circle", capsule(0.5f, 2), circle(0.2f), {0, 1.15f, 0}, true},
        overlap_case{"capsule_end_apart", capsule(0.5f, 2), circle(0.2f), {0, 1.25f, 0}, false},
        overlap_case{"capsule_side", capsule(0.5f, 2), circle(0.2f), {0.4f, 0, 0}, true},
        overlap_case{"capsule_side_apart", capsule(0.5f, 2), circle(0.2f), {0.5f, 0, 0}, false},
        overlap_case{"capsule_rounded_end", capsule(0.5f, 2), circle(0.2f), {0.35f, 0.95f, 0}, true},
        overlap_case{"capsule_rounded_corner_apart", capsule(0.5f, 2), circle(0.2f), {0.4f, 1.05f, 0}, false},
        overlap_case{"horizontal_capsule_box", capsule(2, 0.5f, false), box(0.2f, 0.2f), {1.05f, 0, 0}, true},
        overlap_case{"horizontal_capsule_box_apart", capsule(2, 0.5f, false), box(0.2f, 0.2f), {1.15f, 0, 0}, false},
        overlap_case{"horizontal_capsule_corner_apart", capsule(2, 0.5f, false), box(0.2f, 0.2f), {1.05f, 0.3f, 0},
                     false},
        overlap_case{"capsules_side_by_side", capsule(0.5f, 2), capsule(0.5f, 2), {0.45f, 0, 0}, true},
        overlap_case{"capsules_apart", capsule(0.5f, 2), capsule(0.5f, 2), {0.55f, 0, 0}, false},
        overlap_case{"short_capsule_is_a_circle", capsule(1, 0.5f), circle(0.1f), {0, 0.55f, 0}, true},
        overlap_case{"short_capsule_is_a_circle_apart", capsule(1, 0.5f), circle(0.1f), {0, 0.65f, 0}, false},
        overlap_case{"offset_moves_the_shape", with_offset(circle(0.5f), {2, 0}), circle(0.5f), {2.9f, 0, 0}, true},
        overlap_case{"offset_leaves_the_origin", with_offset(circle(0.5f), {2, 0}), circle(0.5f), {0.9f, 0, 0}, false},
        overlap_case{"scaled_circle", scaled(circle(0.5f), {2, 2, 1}), circle(0.5f), {1.4f, 0, 0}, true},
        overlap_case{"scaled_circle_apart", scaled(circle(0.5f), {2, 2, 1}), circle(0.5f), {1.6f, 0, 0}, false},
        overlap_case{"circle_takes_the_larger_scale", scaled(circle(0.5f), {1, 3, 1}), circle(0.5f), {1.9f, 0, 0},
                     true},
        overlap_case{"mirrored_box", scaled(box(1, 1), {-2, 1, 1}), box(1, 1), {1.4f, 0, 0}, true},
        overlap_case{"scaled_box_apart_in_y", scaled(box(1, 1), {2, 1, 1}), box(1, 1), {0, 1.1f, 0}, false},
        overlap_case{"scaled_offset", scaled(with_offset(circle(0.5f), {1, 0}), {2, 2, 1}), circle(0.1f),
                     {3.05f, 0, 0}, true},
        overlap_case{"scaled_capsule", scaled(capsule(0.5f, 2), {1, 2, 1}), circle(0.2f), {0, 2.1f, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The child's radius becomes 1.5, so with the other circle's 0.1 the two touch up to 1.6 apart.
// They start at 1.55; moving the parent by -0.2 makes it 1.75.
TEST(collider_shapes, a_parents_scale_scales_the_collider_of_its_child) {
    eng::world w;
    eng::scene_object& p = w.create("p");
    p.local_scale = {3, 3, 1};
    eng::scene_object& c = w.create("c", &p);
    auto& cc = c.add<eng::circle_collider>();
    eng::scene_object& o = w.create("o");
    o.local_position = {1.55f, 0, 0};
    auto& oc = o.add<eng::circle_collider>();
    oc.radius = 0.1f;
    EXPECT_TRUE(cc.overlaps(oc)) << "radius 0.5 times 3";
    // No frame runs between the two checks, so overlaps has to work from where the objects are now
    // and not from positions kept since the last step.
    p.local_position = {-0.2f, 0, 0};
    EXPECT_FALSE(cc.overlaps(oc)) << "the child moves with its parent";
}

TEST(collider_shapes, contains_point_follows_the_shape) {
    eng::world w;
    eng::scene_object& o = w.create("o");
    auto& cap = o.add<eng::capsule_collider>();
    cap.size = {0.5f, 2};
    EXPECT_TRUE(cap.contains_point({0, 0.99f}));
    EXPECT_TRUE(cap.contains_point({0.24f, 0}));
    EXPECT_FALSE(cap.contains_point({0.24f, 0.99f}));
    EXPECT_FALSE(cap.contains_point({0, 1.01f}));
}

// ---- contact calls ---------------------------------------------------------------------

// One fixed step per frame (0.02 s frames), so each frame is one contact test.
class contacts : public engine_test {
protected:
    static constexpr float step = 0.02f;
    // Makes an object with a circle collider and a tracer that records its contacts, and returns
    // the tracer; the object is reached through object(). Two bodies with the default radius touch
    // when their centres are less than 1 apart.
    tracer& body(const char* name, eng::vec3 at, float radius = 0.5f) {
        eng::scene_object& o = w.create(name);
        o.local_position = at;
        o.add<eng::circle_collider>().radius = radius;
        tracer& t = trace_on(o, name);
        // Keeps the per-frame entries out of the trace, so that a test can compare it with the
        // contact calls alone.
        t.quiet_frames = true;
        return t;
    }
    void step_frames(int n = 1) { frames(n, step); }
};

TEST_F(contacts, one_call_on_each_side_when_two_colliders_begin_to_touch) {
    tracer& a = body("a", {0, 0, 0});
    tracer& b = body("b", {3, 0, 0});
    step_frames(2);
    // Throws away what the trace gathered while the bodies were set up, so the comparison below
    // sees only the step that brings them together.
    take();
    b.object().local_position = {0.8f, 0, 0};
    step_frames(1);
    EXPECT_EQ(take(), (trace_t{"a.contact", "b.contact"}));
    EXPECT_EQ(a.touched, (std::vector<std::string>{"b"}));
    EXPECT_EQ(b.touched, (std::vector<std::string>{"a"}));
    step_frames(10);
    EXPECT_EQ(a.contacts, 1) << "no repeat while they stay touching";
    // The centres are now 0.58 apart, still under 1, so the pair never stops touching.
    b.object().local_position = {0.5f, 0.3f, 0};
    step_frames(3);
    EXPECT_EQ(a.contacts, 1) << "moving while touching is no new contact";
    b.object().local_position = {3, 0, 0};
    // This step has to run while they are apart. Contacts are tested at steps, so moving b away
    // and back between two steps would not show as a parting.
    step_frames(1);
    b.object().local_position = {0.8f, 0, 0};
    step_frames(1);
    EXPECT_EQ(a.contacts, 2) << "again after they part and meet";
    EXPECT_EQ(b.contacts, 2);
}

// A shot moved in its update at 15 units a second toward a target whose
// touching band is 0.6 units wide: 0.2 s frames carry it 3 units at a time,
// unless they run as ticks of 1/60 s.
TEST(frame_ticks, long_frames_run_as_ticks_let_nothing_pass_through) {
    // With tick 0 the shot stands at 1, 4, 7, 10, 13 and 16. It touches the target only while x is
    // between 4.9 and 6.1, so it jumps from 4 to 7 without a hit. In ticks it moves 0.25 at a time
    // and cannot miss that stretch.
    for (float tick : {0.0f, eng::game_tick}) {
        SCOPED_TRACE(tick);
        eng::world w;
        w.time.tick = tick;
        eng::scene_object& target = w.create("target");
        target.local_position = {5.5f, 0, 0};
        target.add<eng::circle_collider>().radius = 0.1f;
        auto& hits = target.add<tracer>();
        eng::scene_object& shot = w.create("shot");
        shot.local_position = {1, 0, 0};
        shot.add<eng::circle_collider>().radius = 0.5f;
        // The move is scaled by the length of the pass, so both runs cover 15 units in the one
        // second of frames and end at x = 16.
        shot.add<tracer>().when("update", [&](tracer& t) {
            eng::vec3 p = t.object().local_position;
            t.object().local_position = {p.x + 15 * w.time.delta, p.y, p.z};
        });
        int draws = 0;
        w.render_hook = [&] { ++draws; };
        for (int i = 0; i < 5; ++i) w.run_frame(0.2f);
        EXPECT_EQ(draws, 5) << "one picture per frame of the front-end";
        EXPECT_NEAR(shot.local_position.x, 16.0f, 1e-3f) << "the same distance either way";
        EXPECT_EQ(hits.contacts, tick > 0 ? 1 : 0);
    }
}

// Frames in a row, each with the ticks it runs: what real time asks for, a
// tick a little early when a frame comes a little short, and never more
// than a third of a second's in one frame.
TEST(frame_ticks, a_frame_runs_the_ticks_real_time_asks_for) {
    // Feeds each list of frame lengths to a fresh world and counts the updates in each frame. Time
    // short of a tick is carried over, so at 240 frames a second the fourth frame runs the first
    // tick.
    struct tick_case {
        const char* name;
        std::vector<float> frames;
        std::vector<int> ticks;
    };
    const float t = eng::game_tick;
    // In the jitter row 0.0160 s is less than a tick but close enough to run one, while half a
    // tick in the 120 row is not. The 5 s stall runs 20 ticks, a third of a second, and the rest
    // is dropped: the next frame runs 1 and does not catch up. Negative, NaN and zero lengths run
    // nothing and must not upset the clock.
    const tick_case cases[] = {
        {"at_60", {t, t, t}, {1, 1, 1}},
        {"at_30", {2 * t, 2 * t}, {2, 2}},
        {"at_120", {t / 2, t / 2, t / 2, t / 2}, {0, 1, 0, 1}},
        {"at_240", {t / 4, t / 4, t / 4, t / 4, t / 4}, {0, 0, 0, 1, 0}},
        {"jitter_about_60", {0.0160f, 0.0173f, 0.0158f, 0.0175f, 0.0167f}, {1, 1, 1, 1, 1}},
        {"a_late_frame_catches_up", {t, 0.05f, t}, {1, 3, 1}},
        {"a_stall_is_capped", {5.0f, t}, {20, 1}},
        {"nothing_for_a_broken_frame", {-1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0, 0, 0}},
    };
    for (const tick_case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::world w;
        w.time.tick = t;
        auto& tr = w.create("t").add<tracer>();
        int draws = 0;
        w.render_hook = [&] { ++draws; };
        std::vector<int> got;
        for (float f : c.frames) {
            const int before = tr.updates;
            const double clock = w.time.game_time;
            w.run_frame(f);
            got.push_back(tr.updates - before);
            // The game clock must advance by whole ticks whatever the frame's length, including
            // not at all for a frame that runs none.
            EXPECT_NEAR(w.time.game_time - clock, got.back() * static_cast<double>(t), 1e-6)
                << "every pass is one tick long";
        }
        EXPECT_EQ(got, c.ticks);
        // A frame without a tick draws nothing, since nothing has moved: the four frames of the
        // 120 row make two pictures.
        EXPECT_EQ(draws, static_cast<int>(std::count_if(got.begin(), got.end(), [](int n) { return n > 0; })))
            << "one picture after the last tick of a frame";
    }
}

// The two overlap from the start, but 0.01 s is half a fixed step, so the first frame has no
// contact test. The second frame completes the 0.02 s and the call comes then.
TEST_F(contacts, no_calls_in_a_frame_without_a_fixed_step) {
    tracer& a = body("a", {0, 0, 0});
    body("b", {0.5f, 0, 0});
    w.run_frame(0.01f);
    EXPECT_EQ(a.contacts, 0);
    w.run_frame(0.01f);
    EXPECT_EQ(a.contacts, 1);
}

TEST_F(contacts, again_after_a_collider_is_disabled_and_enabled) {
    tracer& a = body("a", {0, 0, 0});
    tracer& b = body("b", {0.5f, 0, 0});
    step_frames(1);
    ASSERT_EQ(a.contacts, 1);
    auto* col = b.object().get<eng::collider>();
    col->set_enabled(false);
    step_frames(2);
    EXPECT_EQ(a.contacts, 1) << "a disabled collider touches nothing";
    col->set_enabled(true);
    step_frames(1);
    EXPECT_EQ(a.contacts, 2);
    EXPECT_EQ(b.contacts, 2);
    // Off and on again between two steps counts as well.
    col->set_enabled(false);
    // No step sees the collider off here, so comparing the touching pairs of one step with the
    // next would find no change. Switching it must itself make the pair count as new.
    col->set_enabled(true);
    step_frames(1);
    EXPECT_EQ(a.contacts, 3);
}

// The same rule for set_active: an object taken from a pool again must hit like a new one, even if
// it went back and came out between two steps.
TEST_F(contacts, again_after_an_object_is_pooled_and_reused) {
    tracer& a = body("a", {0, 0, 0});
    tracer& shot = body("shot", {0.5f, 0, 0});
    step_frames(1);
    ASSERT_EQ(a.contacts, 1);
    shot.object().set_active(false);
    step_frames(2);
    shot.object().set_active(true);
    step_frames(1);
    EXPECT_EQ(a.contacts, 2);
    EXPECT_EQ(shot.contacts, 2);
    // Back to the pool and out again within one frame.
    shot.object().set_active(false);
    shot.object().set_active(true);
    step_frames(1);
    EXPECT_EQ(a.contacts, 3);
}

// a overlaps both b (0.5 away) and c (0.6 away), while b and c are 1.1 apart and do not touch. The
// only contact b could have is therefore the blocked one with a.
TEST_F(contacts, the_layer_matrix_blocks_a_pair_of_layers) {
    tracer& a = body("a", {0, 0, 0});
    tracer& b = body("b", {0.5f, 0, 0});
    tracer& c = body("c", {-0.6f, 0, 0});
    a.object().layer = 8;
    b.object().layer = 9;
    c.object().layer = 8;
    // Set as (9, 8) and read back below as (8, 9): the matrix holds one answer for a pair,
    // whichever layer is named first.
    w.layers.set(9, 8, false);
    step_frames(3);
    EXPECT_EQ(b.contacts, 0);
    EXPECT_EQ(a.touched, (std::vector<std::string>{"c"})) << "other pairs still touch";
    EXPECT_FALSE(w.layers.collides(8, 9));
    EXPECT_TRUE(w.layers.collides(8, 8));
    w.layers.set(8, 9, true);
    step_frames(1);
    EXPECT_EQ(b.contacts, 1) << "they begin touching once the matrix allows it";
}

// Neither the setter nor the contact test may trip over such layer numbers. Whether the pair
// touches is left open: no call and one call both pass.
TEST_F(contacts, out_of_range_layers_are_safe) {
    tracer& a = body("a", {0, 0, 0});
    tracer& b = body("b", {0.5f, 0, 0});
    a.object().layer = -3;
    b.object().layer = 1000;
    w.layers.set(-1, 77, false);
    step_frames(2);
    EXPECT_LE(a.contacts, 1);
}

// a has three overlapping candidates, each ruled out for its own reason: its own box, the inactive
// circle 0.2 away, and the circle of a template at the origin.
TEST_F(contacts, inactive_objects_templates_and_own_colliders_touch_nothing) {
    tracer& a = body("a", {0, 0, 0});
    a.object().add<eng::box_collider>();  // a second collider of its own
    tracer& off = body("off", {0.2f, 0, 0});
    off.object().set_active(false);
    eng::scene_object& t = w.create_template("tmpl");
    t.add<eng::circle_collider>();
    step_frames(3);
    EXPECT_EQ(a.contacts, 0);
}

// The circles touch within 0.2. After three steps a is at 0.6, 0.35 short of b; the fourth takes
// it to 0.8, 0.15 away. The call must come in that same step, so bodies have to move before
// contacts are tested.
TEST_F(contacts, a_rigid_body_moves_by_its_velocity_each_step_and_hits) {
    tracer& a = body("a", {0, 0, 0}, 0.1f);
    tracer& b = body("b", {0.95f, 0, 0}, 0.1f);
    auto& rb = a.object().add<eng::rigid_body>();
    rb.velocity = {10, 0};  // 0.2 per step
    step_frames(3);
    EXPECT_NEAR(a.object().position().x, 0.6f, 1e-4);
    EXPECT_EQ(b.contacts, 0);
    step_frames(1);
    EXPECT_EQ(b.contacts, 1);
    // A sleeping body no longer moves by its velocity: two more steps leave it at 0.8.
    rb.sleep();
    step_frames(2);
    EXPECT_NEAR(a.object().position().x, 0.8f, 1e-4);
}

TEST_F(contacts, handlers_that_destroy_or_deactivate_objects_are_safe) {
    // A shot touching three targets at once: it deactivates itself on the
    // first, one target destroys itself, another destroys the shot's sibling.
    tracer& shot = body("shot", {0, 0, 0});
    tracer& t1 = body("t1", {0.3f, 0, 0});
    tracer& t2 = body("t2", {-0.3f, 0, 0});
    tracer& t3 = body("t3", {0, 0.3f, 0});
    tracer& sib = body("sib", {5, 0, 0});
    // Once the shot is inactive it must get no more calls, though it overlaps three targets in
    // this step; that is why its count ends at 1.
    shot.when("contact", [](tracer& t) { t.object().set_active(false); });
    t1.when("contact", [](tracer& t) { t.w().destroy(t.object()); });
    t2.when("contact", [&](tracer&) { w.destroy(sib.object()); });
    // Deactivates and destroys its own object within one call. The targets overlap one another as
    // well, so this handler may be set off by a neighbour and not only by the shot.
    t3.when("contact", [](tracer& t) {
        t.object().set_active(false);
        t.w().destroy(t.object());
    });
    step_frames(3);
    EXPECT_EQ(shot.contacts, 1);
    EXPECT_EQ(w.find("t1"), nullptr);
    EXPECT_EQ(w.find("sib"), nullptr);
    EXPECT_EQ(w.find("t3"), nullptr);
    // Of the five objects t1, t3 and sib are destroyed. The shot, which is only inactive, still
    // counts, and so does t2.
    EXPECT_EQ(w.object_count(), 2u);
}

// The handler adds 50 colliders and destroys both objects of the pair while the contact calls are
// being made, so the loop making them must cope with its objects changing under it.
TEST_F(contacts, a_handler_may_spawn_colliders_and_destroy_both_sides) {
    eng::scene_object& spark = w.create_template("spark");
    spark.add<eng::circle_collider>().radius = 0.05f;
    tracer& a = body("a", {0, 0, 0});
    body("b", {0.5f, 0, 0});
    int calls = 0;
    a.when("contact", [&](tracer& t) {
        ++calls;
        for (int i = 0; i < 50; ++i) w.spawn(spark, t.object().position());
        w.destroy(t.object());
        if (t.other) w.destroy(*t.other);
    });
    step_frames(3);
    // The sparks appear on top of a, but a is destroyed in its first call and must not be called
    // again for them.
    EXPECT_EQ(calls, 1);
    // Only the sparks remain: a and b are gone, and the template is not counted.
    EXPECT_EQ(w.object_count(), 50u);
}

// NaN compares false with any number, so it can spoil a sort by position and lose real pairs among
// the others. The 40 far circles give the sort more to order; they are 1 apart with radius 0.1 and
// touch nothing.
TEST_F(contacts, a_collider_at_a_nan_position_is_skipped_safely) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    tracer& a = body("a", {0, 0, 0});
    body("b", {0.5f, 0, 0});
    for (int i = 0; i < 40; ++i) body(("nan" + std::to_string(i)).c_str(), {nan, i * 0.1f, 0});
    for (int i = 0; i < 40; ++i) body(("far" + std::to_string(i)).c_str(), {20.0f + i, 0, 0}, 0.1f);
    step_frames(2);
    EXPECT_EQ(a.touched, (std::vector<std::string>{"b"}));
}

// Sort-and-sweep must find exactly the pairs a test of every pair finds.
TEST_F(contacts, the_broad_phase_finds_the_same_pairs_as_testing_every_pair) {
    // A fixed seed, so a failure can be run again. The expected pairs are worked out from the
    // scene itself, so other draws would need no change to the test.
    eng::random_source rng(12345);
    std::vector<tracer*> all;
    for (int i = 0; i < 300; ++i) {
        eng::scene_object& o = w.create("o" + std::to_string(i));
        o.local_position = {rng.range_float(-9, 9), rng.range_float(-5, 5), 0};
        int kind = rng.range_int(0, 3);
        shape s = kind == 0   ? circle(rng.range_float(0.05f, 0.6f))
                  : kind == 1 ? box(rng.range_float(0.1f, 1.5f), rng.range_float(0.1f, 1.5f))
                              : capsule(rng.range_float(0.1f, 0.6f), rng.range_float(0.2f, 1.5f), i % 2 == 0);
        // Adds the collider and sets the object's scale to the shape's, here 1 in each direction.
        add_shape(o, s);
        o.layer = rng.range_int(0, 3);
        all.push_back(&trace_on(o, o.name));
        all.back()->quiet_frames = true;
    }
    // Set before the pairs are counted, so the plain count and the frame loop work under the same
    // layer rule.
    w.layers.set(1, 2, false);
    // Each pair is stored with its names in string order, so the reports of its two sides fall
    // into one entry: o12 and o7 are kept as (o12, o7) whichever reported it.
    std::set<std::pair<std::string, std::string>> expected, got;
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            eng::scene_object& p = all[i]->object();
            eng::scene_object& q = all[j]->object();
            if (!w.layers.collides(p.layer, q.layer)) continue;
            if (p.get<eng::collider>()->overlaps(*q.get<eng::collider>()))
                expected.insert(std::minmax(p.name, q.name));
        }
    // Without enough overlapping pairs the comparison below could pass while finding next to
    // nothing.
    ASSERT_GT(expected.size(), 20u) << "the scene should have contacts to find";
    // One step is enough: nothing touched before it, so each overlapping pair begins its contact
    // here.
    step_frames(1);
    for (tracer* t : all)
        for (const std::string& other : t->touched) got.insert(std::minmax(t->object().name, other));
    EXPECT_EQ(got, expected);
    // The set hides repeats, so the calls are counted as well: a pair reported twice to one side
    // would pass the comparison above but not this one.
    std::size_t calls = 0;
    for (tracer* t : all) calls += t->touched.size();
    EXPECT_EQ(calls, 2 * expected.size()) << "one call on each side";
}

} // namespace
