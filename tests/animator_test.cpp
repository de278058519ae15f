// Animator states, triggers, events and the pose they return to.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_test_fixture.hpp"
#include "platform/animator.hpp"
#include "platform/ui/canvas_group.hpp"

namespace {

using eng_test::engine_test;

// The keys are taken by value and moved in, so the callers below can pass braced lists of {time,
// value}.
eng::anim_track track(eng::anim_property p, std::vector<eng::keyframe> keys) { return {p, std::move(keys)}; }

// A controller like the camera's and the buttons' ones.
std::shared_ptr<eng::animator_controller> make_controller(std::vector<std::string>* fired = nullptr) {
    auto c = std::make_shared<eng::animator_controller>();
    eng::anim_clip idle;
    // This state has no tracks, so it poses nothing itself. Whatever pose is seen in it is the
    // base pose that the animator puts back.
    idle.name = "New State";
    eng::anim_clip shake;
    shake.name = "shake";
    shake.length = 0.2f;
    // The last x key is 0.1 and the last y key is -0.1, so the clip ends off the base on purpose.
    // Only the change to the empty state can bring the object back.
    shake.tracks = {track(eng::anim_property::offset_x,
                          {{0, 0}, {0.05f, 0.3f}, {0.1f, -0.3f}, {0.15f, 0.2f}, {0.2f, 0.1f}}),
                    track(eng::anim_property::offset_y, {{0, 0}, {0.1f, 0.2f}, {0.2f, -0.1f}})};
    shake.next = "New State";
    eng::anim_clip loop;
    loop.name = "shakeloop";
    loop.length = 0.1f;
    loop.loop = true;
    loop.tracks = {track(eng::anim_property::offset_y, {{0, 0}, {0.05f, 0.2f}, {0.1f, 0}})};
    eng::anim_clip bounce;
    bounce.name = "scale_bounce";
    bounce.length = 0.2f;
    bounce.tracks = {track(eng::anim_property::scale, {{0, 1}, {0.1f, 1.3f}, {0.2f, 1}})};
    bounce.next = "New State";
    eng::anim_clip fade;
    fade.name = "fade_in";
    fade.length = 0.37f;
    fade.tracks = {track(eng::anim_property::alpha, {{0, 0.1f}, {0.37f, 1}})};
    eng::anim_clip logo;
    logo.name = "logo";
    logo.length = 0.3f;
    logo.next = "New State";
    // With no vector to write to, the clips get no events and play the same otherwise.
    if (fired) {
        // The event at 0.3 sits exactly on the clip's length. Each lambda copies t and the
        // pointer, so the vector must outlive every use of the controller.
        for (float t : {0.0f, 0.1f, 0.3f})
            logo.events.push_back({t, [fired, t](eng::scene_object&) { fired->push_back("logo@" + std::to_string(t)); }});
        loop.events.push_back({0.05f, [fired](eng::scene_object&) { fired->push_back("loop"); }});
    }
    c->states = {idle, shake, loop, bounce, fade, logo};
    c->default_state = "New State";
    c->triggers = {{"hit", "shake"}, {"logo", "logo"}};
    return c;
}

// Fixture with one animated camera. Members are built in the order they are declared: cam needs
// the world w, and anim needs cam and the address of fired. Tests drive anim directly through
// advance(), or drive the whole world through frames().
class animators : public engine_test {
protected:
    std::vector<std::string> fired;
    eng::scene_object& cam = w.create("Main Camera");
    eng::animator& anim = add_animator(cam);

