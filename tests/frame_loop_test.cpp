// Order of behaviour calls, fixed steps and frame clocks.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine_test_fixture.hpp"
#include "platform/physics.hpp"

namespace {

using eng_test::engine_test;
using eng_test::trace_t;
using eng_test::tracer;

class frame_loop : public engine_test {};

// ---- order of calls ------------------------------------------------------------

TEST_F(frame_loop, created_object_wakes_at_once_and_starts_just_before_its_first_update) {
    // No frame has run yet: awake and on_enable come from adding the component, while start waits
    // for the frame loop.
    traced("a");
    EXPECT_EQ(take(), (trace_t{"a.awake", "a.on_enable"}));
    w.run_frame(frame_dt);  // 1/60 s: no fixed step yet
    EXPECT_EQ(take(), (trace_t{"a.start", "a.update"}));
    // Two frames make 0.033 s, enough for one step of 0.02 s, and the step comes ahead of the
    // update. Start is not repeated.
    w.run_frame(frame_dt);
    EXPECT_EQ(take(), (trace_t{"a.fixed_update", "a.update"}));
}

// Whether a class has a fixed_update of its own, however it came by it.
struct no_steps final : eng::behaviour_of<no_steps> {
    void update() override {}
};
struct own_steps final : eng::behaviour_of<own_steps> {
    int steps = 0;
    void fixed_update() override { ++steps; }
};
class stepping_base : public eng::behaviour {
public:
    int steps = 0;
    void fixed_update() override { ++steps; }
};
// Declares no fixed_update itself and gets it only through stepping_base, the case that a look at
// the class's own members would miss.
struct inherited_steps final : eng::component_of<inherited_steps, stepping_base> {};

TEST_F(frame_loop, a_behaviour_takes_fixed_steps_when_its_class_or_a_base_has_them) {
    EXPECT_FALSE(no_steps{}.takes_fixed_steps());
    EXPECT_TRUE(own_steps{}.takes_fixed_steps());
    EXPECT_TRUE(inherited_steps{}.takes_fixed_steps());
}

TEST_F(frame_loop, fixed_steps_reach_a_stepper_that_comes_after_the_last_one_went) {
    // Keeps a behaviour without fixed steps in the world, so the world is not empty while it has
    // no stepper.
    w.create("idle").add<no_steps>();
    eng::scene_object& first = w.create("first");
    first.add<own_steps>();
    frames(10);
    w.destroy(first);
    frames(10);  // none left: the steps call nobody
    eng::scene_object& later = w.create("later");
    // The references stay in use over the frames that follow, because the counts are read from the
    // components themselves.
    own_steps& a = later.add<own_steps>();
    inherited_steps& b = w.create("heir").add<inherited_steps>();
    frames(10);
    // Ten frames of 1/60 s are 0.167 s, about eight steps of 0.02 s, so more than five leaves room
    // for the remainder carried in. The two steppers were added before the same frames and must
    // agree exactly.
    EXPECT_GT(a.steps, 5);
    EXPECT_EQ(b.steps, a.steps);
}

TEST_F(frame_loop, a_stepper_waiting_inactive_takes_its_steps_once_shown) {
    eng::scene_object& panel = w.create("panel");
    own_steps& s = w.create("counter", &panel).add<own_steps>();
    // The stepper is switched off through its parent, not by its own flag, after it was added
    // while active.
    panel.set_active(false);
    frames(10);
    EXPECT_EQ(s.steps, 0);
    panel.set_active(true);
    frames(10);
    EXPECT_GT(s.steps, 5);
}

TEST_F(frame_loop, building_mode_wakes_objects_at_end_building_with_their_fields_set) {
    // Between begin_building and end_building nothing wakes, which gives a builder time to set
    // fields that awake will read.
    w.begin_building();
    eng::scene_object& a = traced("a");
    tracer& b = trace_on(w.create("b"), "b");
    // Changed after the component was added; the traced awake below carries this label, which
    // shows that waking really waited for end_building.
    b.label = "b-set-by-builder";
    eng::scene_object& early = w.create("early");
    EXPECT_TRUE(trace.empty());
    w.end_building();
    EXPECT_EQ(take(), (trace_t{"a.awake", "a.on_enable", "b-set-by-builder.awake", "b-set-by-builder.on_enable"}));

    // A component added while building to an object made before it wakes too.
    w.begin_building();
    // The object a is already awake, so only its new component may wake; the count of one below is
    // for a2, not for a second waking of the whole object.
    trace_on(a, "a2");
    // This object had no components when the first building phase ended, so this is its first
    // behaviour.
    trace_on(early, "late");
    w.end_building();
    trace_t t = take();
    EXPECT_EQ(std::count(t.begin(), t.end(), "a2.awake"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "late.awake"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "late.on_enable"), 1);
}

TEST_F(frame_loop, object_created_during_a_frame_starts_in_the_next_frame) {
    tracer& a = *traced("a").get<tracer>();
    bool made = false;
    a.when("update", [&](tracer&) {
        // The hook runs in every update of a, so the flag limits it to one new object.
        if (!made) {
            made = true;
            traced("b");
        }
    });
    w.time.fixed_delta = 1;  // keep fixed steps out of this trace
    w.run_frame(frame_dt);
    // The newcomer wakes inside the running frame but gets neither start nor update there,
    // although it was made during the update pass.
    EXPECT_EQ(take(), (trace_t{"a.awake", "a.on_enable", "a.start", "a.update", "b.awake", "b.on_enable"}));
    w.run_frame(frame_dt);
    // Waiting starts run before the whole update pass, so b.start comes even before the update of
    // the older a.
    EXPECT_EQ(take(), (trace_t{"b.start", "a.update", "b.update"}));
    w.run_frame(frame_dt);
    EXPECT_EQ(take(), (trace_t{"a.update", "b.update"}));
}

TEST_F(frame_loop, start_runs_once_even_across_deactivation) {
    eng::scene_object& a = traced("a");
    frames(1);
    // Empties the trace, so the next comparison sees only what deactivation causes.
    take();
    a.set_active(false);
    EXPECT_EQ(take(), (trace_t{"a.on_disable"}));
    frames(3);
    EXPECT_TRUE(trace.empty()) << "an inactive object gets no calls";
    a.set_active(true);
    EXPECT_EQ(take(), (trace_t{"a.on_enable"})) << "no second awake";
    frames(1);
    // Fixed steps are filtered out because whether one falls in this frame depends on the time
    // left over from earlier frames, which is not the point here.
    EXPECT_EQ(without(take(), "fixed_update"), (trace_t{"a.update"})) << "no second start";
}

TEST_F(frame_loop, a_parked_object_starts_when_handed_out_and_a_freed_one_never_starts) {
    // The pool's way: made, parked inactive at once, handed out frames later.
    eng::scene_object& parked = traced("parked");
    // Parked before any frame ran: awake and on_enable have already happened, but start is still
    // owed and must survive the wait.
    parked.set_active(false);
    frames(3);
    EXPECT_EQ(take(), (trace_t{"parked.awake", "parked.on_enable", "parked.on_disable"}));
    parked.set_active(true);
    frames(1);
    EXPECT_EQ(without(take(), "fixed_update"), (trace_t{"parked.on_enable", "parked.start", "parked.update"}));

    // Destroyed before its first frame, its slot taken by a newcomer: only
    // the newcomer starts.
    eng::scene_object& doomed = traced("doomed");
    w.destroy(doomed);
    // A frame of no length deals with the destroyed object without moving the clock. The take
    // after it drops what the parked object traced in that frame.
    w.run_frame(0);
    take();
    traced("newcomer");
    frames(1);
    EXPECT_EQ(without(take(), "fixed_update"),
              (trace_t{"newcomer.awake", "newcomer.on_enable", "newcomer.start", "parked.update", "newcomer.update"}));
}

TEST_F(frame_loop, disabled_behaviour_gets_no_update_and_starts_when_enabled) {
    tracer& a = *traced("a").get<tracer>();
    // Disabling works on the behaviour alone while its object stays active. On_enable has already
    // run at creation, so on_disable answers it at once.
    a.set_enabled(false);
    frames(3);
    EXPECT_EQ(take(), (trace_t{"a.awake", "a.on_enable", "a.on_disable"}));
    a.set_enabled(true);
    frames(1);
    EXPECT_EQ(without(take(), "fixed_update"), (trace_t{"a.on_enable", "a.start", "a.update"}));
    a.set_enabled(false);
    a.set_enabled(true);
    // Both calls arrive immediately and in order, with no frame between them; switching twice is
    // not folded into nothing.
    EXPECT_EQ(take(), (trace_t{"a.on_disable", "a.on_enable"}));
}

TEST_F(frame_loop, children_of_an_inactive_parent_wake_when_it_is_activated) {
    eng::scene_object& parent = w.create("parent");
    // The parent is inactive before the children are made, so they are not woken on creation,
    // unlike an object that is parked afterwards.
    parent.set_active(false);
    eng::scene_object& child = traced("child", &parent);
    eng::scene_object& off = traced("off", &parent);
    off.set_active(false);
    EXPECT_FALSE(child.active_in_hierarchy());
    // The child's own flag stays true; only the hierarchy makes it inactive. That is why
    // activating the parent is enough to wake it, while "off" needs its own flag as well.
    EXPECT_TRUE(child.active_self());
    frames(2);
    EXPECT_TRUE(trace.empty());
    parent.set_active(true);
    EXPECT_EQ(take(), (trace_t{"child.awake", "child.on_enable"})) << "a child inactive itself stays asleep";
    frames(1);
    EXPECT_EQ(without(take(), "fixed_update"), (trace_t{"child.start", "child.update"}));
    parent.set_active(false);
    EXPECT_EQ(take(), (trace_t{"child.on_disable"}));
}

TEST_F(frame_loop, every_active_object_is_updated_every_frame_even_when_paused) {
    tracer& a = *traced("a").get<tracer>();
    tracer& b = *traced("b").get<tracer>();
    // Updates are counted per frame and not by elapsed time, so a scale of 0 leaves them running
    // and takes time only from the fixed steps.
    w.time.time_scale = 0;
    frames(10);
    EXPECT_EQ(a.updates, 10);
    EXPECT_EQ(b.updates, 10);
    EXPECT_EQ(a.fixed_updates, 0) << "scale 0 stops fixed steps";
}

// A behaviour that adds components from awake, as a game class may do.
struct adds_in_awake final : eng::behaviour_of<adds_in_awake> {
    // A known value to read back through the reference that add returns, after the component list
    // has grown.
    int marker = 42;
    int enables = 0;
    void awake() override {
        // Each add lengthens the component list of the object being woken, so the code that walks
        // the list must cope with growth during the walk.
        object().add<eng::box_collider>();
        object().add<eng::circle_collider>();
        object().add<eng::rigid_body>();
    }
    void on_enable() override { ++enables; }
};

TEST_F(frame_loop, adding_components_from_awake_is_safe_on_every_way_of_waking) {
    // At once.
    eng::scene_object& a = w.create("a");
    // Awake runs inside this add and appends three more components before it returns; the result
    // must still be the behaviour asked for, not the last one appended.
    adds_in_awake& got = a.add<adds_in_awake>();
    EXPECT_EQ(&got, a.get<adds_in_awake>()) << "add returns the component it added";
    EXPECT_EQ(got.marker, 42);
    // The behaviour itself plus the collider pair and the body from its awake.
    EXPECT_EQ(a.components().size(), 4u);
    // Building mode, with a behaviour after it on the same object.
    w.begin_building();
    eng::scene_object& b = w.create("b");
    b.add<adds_in_awake>();
    // The tracer sits behind a behaviour whose awake grows the list, so it would show a skipped or
    // doubled call.
    trace_on(b, "b");
    w.end_building();
    EXPECT_EQ(b.get<adds_in_awake>()->enables, 1);
    // First activation.
    eng::scene_object& c = w.create("c");
    c.set_active(false);
    // The object is already inactive, so awake and the adds inside it wait for set_active below.
    c.add<adds_in_awake>();
    trace_on(c, "c");
    c.set_active(true);
    EXPECT_EQ(c.get<adds_in_awake>()->enables, 1);
    // Spawn.
    eng::scene_object& t = w.create_template("t");
    t.add<adds_in_awake>();
    trace_on(t, "t");
    // The tracer's label is copied from the template, so the single "t.awake" checked below also
    // shows that the template itself did not wake.
    eng::scene_object* copy = w.spawn(t);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get<adds_in_awake>()->enables, 1);
    // Two components come from the template, adds_in_awake and the tracer, and three from the
    // copy's own awake. Had the template woken as well, its extra three would be copied too.
    EXPECT_EQ(copy->components().size(), 5u);
    trace_t tr = take();
    for (const char* who : {"b", "c", "t"}) {
        EXPECT_EQ(std::count(tr.begin(), tr.end(), std::string(who) + ".awake"), 1) << who;
        EXPECT_EQ(std::count(tr.begin(), tr.end(), std::string(who) + ".on_enable"), 1) << who;
    }
    // Runs all the objects made above with their late components; getting through the frames is
    // the check.
    frames(2);
}

