// Routines (coroutines) and delayed calls: waits, and when they end.
#include <memory>

#include "engine_test_fixture.hpp"

namespace {

using eng_test::engine_test;
using eng_test::tracer;

// What a routine did; shared so that a frame freed late never writes to a
// dead test local.
struct probe {
    int steps = 0;
    // Goes up and down with frame_guard, so 0 means that no routine body using this probe is still
    // alive.
    int frames_alive = 0;  // routine frames not yet freed
    int condition_calls = 0;
    bool flag = false;
};
using probe_ptr = std::shared_ptr<probe>;

// Lives in a routine's frame: tells when the frame is freed.
struct frame_guard {
    probe_ptr p;
    // The guard keeps its own shared_ptr, so the destructor can still count down when the frame is
    // freed after the test's copy of the pointer has gone.
    explicit frame_guard(probe_ptr q) : p(std::move(q)) { ++p->frames_alive; }
    ~frame_guard() { --p->frames_alive; }
};

// The step count tells where the routine stands: 1 in the first wait, 2 in the second, 3 once it
// has run to its end.
eng::routine wait_twice(probe_ptr p, float seconds) {
    frame_guard g(p);
    ++p->steps;
    co_await eng::wait_seconds(seconds);
    ++p->steps;
    co_await eng::wait_seconds(seconds);
    ++p->steps;
}

eng::routine every_frame(probe_ptr p) {
    frame_guard g(p);
    for (;;) {
        ++p->steps;
        co_await eng::next_frame();
    }
}

// Steps shows 1 while the condition is false and 2 after it has held; condition_calls counts the
// tests in between.
eng::routine until_flag(probe_ptr p) {
    frame_guard g(p);
    ++p->steps;
    auto ready = [p] {  // owns a shared_ptr: named, see wait_until
        ++p->condition_calls;
        return p->flag;
    };
    co_await eng::wait_until(ready);
    ++p->steps;
}

// With at_once the object is switched off inside start_routine, before the first wait; without it,
// from a resumed step one frame later. Both paths count two steps, and a third would mean that the
// routine was resumed after it had been ended.
eng::routine deactivate_own_object(probe_ptr p, eng::scene_object* o, bool at_once) {
    frame_guard g(p);
    if (!at_once) co_await eng::next_frame();
    ++p->steps;
    // This ends the routine that is running. Its frame still has to live until the next co_await,
    // because the line below reads p from it.
    o->set_active(false);
    ++p->steps;  // the step goes on to its next wait
    co_await eng::next_frame();
    ++p->steps;  // never
}

// Destruction is put off to the end of the frame, so the loop gets one step in before the frame is
// freed at its wait.
eng::routine destroy_own_object(probe_ptr p, eng::scene_object* o) {
    frame_guard g(p);
    co_await eng::next_frame();
    o->w().destroy(*o);
    for (;;) {
        ++p->steps;
        co_await eng::next_frame();
    }
}

// The routine is among those it stops, so it must reach its next wait with its frame intact and
// then not be resumed.
eng::routine stop_own_routines(probe_ptr p, eng::behaviour* b) {
    frame_guard g(p);
    co_await eng::next_frame();
    ++p->steps;
    b->stop_all_routines();
    co_await eng::next_frame();
    ++p->steps;  // never
}

// Starts an inner routine that deactivates the object in its first step.
eng::routine starts_a_deactivator(probe_ptr p, eng::behaviour* b) {
    // Both routines count on the same probe, so frames_alive reaches 0 only when the inner and the
    // outer frame have both been freed.
    frame_guard g(p);
    co_await eng::next_frame();
    // The inner routine's first step runs inside this call and ends the outer one too, which still
    // has to finish its own step afterwards.
    b->start_routine(deactivate_own_object(p, &b->object(), true));
    ++p->steps;
    co_await eng::next_frame();
    ++p->steps;  // never
}

class routines : public engine_test {
protected:
    // The test framework builds a new fixture object for each test, so the counts start from zero
    // every time.
    probe_ptr p = std::make_shared<probe>();
    tracer& owner(const char* name = "a") {
        tracer& t = *traced(name).get<tracer>();
        t.quiet_frames = true;
        return t;
    }
};

// ---- waits -------------------------------------------------------------------------

TEST_F(routines, a_routine_runs_to_its_first_wait_at_once_and_waits_game_time) {
    // With frames of 0.1 s, two frames make 0.2 s, short of 0.25; the third makes 0.3 and ends the
    // wait. The second wait starts there and takes three more frames.
    tracer& a = owner();
    a.start_routine(wait_twice(p, 0.25f));
    EXPECT_EQ(p->steps, 1);
    frames(2, 0.1f);
    EXPECT_EQ(p->steps, 1);
    frames(1, 0.1f);
    EXPECT_EQ(p->steps, 2);
    frames(3, 0.1f);
    EXPECT_EQ(p->steps, 3);
    EXPECT_EQ(p->frames_alive, 0) << "a finished routine frees its frame";
    EXPECT_EQ(w.routine_count(), 0u);
}

// A hundred frames at scale 0 add nothing to the wait. Once the scale is 1 again the full 0.25 s
// is still to go, hence three frames of 0.1 s.
TEST_F(routines, time_scale_zero_freezes_waits) {
    tracer& a = owner();
    a.start_routine(wait_twice(p, 0.25f));
    w.time.time_scale = 0;
    frames(100, 0.1f);
    EXPECT_EQ(p->steps, 1);
    w.time.time_scale = 1;
    frames(3, 0.1f);
    EXPECT_EQ(p->steps, 2);
}

// A wait of zero still gives up the rest of the frame; it does not run straight on inside
// start_routine.
TEST_F(routines, wait_seconds_zero_and_next_frame_resume_in_the_next_frame) {
    tracer& a = owner();
    a.start_routine(wait_twice(p, 0));
    EXPECT_EQ(p->steps, 1);
    frames(1);
    EXPECT_EQ(p->steps, 2);
    frames(1);
    EXPECT_EQ(p->steps, 3);

    probe_ptr q = std::make_shared<probe>();
    a.start_routine(every_frame(q));
    frames(5);
    // One step at the start and one for each of the five frames.
    EXPECT_EQ(q->steps, 6);
}

TEST_F(routines, a_routine_started_during_a_frame_waits_for_the_next_one) {
    tracer& a = owner();
    bool started = false;
    a.when("update", [&](tracer& t) {
        // The hook runs on each update, so the flag keeps it from starting a second routine that
        // would count on the same probe.
        if (!started) t.start_routine(every_frame(p));
        started = true;
    });
    frames(1);
    EXPECT_EQ(p->steps, 1) << "its next_frame must not end in the frame it was set";
    frames(1);
    EXPECT_EQ(p->steps, 2);
}

// Seven calls after seven frames also show that starting the routine does not test the condition.
// The eighth call finds the flag set, and after that the condition is not asked again.
TEST_F(routines, wait_until_is_tested_once_per_frame) {
    tracer& a = owner();
    a.start_routine(until_flag(p));
    frames(7);
    EXPECT_EQ(p->condition_calls, 7);
    EXPECT_EQ(p->steps, 1);
    p->flag = true;
    frames(1);
    EXPECT_EQ(p->steps, 2);
    frames(3);
    EXPECT_EQ(p->condition_calls, 8);
}

// Only waits measured in game time stand still at scale 0. A condition is tested by frame, so a
// routine can wait for something that happens during a pause.
TEST_F(routines, wait_until_is_tested_even_while_paused) {
    tracer& a = owner();
    a.start_routine(until_flag(p));
    w.time.time_scale = 0;
    p->flag = true;
    frames(1);
    EXPECT_EQ(p->steps, 2);
}

// ---- when routines end ----------------------------------------------------------

TEST_F(routines, deactivating_the_object_ends_its_routines_for_good) {
    tracer& a = owner();
    a.start_routine(every_frame(p));
    frames(2);
    EXPECT_EQ(p->steps, 3);
    a.object().set_active(false);
    // Checked without running a frame: the frames are freed within set_active itself.
    EXPECT_EQ(p->frames_alive, 0);
    EXPECT_EQ(w.routine_count(), 0u);
    a.object().set_active(true);
    frames(3);
    EXPECT_EQ(p->steps, 3) << "re-activation does not bring it back";
}

// The child is not switched off itself; losing its active parent is enough.
TEST_F(routines, deactivating_a_parent_ends_the_routines_of_its_children) {
    eng::scene_object& parent = w.create("parent");
    tracer& child = *traced("child", &parent).get<tracer>();
    child.start_routine(every_frame(p));
    parent.set_active(false);
    EXPECT_EQ(p->frames_alive, 0);
}

// Disabling differs from deactivating: the routine goes on stepping, one at the start plus three
// frames makes 4.
TEST_F(routines, disabling_the_behaviour_does_not_end_its_routines) {
    tracer& a = owner();
    a.start_routine(every_frame(p));
    a.set_enabled(false);
    frames(3);
    EXPECT_EQ(p->steps, 4);
    EXPECT_EQ(p->frames_alive, 1);
}

TEST_F(routines, destroying_the_object_ends_its_routines_at_the_end_of_the_frame) {
    tracer& a = owner();
    a.start_routine(every_frame(p));
    w.destroy(a.object());
    // The destroy call only marks the object, so the routine is still there and takes one more
    // step in the coming frame before it is freed.
    EXPECT_EQ(p->frames_alive, 1);
    frames(1);
    EXPECT_EQ(p->steps, 2) << "the object lives out its frame";
    EXPECT_EQ(p->frames_alive, 0);
    frames(2);
    EXPECT_EQ(p->steps, 2);
}

// The body does not run even to its first wait, and the refusal is written to the log.
TEST_F(routines, a_routine_cannot_start_on_an_inactive_object) {
    tracer& a = owner();
    a.object().set_active(false);
    a.start_routine(every_frame(p));
    EXPECT_EQ(p->steps, 0);
    EXPECT_EQ(p->frames_alive, 0);
    EXPECT_TRUE(w.log.contains("routine"));
}

// The first routine stays at its starting step, while the other makes 1 + 2 = 3.
TEST_F(routines, routines_of_other_objects_go_on) {
    tracer& a = owner("a");
    tracer& b = owner("b");
    probe_ptr q = std::make_shared<probe>();
    a.start_routine(every_frame(p));
    b.start_routine(every_frame(q));
    a.object().set_active(false);
    frames(2);
    EXPECT_EQ(p->steps, 1);
    EXPECT_EQ(q->steps, 3);
}

// ---- routines that end themselves (run under ASan) --------------------------------

TEST_F(routines, a_routine_may_deactivate_its_own_object_mid_step) {
    tracer& a = owner();
    a.start_routine(deactivate_own_object(p, &a.object(), false));
    probe_ptr q = std::make_shared<probe>();
    // Started second and on the same object, so it is freed while the world is in the middle of
    // resuming routines. Walking that list must survive entries ending under it.
    a.start_routine(every_frame(q));  // killed by the other's step
    frames(3);
    EXPECT_EQ(p->steps, 2);
    EXPECT_EQ(p->frames_alive, 0);
    EXPECT_EQ(q->frames_alive, 0);
    EXPECT_FALSE(a.object().active_self());
}

// Here the routine ends before start_routine has returned, so that call must cope with a routine
// that is already dead when its first step comes back.
TEST_F(routines, a_routine_may_deactivate_its_own_object_in_its_first_step) {
    tracer& a = owner();
    a.start_routine(deactivate_own_object(p, &a.object(), true));
    EXPECT_EQ(p->steps, 2);
    EXPECT_EQ(p->frames_alive, 0);
    frames(2);
    EXPECT_EQ(p->steps, 2);
}

TEST_F(routines, a_routine_may_start_one_that_deactivates_the_object) {
    tracer& a = owner();
    a.start_routine(starts_a_deactivator(p, &a));
    frames(3);
    EXPECT_EQ(p->steps, 3);  // inner: two, outer: one after the inner returned
    EXPECT_EQ(p->frames_alive, 0);
    EXPECT_EQ(w.routine_count(), 0u);
}

TEST_F(routines, a_routine_may_destroy_its_own_object) {
    tracer& a = owner();
    a.start_routine(destroy_own_object(p, &a.object()));
    frames(3);
    // The single step is the one made in the frame of the destroy call, after it.
    EXPECT_EQ(p->steps, 1);
    EXPECT_EQ(p->frames_alive, 0);
}

// Stopping is wider than the caller: the second routine of the same behaviour is freed as well,
// though it did nothing itself.
TEST_F(routines, a_routine_may_stop_the_routines_of_its_behaviour) {
    tracer& a = owner();
    a.start_routine(stop_own_routines(p, &a));
    probe_ptr q = std::make_shared<probe>();
    a.start_routine(every_frame(q));
    frames(3);
    EXPECT_EQ(p->steps, 1);
    EXPECT_EQ(p->frames_alive, 0);
    EXPECT_EQ(q->frames_alive, 0);
    EXPECT_EQ(w.routine_count(), 0u);
}

// The load is only asked for here; the frame that follows lets it take effect and clear out the
// old objects.
TEST_F(routines, a_scene_load_ends_routines_of_the_old_scene) {
    w.register_scene("empty", [](eng::world&) {});
    tracer& a = owner();
    a.start_routine(every_frame(p));
    w.load_scene("empty");
    frames(1);
    EXPECT_EQ(p->frames_alive, 0);
}

TEST_F(routines, the_world_frees_routines_still_running_when_it_goes) {
    {
        // A world of its own in an inner scope, so that its destructor runs before the last check.
        // One routine waits for a frame and the other on a condition, so both kinds of wait are
        // open when it goes.
        eng::world other;
        eng::scene_object& o = other.create("o");
        tracer& t = o.add<tracer>();
        t.start_routine(every_frame(p));
        t.start_routine(until_flag(p));
        other.run_frame(frame_dt);
        EXPECT_EQ(p->frames_alive, 2);
    }
    EXPECT_EQ(p->frames_alive, 0);
}

// ---- delayed calls ------------------------------------------------------------------

TEST_F(routines, invoke_calls_once_after_its_delay_of_game_time) {
    // Two frames make 0.2 s of the 0.25 s delay, the ten paused frames add nothing, and the next
    // one brings it to 0.3 and fires the call.
    tracer& a = owner();
    int calls = 0;
    a.invoke("boom", 0.25f, [&] { ++calls; });
    EXPECT_TRUE(a.is_invoking("boom"));
    frames(2, 0.1f);
    EXPECT_EQ(calls, 0);
    w.time.time_scale = 0;
    frames(10, 0.1f);
    EXPECT_EQ(calls, 0);
    w.time.time_scale = 1;
    frames(1, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(a.is_invoking("boom"));
    frames(5, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(routines, cancel_invoke_and_destroy_stop_a_delayed_call) {
    tracer& a = owner("a");
    tracer& b = owner("b");
    // The amounts 1, 10 and 100 make the sum tell which calls ran: 10 means that only "y" did.
    int calls = 0;
    a.invoke("x", 0.3f, [&] { calls += 1; });
    a.invoke("y", 0.3f, [&] { calls += 10; });
    b.invoke("x", 0.3f, [&] { calls += 100; });
    // A name belongs to its behaviour, so cancelling "x" here leaves the other behaviour's "x"
    // pending until its object is destroyed.
    a.cancel_invoke("x");
    EXPECT_FALSE(a.is_invoking("x"));
    EXPECT_TRUE(b.is_invoking("x"));
    w.destroy(b.object());
    frames(5, 0.1f);
    EXPECT_EQ(calls, 10);
}

TEST_F(routines, a_delayed_call_may_invoke_again) {
    tracer& a = owner();
    int calls = 0;
    // Written as std::function because a lambda held in auto cannot name itself. It captures
    // itself by reference, so it has to outlive the frames run below.
    std::function<void()> again = [&] {
        // Books itself again after the first and second call; the third finds 3 < 3 false and the
        // chain ends, well within the ten frames.
        if (++calls < 3) a.invoke("again", 0.1f, again);
    };
    a.invoke("again", 0.1f, again);
    frames(10, 0.1f);
    EXPECT_EQ(calls, 3);
}

} // namespace