    eng::animator& add_animator(eng::scene_object& o) {
        // An uneven position, so that a return to the origin can't be mistaken for a return to the
        // base pose.
        o.local_position = {3, 4, -10};
        auto& a = o.add<eng::animator>();
        a.controller = make_controller(&fired);
        return a;
    }
    // Advances only anim, in frame-sized steps. The last step may run past the asked time by up to
    // one step, so callers leave a margin around clip ends.
    void advance(float seconds, float step = 1.0f / 60) {
        for (float t = 0; t < seconds; t += step) anim.advance(step);
    }
    int fired_count(const std::string& what) const {
        return static_cast<int>(std::count(fired.begin(), fired.end(), what));
    }
};

TEST_F(animators, a_shake_ends_in_the_empty_state_back_at_the_base_pose) {
    // The default state is entered on the first advance, without a call to play().
    anim.advance(1.0f / 60);
    EXPECT_EQ(anim.current_state(), "New State");
    anim.play("shake");
    anim.advance(0.05f);
    // 0.05 falls on the 0.3 key, and offsets add to the base: 3 + 0.3 = 3.3.
    EXPECT_NEAR(cam.local_position.x, 3.3f, 1e-4);
    EXPECT_NEAR(cam.local_position.z, -10, 1e-6) << "z is not animated";
    advance(0.3f);
    EXPECT_EQ(anim.current_state(), "New State");
    EXPECT_EQ(cam.local_position, (eng::vec3{3, 4, -10})) << "the last key was off the base; the empty state returns";
}

TEST_F(animators, the_empty_state_mid_shake_returns_to_the_base_pose) {
    anim.play("shake");
    // Between the keys 0.3 at 0.05 and -0.3 at 0.1, the time 0.07 gives an offset of 0.06, so x is
    // about 3.06.
    anim.advance(0.07f);
    ASSERT_NE(cam.local_position.x, 3.0f);
    // There is no advance before the check: play() itself must restore the base.
    anim.play("New State");
    EXPECT_EQ(cam.local_position, (eng::vec3{3, 4, -10}));
    anim.play("shake");
    anim.advance(0.07f);
    anim.play("shake", 0);
    EXPECT_EQ(cam.local_position, (eng::vec3{3, 4, -10})) << "a restart starts from the base, not the shaken pose";
}

TEST_F(animators, a_scale_bounce_comes_back_to_the_base_scale) {
    // Set after the animator was added but before play(), and it still counts as the base scale.
    cam.local_scale = {2, 2, 1};
    anim.play("scale_bounce");
    anim.advance(0.1f);
    // Scale keys multiply the base where offsets add to it: 2 * 1.3 = 2.6.
    EXPECT_NEAR(cam.local_scale.x, 2.6f, 1e-4);
    advance(0.3f);
    EXPECT_EQ(cam.local_scale, (eng::vec3{2, 2, 1}));
}

TEST_F(animators, playing_the_current_state_goes_on_and_playing_at_a_time_restarts) {
    // "shakeloop" is played every frame by the game: it must still move.
    std::vector<float> ys;
    // The state times are 0.02, 0.04, 0.06 and 0.08, up and down around the 0.2 key at 0.05. If
    // play() restarted the clip, every y would be 4.08. The fifth sample lands on the loop's end,
    // where rounding decides the side, so it isn't checked.
    for (int i = 0; i < 6; ++i) {
        anim.play("shakeloop");
        anim.advance(0.02f);
        ys.push_back(cam.local_position.y);
    }
    EXPECT_NEAR(ys[0], 4.08f, 1e-4);
    EXPECT_NEAR(ys[1], 4.16f, 1e-4);
    EXPECT_NEAR(ys[2], 4.16f, 1e-4);
    EXPECT_NEAR(ys[3], 4.08f, 1e-4);
    anim.play("shakeloop", 0);
    EXPECT_NEAR(anim.state_time(), 0, 1e-6);
    EXPECT_NEAR(cam.local_position.y, 4, 1e-6);
    // The time is a fraction of the clip's length: 0.5 * 0.2 = 0.1 seconds.
    anim.play("shake", 0.5f);
    EXPECT_NEAR(anim.state_time(), 0.1f, 1e-6) << "normalized time";
}

TEST_F(animators, triggers_enter_their_state_and_unknown_names_are_ignored) {
    anim.set_trigger("hit");
    EXPECT_EQ(anim.current_state(), "shake");
    // Moves the state time off zero, so that the restart can be seen.
    anim.advance(0.05f);
    anim.set_trigger("hit");
    EXPECT_NEAR(anim.state_time(), 0, 1e-6) << "a trigger restarts its state";
    anim.set_trigger("no such trigger");
    anim.play("no such state");
    EXPECT_EQ(anim.current_state(), "shake");
    eng::animator bare;
    bare.play("shake");  // no controller
    bare.set_trigger("hit");
    EXPECT_EQ(bare.current_state(), "");
}

TEST_F(animators, events_fire_once_each) {
    anim.set_trigger("logo");
    // The event at time 0 fires on entering the state, before any advance.
    EXPECT_EQ(fired, (std::vector<std::string>{"logo@" + std::to_string(0.0f)}));
    advance(1.0f);
    EXPECT_EQ(fired_count("logo@" + std::to_string(0.1f)), 1);
    EXPECT_EQ(fired_count("logo@" + std::to_string(0.3f)), 1) << "an event on the last moment fires";
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(anim.current_state(), "New State");
    anim.set_trigger("logo");
    // One step of 0.5 covers the whole 0.3 clip, so the events at 0.1 and 0.3 both fall in it.
    // With the one fired on entry that makes three more.
    anim.advance(0.5f);
    EXPECT_EQ(fired.size(), 6u) << "one long step still fires each once";
}

TEST_F(animators, a_looping_clip_fires_its_event_once_per_loop) {
    anim.play("shakeloop");
    // The 1e-3 keeps float rounding from adding a 101st step. Events fall at 0.05, 0.15 and so on
    // to 0.95, which makes ten; the 0.3 step then passes 1.05, 1.15 and 1.25.
    advance(1.0f - 1e-3f, 0.01f);
    EXPECT_EQ(fired_count("loop"), 10);
    anim.advance(0.3f);
    EXPECT_EQ(fired_count("loop"), 13);
}

TEST_F(animators, an_event_that_changes_the_state_is_safe) {
    // Works on a copy, so the added event stays out of the controller made by the fixture. The new
    // event at 0.2 is appended behind the one at 0.3, and its callback replaces the state while
    // the animator is still advancing through it.
    auto c = std::make_shared<eng::animator_controller>(*anim.controller);
    for (eng::anim_clip& s : c->states)
        if (s.name == "logo")
            s.events.push_back({0.2f, [this](eng::scene_object&) { anim.play("scale_bounce"); }});
    anim.controller = c;
    anim.set_trigger("logo");
    anim.advance(0.25f);
    EXPECT_EQ(anim.current_state(), "scale_bounce");
    advance(1.0f);
    EXPECT_EQ(anim.current_state(), "New State");
}

TEST_F(animators, a_fade_reaches_exactly_its_last_key) {
    auto& group = cam.add<eng::canvas_group>();
    anim.play("fade_in");
    // play() applies the first key at once, without an advance.
    EXPECT_FLOAT_EQ(group.alpha, 0.1f);
    // The exact comparison is the point here. The clip needs about 23 frames, and the limit of 100
    // turns a value that never quite reaches 1 into a failure instead of an endless loop.
    for (int i = 0; i < 100 && group.alpha != 1.0f; ++i) anim.advance(1.0f / 60);
    EXPECT_EQ(group.alpha, 1.0f);
    // Key times such as 0.37 and 1/3 have no exact float form, yet sampling at the last key must
    // give exactly 1. Times outside the keys hold the nearest key's value.
    for (float end : {0.37f, 0.1f, 1.0f / 3, 0.7f}) {
        eng::anim_track t = track(eng::anim_property::alpha, {{0, 0.3f}, {end, 1}});
        EXPECT_EQ(t.sample(end), 1.0f) << end;
        EXPECT_EQ(t.sample(end + 1), 1.0f);
        EXPECT_EQ(t.sample(-1), 0.3f);
    }
}

TEST_F(animators, the_world_advances_animators_in_game_time_or_real_time) {
    eng::scene_object& ui = w.create("ui");
    auto& ua = ui.add<eng::animator>();
    // Both animators share one controller, while state and time belong to each animator.
    ua.controller = anim.controller;
    ua.unscaled_time = true;
    w.time.time_scale = 0;
    anim.play("shake");
    ua.play("shake");
    frames(3);
    EXPECT_EQ(anim.state_time(), 0) << "paused game time holds it";
    EXPECT_NEAR(ua.state_time(), 3.0f / 60, 1e-5);
    w.time.time_scale = 1;
    // Half a second of game time, well past the 0.2 shake.
    frames(30);
    EXPECT_EQ(anim.current_state(), "New State");
    EXPECT_EQ(cam.local_position, (eng::vec3{3, 4, -10}));
}

TEST_F(animators, copies_of_a_template_animate_on_their_own) {
    eng::scene_object& t = w.create_template("popup");
    t.add<eng::animator>().controller = anim.controller;
    eng::scene_object* a = w.spawn(t, {1, 0, 0});
    eng::scene_object* b = w.spawn(t, {2, 0, 0});
    ASSERT_TRUE(a && b);
    // Only one copy is played. Three frames are 0.05 seconds, so its shake is still running while
    // the other copy rests at its own spawn position.
    a->get<eng::animator>()->play("shake");
    frames(3);
    EXPECT_EQ(a->get<eng::animator>()->current_state(), "shake");
    EXPECT_EQ(b->get<eng::animator>()->current_state(), "New State");
    EXPECT_EQ(b->local_position, (eng::vec3{2, 0, 0}));
    EXPECT_EQ(t.get<eng::animator>()->current_state(), "") << "templates are never animated";
}

} // namespace