// on_enable and on_disable must pair up even when a call changes the
// object's activity: every behaviour ends enabled exactly when its object is
// active.
int open_enables(const trace_t& t, const std::string& label) {
    // Gives 1 while enabled and 0 while not. The counts are signed, so a disable without its
    // enable shows up as -1 instead of wrapping round.
    return static_cast<int>(std::count(t.begin(), t.end(), label + ".on_enable") -
                            std::count(t.begin(), t.end(), label + ".on_disable"));
}

TEST_F(frame_loop, a_behaviour_that_deactivates_its_object_in_on_enable_leaves_calls_paired) {
    w.begin_building();
    eng::scene_object& o = w.create("o");
    tracer& first = trace_on(o, "first");
    trace_on(o, "second");
    // Deactivates the object while its components are still being woken, with "second" coming
    // after the one that does it.
    first.when("on_enable", [](tracer& t) { t.object().set_active(false); });
    w.end_building();
    trace_t t = take();
    EXPECT_FALSE(o.active_self());
    EXPECT_EQ(open_enables(t, "first"), 0);
    // Zero allows both outcomes: "second" was never enabled, or it was enabled and then disabled.
    // Only an unpaired call fails.
    EXPECT_EQ(open_enables(t, "second"), 0) << ::testing::PrintToString(t);
    // Without this the hook would switch the object off again during the activation below.
    first.hooks.clear();
    o.set_active(true);
    trace_t again = take();
    // The two traces are joined because the balance only makes sense from creation on, and
    // "second" may have woken in either part.
    t.insert(t.end(), again.begin(), again.end());
    EXPECT_EQ(open_enables(t, "first"), 1);
    EXPECT_EQ(open_enables(t, "second"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "second.awake"), 1);
    frames(1);
    // Start was held back through the interrupted waking and the second activation; it must now
    // come exactly once for both.
    trace_t u = take();
    EXPECT_EQ(std::count(u.begin(), u.end(), "first.start"), 1);
    EXPECT_EQ(std::count(u.begin(), u.end(), "second.start"), 1);
}

// ---- fixed steps -----------------------------------------------------------------

struct fixed_case {
    const char* name;
    // The real length of each frame, before the cap and the scale are applied.
    float dt;
    float scale;
    int frames;
    // Bounds for any single frame. A frame of 1/60 s holds less than one step, so it gives 0 or 1;
    // one of 1/30 s gives 1 or 2.
    int min_per_frame, max_per_frame;
    // For example, 600 frames of 1/60 s are 10 s, or 500 steps; at half speed they are 5 s, or
    // 250.
    int total;  // 0.02 s of scaled time each
};

class fixed_steps : public engine_test, public ::testing::WithParamInterface<fixed_case> {};

TEST_P(fixed_steps, count_follows_scaled_time) {
    const fixed_case& c = GetParam();
    tracer& a = *traced("a").get<tracer>();
    a.quiet_frames = true;
    w.time.time_scale = c.scale;
    // Starts outside any real count, low above and high below, so the first frame sets both.
    int lo = 1 << 30, hi = -1;
    for (int i = 0; i < c.frames; ++i) {
        int before = a.fixed_updates;
        w.run_frame(c.dt);
        int n = a.fixed_updates - before;
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    EXPECT_GE(lo, c.min_per_frame);
    EXPECT_LE(hi, c.max_per_frame);
    // One step of slack covers the part of a step left waiting at the end and the rounding of the
    // summed frame times.
    EXPECT_NEAR(a.fixed_updates, c.total, 1);
}

// In the long-frame case each 5 s frame is cut to 1/3 s, which holds 16.7 steps: 16 or 17 a frame,
// and 50 over the full second of three frames.
INSTANTIATE_TEST_SUITE_P(
    frame_loop, fixed_steps,
    ::testing::Values(fixed_case{"at_60_fps", 1.0f / 60, 1, 600, 0, 1, 500},
                      fixed_case{"at_30_fps", 1.0f / 30, 1, 300, 1, 2, 500},
                      fixed_case{"at_half_speed", 1.0f / 60, 0.5f, 600, 0, 1, 250},
                      fixed_case{"paused", 1.0f / 60, 0, 100, 0, 0, 0},
                      fixed_case{"long_frames_capped_at_a_third", 5.0f, 1, 3, 16, 17, 50},
                      fixed_case{"exactly_one_step_per_frame", 0.02f, 1, 100, 1, 1, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(frame_loop, fixed_updates_come_before_updates_within_a_frame) {
    traced("a");
    frames(1);
    take();
    w.run_frame(1.0f / 20);  // 0.05 s + the 1/60 left: three steps
    EXPECT_EQ(take(), (trace_t{"a.fixed_update", "a.fixed_update", "a.fixed_update", "a.update"}));
}

// ---- frame clocks ------------------------------------------------------------------

struct clock_case {
    const char* name;
    float real_dt;
    float scale;
    // Expected game time for one frame, after both the cap and the scale.
    float delta;
    // Expected time after the cap alone; pausing does not change it.
    float unscaled;
};

class frame_clock : public engine_test, public ::testing::WithParamInterface<clock_case> {};

TEST_P(frame_clock, delta_is_capped_scaled_and_safe) {
    const clock_case& c = GetParam();
    tracer& a = *traced("a").get<tracer>();
    a.quiet_frames = true;
    w.time.time_scale = c.scale;
    // Several frames in a row, so a bad value that got into the running totals would show in the
    // next round.
    for (int i = 0; i < 3; ++i) {
        double before = w.time.game_time;
        w.run_frame(c.real_dt);
        // A NaN equals nothing, so this also fails if one slips through from the frame time or the
        // scale.
        EXPECT_FLOAT_EQ(w.time.delta, c.delta);
        EXPECT_FLOAT_EQ(w.time.unscaled_delta, c.unscaled);
        EXPECT_TRUE(std::isfinite(w.time.game_time));
        EXPECT_TRUE(std::isfinite(w.time.unscaled_time));
        // Not strictly greater, since paused and empty frames leave the clock where it is.
        EXPECT_GE(w.time.game_time, before);
    }
    EXPECT_EQ(a.updates, 3);
}

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr float inf_f = std::numeric_limits<float>::infinity();

// Bad frame times empty both clocks, while a bad scale stops only the scaled one. For half speed,
// 1/60 s times 0.5 gives a delta of 1/120 s.
INSTANTIATE_TEST_SUITE_P(
    frame_loop, frame_clock,
    ::testing::Values(clock_case{"normal", 1.0f / 60, 1, 1.0f / 60, 1.0f / 60},
                      clock_case{"long_frame_capped", 5, 1, 1.0f / 3, 1.0f / 3},
                      clock_case{"infinite_frame_capped", inf_f, 1, 1.0f / 3, 1.0f / 3},
                      clock_case{"nan_frame_is_empty", nan_f, 1, 0, 0},
                      clock_case{"negative_frame_is_empty", -1, 1, 0, 0},
                      clock_case{"paused", 1.0f / 60, 0, 0, 1.0f / 60},
                      clock_case{"half_speed", 1.0f / 60, 0.5f, 1.0f / 120, 1.0f / 60},
                      clock_case{"negative_scale_pauses", 1.0f / 60, -2, 0, 1.0f / 60},
                      clock_case{"nan_scale_pauses", 1.0f / 60, nan_f, 0, 1.0f / 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(frame_loop, a_fixed_step_of_no_length_makes_no_steps) {
    tracer& a = *traced("a").get<tracer>();
    a.quiet_frames = true;
    // A loop that takes off one step length at a time would never finish with a length of zero or
    // less, and NaN breaks its comparison. Each length gets three frames, hence the nine updates
    // below.
    for (float len : {0.0f, -0.02f, nan_f}) {
        w.time.fixed_delta = len;
        frames(3);
    }
    EXPECT_EQ(a.fixed_updates, 0);
    EXPECT_EQ(a.updates, 9);
}

TEST_F(frame_loop, frame_number_counts_every_frame) {
    frames(5);
    EXPECT_EQ(w.time.frame, 5u);
    // A frame with an unusable time counts for no seconds but still counts as a frame.
    w.run_frame(nan_f);
    EXPECT_EQ(w.time.frame, 6u);
}

} // namespace
