// Touches on interface widgets and world colliders, presses by name, and
// the text input field.
#include <string>
#include <vector>

#include "engine_test_fixture.hpp"
#include "platform/camera.hpp"
#include "platform/physics.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

using eng_test::engine_test;
using eng_test::trace_t;
using eng_test::tracer;

// Counts presses per widget name.
struct clicker final : eng::behaviour_of<clicker> {
    // Kept in the order the presses arrive. Tests compare the whole list, so an extra, missing or
    // swapped press fails them.
    std::vector<std::string> clicks;
};

// The middle of the screen is the same point whether y runs up or down, so touches here need no
// conversion to canvas units.
constexpr eng::vec2 centre{eng::screen_width / 2.0f, eng::screen_height / 2.0f};

// The members are built in the order they are declared, and each one needs those before it: `got`
// lives on `menu`, and `canvas` comes from the base's world. Moving them around would use an
// object before it exists.
class ui_input : public engine_test {
protected:
    eng::scene_object& menu = w.create("menu");
    clicker& got = menu.add<clicker>();
    eng::scene_object& canvas = make_canvas("canvas", 0);

    // The sorting order decides which canvas gets a touch first where two overlap: the higher one.
    eng::scene_object& make_canvas(const char* name, int order) {
        eng::scene_object& c = w.create(name);
        c.add<eng::canvas>().sorting_order = order;
        return c;
    }
    // A 100 x 30 element centred on the screen, moved by `at` canvas units.
    eng::scene_object& element(const std::string& name, eng::scene_object& parent, eng::vec2 at = {}) {
        eng::scene_object& o = w.create(name, &parent);
        // The position is relative to the parent, with y up. The element reaches 50 units to each
        // side and 15 up and down, so offsets of 100 or more in either direction give elements
        // that don't overlap.
        o.local_position = {at.x, at.y, 0};
        o.add<eng::ui_rect>().size = {100, 30};
        return o;
    }
    eng::button& make_button(const std::string& name, eng::scene_object& parent, eng::vec2 at = {}) {
        eng::scene_object& o = element(name, parent, at);
        auto& b = o.add<eng::button>();
        // The name is captured by value because the handler runs long after this call has
        // returned. Presses of every button made here end up in the one list in `got`.
        b.on_click.push_back(eng::make_action(got, [name](clicker& c) { c.clicks.push_back(name); }));
        return b;
    }
    // These only hand over the event; the test decides when a frame runs. That is how a down and
    // an up can be put into the same frame or into different ones.
    void down(eng::vec2 p, int finger = 0) { send(eng::events::touch_down(p, finger)); }
    void up(eng::vec2 p, int finger = 0) { send(eng::events::touch_up(p, finger)); }
    // Filled in by hand, with the finger number as the only detail: a cancel says nothing about
    // where the finger was.
    void cancel(int finger) {
        eng::input_event e;
        e.type = eng::input_event::kind::touch_cancel;
        e.finger = finger;
        send(e);
    }
    using names = std::vector<std::string>;
};

// ---- buttons ------------------------------------------------------------------------

TEST_F(ui_input, a_tap_over_a_button_presses_it_once) {
    eng::button& b = make_button("play", canvas);
    down(centre);
    frames(1);
    EXPECT_TRUE(b.pressed);
    EXPECT_TRUE(got.clicks.empty()) << "a press counts on release";
    frames(3);
    up(centre);
    frames(1);
    EXPECT_FALSE(b.pressed);
    EXPECT_EQ(got.clicks, (names{"play"}));
    // Further frames without input show that the release isn't counted again.
    frames(3);
    EXPECT_EQ(got.clicks, (names{"play"}));
}

TEST_F(ui_input, a_quick_tap_within_one_frame_still_presses_once) {
    make_button("play", canvas);
    // Both events arrive in one frame, so the button is never seen as held between frames. The
    // press has to come from the events themselves, not from comparing the state of two frames.
    down(centre);
    up(centre);
    frames(2);
    EXPECT_EQ(got.clicks, (names{"play"}));
}

TEST_F(ui_input, a_release_away_from_the_button_does_nothing) {
    eng::button& b = make_button("play", canvas);
    make_button("other", canvas, {0, 100});
    down(centre);
    frames(1);
    // The button ends 50 units from the centre, so 200 is well outside. It lets go of its pressed
    // look all the same, only without a click.
    up({centre.x + 200, centre.y});
    frames(1);
    EXPECT_TRUE(got.clicks.empty());
    EXPECT_FALSE(b.pressed);
    // Nor does sliding onto a button from elsewhere, or onto another one.
    down({centre.x + 200, centre.y});
    frames(1);
    up(centre);
    frames(1);
    down({centre.x, centre.y - 100});  // over "other" (canvas y is up)
    frames(1);
    up(centre);
    frames(1);
    EXPECT_TRUE(got.clicks.empty());
}

TEST_F(ui_input, a_button_that_is_not_interactable_does_nothing) {
    eng::button& b = make_button("play", canvas);
    b.interactable = false;
    tap(centre);
    EXPECT_TRUE(got.clicks.empty());
    EXPECT_FALSE(b.pressed);
    // A press by name obeys the same flag as a finger. Setting it back afterwards shows that the
    // flag is read at each press and not remembered.
    press("play");
    EXPECT_TRUE(got.clicks.empty());
    b.interactable = true;
    tap(centre);
    EXPECT_EQ(got.clicks, (names{"play"}));
}

TEST_F(ui_input, a_button_on_an_inactive_object_or_disabled_takes_no_touch) {
    // Both buttons cover the same spot, and the one made later is on top. Each step takes it out
    // in a different way, by its object and then by its component, and the touch must fall through
    // to "under" both times.
    make_button("under", canvas);
    eng::button& over = make_button("over", canvas);
    over.object().set_active(false);
    tap(centre);
    EXPECT_EQ(got.clicks, (names{"under"}));
    over.object().set_active(true);
    over.set_enabled(false);
    tap(centre);
    EXPECT_EQ(got.clicks, (names{"under", "under"}));
    over.set_enabled(true);
    tap(centre);
    EXPECT_EQ(got.clicks, (names{"under", "under", "over"})) << "the later sibling is drawn on top";
}

TEST_F(ui_input, a_panel_without_pointer_input_lets_the_touch_reach_what_is_below) {
    make_button("below", canvas);
    eng::scene_object& panel = element("panel", canvas);
    auto& group = panel.add<eng::canvas_group>();
    make_button("above", panel);
    // The group sits on the panel but governs the button inside it. With pointer input off, the
    // whole panel is passed over and the button behind gets the tap.
    group.pointer_input = false;
    tap(centre);
    EXPECT_EQ(got.clicks, (names{"below"}));
    group.pointer_input = true;
    tap(centre);
    EXPECT_EQ(got.clicks, (names{"below", "above"}));
}

TEST_F(ui_input, a_panel_that_is_not_interactable_blocks_but_does_not_press) {
    make_button("below", canvas);
    eng::scene_object& panel = element("panel", canvas);
    auto& group = panel.add<eng::canvas_group>();
    make_button("above", panel);
    // Unlike switching off pointer input, this leaves the panel in the way: the tap is swallowed,
    // so "below" gets nothing either.
    group.interactable = false;
    tap(centre);
    press("above");
    EXPECT_TRUE(got.clicks.empty());
}

TEST_F(ui_input, images_block_touches_unless_told_not_to) {
    make_button("play", canvas);
    // A later sibling of the same size, so it hides the button completely. It has no button of its
    // own and still stops the tap until `pointer_target` is off.
    eng::scene_object& cover = element("cover", canvas);
    auto& img = cover.add<eng::ui_image>();
    tap(centre);
    EXPECT_TRUE(got.clicks.empty());
    img.pointer_target = false;
    tap(centre);
    EXPECT_EQ(got.clicks, (names{"play"}));
}

TEST_F(ui_input, the_canvas_with_the_higher_sorting_order_is_on_top) {
    eng::scene_object& top = make_canvas("top", 5);
    make_button("on_top", top);
    make_button("on_base", canvas);
    tap(centre);
    EXPECT_EQ(got.clicks, (names{"on_top"}));
    // Switching off input on the upper canvas doesn't lose the tap; it goes on to the canvas
    // below.
    top.get<eng::canvas>()->pointer_input = false;
    tap(centre);
    EXPECT_EQ(got.clicks, (names{"on_top", "on_base"}));
}

TEST_F(ui_input, a_toggle_flips_on_a_tap) {
    eng::scene_object& o = element("sound", canvas);
    auto& t = o.add<eng::toggle>();
    int changes = 0;
    // Counts flips, not taps on the screen: one for each of the two taps, whichever way the toggle
    // went.
    t.on_changed.push_back(eng::make_action(got, [&](clicker&) { ++changes; }));
    tap(centre);
    EXPECT_TRUE(t.is_on);
    tap(centre);
    EXPECT_FALSE(t.is_on);
    EXPECT_EQ(changes, 2);
    press("sound");
    EXPECT_TRUE(t.is_on);
}

TEST_F(ui_input, press_button_presses_the_active_button_of_that_name) {
    make_button("retry", canvas);
    press("retry");
    EXPECT_EQ(got.clicks, (names{"retry"}));
    press("nobody");
    // A name that matches no button is reported in the log by that name, and nothing is pressed.
    EXPECT_TRUE(w.log.contains("nobody"));
    w.find("retry")->set_active(false);
    press("retry");
    EXPECT_EQ(got.clicks, (names{"retry"}));
}

TEST_F(ui_input, a_handler_that_destroys_its_button_is_safe) {
    eng::button& b = make_button("once", canvas);
    // Handlers run in the order they were added, so the click is recorded before this one destroys
    // the object they belong to. `b` refers to a destroyed button once the frames have run and
    // must not be read after them.
    b.on_click.push_back(eng::make_action(got, [](clicker& c) {
        if (eng::scene_object* o = c.w().find("once")) c.w().destroy(*o);
    }));
    down(centre);
    up(centre);
    frames(3);
    EXPECT_EQ(got.clicks, (names{"once"}));
    EXPECT_EQ(w.find("once"), nullptr);
}

// ---- several fingers ------------------------------------------------------------------

TEST_F(ui_input, a_second_finger_presses_a_button_while_the_first_stays_down) {
    make_button("special", canvas);
    // 200 units left of the centre, while the button reaches only 50.
    const eng::vec2 field{centre.x - 200, centre.y};
    down(field, 0);  // steering, on no widget
    frames(5);
    down(centre, 1);
    frames(1);
    up(centre, 1);
    frames(1);
    EXPECT_EQ(got.clicks, (names{"special"}));
    // And again, by a third finger number, the first one still down.
    down(centre, 2);
    up(centre, 2);
    frames(1);
    EXPECT_EQ(got.clicks, (names{"special", "special"}));
    // Stops the test if the count is wrong, since the next line reads the first touch. Fingers 1
    // and 2 must have left the list without taking finger 0 along.
    ASSERT_EQ(w.input.touch_count(), 1);
    EXPECT_FALSE(w.input.touches[0].on_ui) << "the field finger is no interface touch";
    up(field, 0);
    frames(1);
    EXPECT_EQ(got.clicks, (names{"special", "special"})) << "lifting the field finger presses nothing";
}

TEST_F(ui_input, two_fingers_on_two_buttons_each_press_theirs_in_either_order) {
    eng::button& left = make_button("left", canvas, {-150, 0});
    eng::button& right = make_button("right", canvas, {150, 0});
    const eng::vec2 l{centre.x - 150, centre.y}, r{centre.x + 150, centre.y};
    // Runs the whole sequence twice in one world, lifting the right finger first and then the
    // left. The list is cleared at the start of each round so that the expected names hold for
    // that round alone.
    for (bool right_first : {true, false}) {
        got.clicks.clear();
        down(l, 0);
        frames(1);
        down(r, 1);
        frames(1);
        EXPECT_TRUE(left.pressed && right.pressed);
        EXPECT_TRUE(w.input.touches[0].on_ui && w.input.touches[1].on_ui);
        if (right_first) up(r, 1);
        else up(l, 0);
        frames(1);
        EXPECT_EQ(got.clicks, (names{right_first ? "right" : "left"}));
        // For two bools, "not equal" means that exactly one button is still held.
        EXPECT_NE(left.pressed, right.pressed) << "only the lifted one lets go";
        if (right_first) up(l, 0);
        else up(r, 1);
        frames(1);
        EXPECT_EQ(got.clicks, right_first ? (names{"right", "left"}) : (names{"left", "right"}));
        EXPECT_FALSE(left.pressed || right.pressed);
    }
}

TEST_F(ui_input, a_button_held_by_two_fingers_stays_pressed_until_both_let_go) {
    eng::button& b = make_button("fire", canvas);
    down(centre, 0);
    down(centre, 1);
    frames(1);
    up(centre, 1);
    frames(1);
    EXPECT_TRUE(b.pressed) << "finger 0 still holds it";
    up(centre, 0);
    frames(1);
    EXPECT_FALSE(b.pressed);
    // Each finger's release over the button counts as a press of its own, so two fingers give two
    // clicks even though the button was held without a break.
    EXPECT_EQ(got.clicks, (names{"fire", "fire"}));
}

TEST_F(ui_input, a_cancelled_finger_lets_go_of_its_button_without_pressing_it) {
    eng::button& b = make_button("pause", canvas);
    // Finger numbers are labels, not positions in the touch list: a lone finger may be number 3.
    down(centre, 3);
    frames(1);
    ASSERT_TRUE(b.pressed);
    cancel(3);
    frames(1);
    EXPECT_FALSE(b.pressed);
    EXPECT_TRUE(got.clicks.empty());
    EXPECT_EQ(w.input.touch_count(), 0);
    // A cancel of a finger that is not down, or went already, is harmless.
    cancel(3);
    cancel(7);
    // Exactly one click, so nothing from the cancelled touch is left over to add a second press or
    // to block this one.
    tap(centre);
    EXPECT_EQ(got.clicks, (names{"pause"}));
}

TEST_F(ui_input, a_tap_shorter_than_a_frame_holds_its_key_for_that_frame) {
    // This call runs the frame itself, so the checks right after it look at the very frame in
    // which both events arrived.
    key(eng::key::escape);  // down and up before the same frame
    EXPECT_TRUE(w.input.key_pressed(eng::key::escape));
    EXPECT_TRUE(w.input.key_held(eng::key::escape)) << "seen as held in the frame it went down";
    frames(1);
    EXPECT_FALSE(w.input.key_held(eng::key::escape));
    EXPECT_FALSE(w.input.key_pressed(eng::key::escape));
    // A key held over frames lets go in the frame its release comes.
    eng::input_event e;
    e.type = eng::input_event::kind::key_down;
    e.k = eng::key::left;
    w.push_event(e);
    frames(2);
    e.type = eng::input_event::kind::key_up;
    w.push_event(e);
    frames(1);
    EXPECT_FALSE(w.input.key_held(eng::key::left));
    // Down, up and down again in one frame stays down.
    e.type = eng::input_event::kind::key_down;
    w.push_event(e);
    e.type = eng::input_event::kind::key_up;
    w.push_event(e);
    e.type = eng::input_event::kind::key_down;
    w.push_event(e);
    // Two frames, because a release put off to the next frame would only show in the second. The
    // last down must cancel the release that the quick tap before it left waiting.
    frames(2);
    EXPECT_TRUE(w.input.key_held(eng::key::left));
}

TEST_F(ui_input, a_new_scene_starts_with_fingers_off_the_interface_and_no_release_owed) {
    make_button("play", canvas);
    w.register_scene("next", [](eng::world&) {});
    // No frame runs here; the key call below runs the one that delivers both the finger and the
    // key.
    down(centre, 2);
    key(eng::key::escape);  // tapped in this frame: held through it
    ASSERT_TRUE(w.input.touches[0].on_ui);
    ASSERT_TRUE(w.input.key_held(eng::key::escape));
    // The scene changes without another frame, while the finger is down and the key's release is
    // still waiting. What the checks below see is therefore the work of the scene change alone.
    ASSERT_TRUE(w.load_scene_now("next"));
    ASSERT_EQ(w.input.touch_count(), 1) << "the finger is still down";
    EXPECT_FALSE(w.input.touches[0].on_ui) << "its button went with the old scene";
    EXPECT_FALSE(w.input.key_held(eng::key::escape)) << "the new scene starts from what input holds";
    // The button this finger went down on no longer exists, but its release must still take it off
    // the list.
    up(centre, 2);
    frames(1);
    EXPECT_EQ(w.input.touch_count(), 0);
}

// ---- presses by name go where a finger would -------------------------------------------

TEST_F(ui_input, a_press_by_name_is_refused_where_a_finger_could_not_press) {
    make_button("play", canvas);
    // Under an image that takes touches.
    eng::scene_object& cover = element("cover", canvas);
    auto& img = cover.add<eng::ui_image>();
    press("play");
    EXPECT_TRUE(got.clicks.empty());
    // The refusal is logged with the name in quotes, so a script that presses a covered button
    // leaves a trace of why nothing happened.
    EXPECT_TRUE(w.log.contains("\"play\" takes no touch now"));
    img.pointer_target = false;
    press("play");
    EXPECT_EQ(got.clicks, (names{"play"}));
    // On a panel that takes no touches, though interactable.
    eng::scene_object& panel = element("panel", canvas, {0, 100});
    auto& group = panel.add<eng::canvas_group>();
    make_button("inside", panel);
    group.pointer_input = false;
    press("inside");
    EXPECT_EQ(got.clicks, (names{"play"}));
    group.pointer_input = true;
    press("inside");
    EXPECT_EQ(got.clicks, (names{"play", "inside"}));
    // On a canvas that takes no touches.
    canvas.get<eng::canvas>()->pointer_input = false;
    press("play");
    EXPECT_EQ(got.clicks, (names{"play", "inside"}));
}

TEST_F(ui_input, a_press_by_name_on_an_element_off_the_interface_is_logged) {
    // It has a button and a handler, but neither a rectangle nor a canvas above it. A press by
    // name gets its own message here, different from the one for a covered button.
    eng::scene_object& loose = w.create("loose");
    loose.add<eng::button>().on_click.push_back(
        eng::make_action(got, [](clicker& c) { c.clicks.push_back("loose"); }));
    press("loose");
    EXPECT_TRUE(got.clicks.empty());
    EXPECT_TRUE(w.log.contains("\"loose\" is not on the interface"));
}

// ---- touches on world objects ---------------------------------------------------------

class world_touch : public ui_input {
protected:
    // Touches reach colliders through a camera, and the world takes the one with this tag as its
    // main camera.
    void SetUp() override {
        eng::scene_object& cam = w.create("cam");
        cam.tag = "MainCamera";
        cam.add<eng::camera>();
    }
};

TEST_F(world_touch, a_finger_on_a_collider_drags_it_until_released) {
    eng::scene_object& ship = w.create("ship");
    ship.add<eng::circle_collider>();
    tracer& t = trace_on(ship, "ship");
    // Keeps the per-frame entries out of the trace, which is compared as a whole. The first frame
    // and the take() after it clear what the start of the object recorded.
    t.quiet_frames = true;
    frames(1);
    take();
    down(centre);
    frames(3);
    up(centre);
    frames(2);
    // One drag for each of the three frames the finger is down, then a single up. The release
    // frame adds no drag, and the frame after it adds nothing.
    EXPECT_EQ(take(), (trace_t{"ship.pointer_drag", "ship.pointer_drag", "ship.pointer_drag", "ship.pointer_up"}));
}

TEST_F(world_touch, each_finger_drags_the_collider_it_went_down_on) {
    const eng::vec2 a_at{centre.x - 100, centre.y}, b_at{centre.x + 100, centre.y};
    eng::camera* cam = w.main_camera();
    ASSERT_NE(cam, nullptr);
    eng::scene_object& a = w.create("a");
    // Converts the touch point to world units, so that each collider lies exactly under the finger
    // that will touch it.
    a.set_position(cam->screen_to_world(a_at));
    a.add<eng::circle_collider>();
    tracer& ta = trace_on(a, "a");
    eng::scene_object& b = w.create("b");
    b.set_position(cam->screen_to_world(b_at));
    b.add<eng::circle_collider>();
    tracer& tb = trace_on(b, "b");
    ta.quiet_frames = tb.quiet_frames = true;
    std::vector<eng::vec2> seen;
    // Asks the world for the current touch from inside the callback. With two fingers down this
    // must be the one that holds this object, which the check on `seen` confirms.
    tb.when("pointer_drag", [&](tracer& t) { seen.push_back(t.w().pointer_touch()->position); });
    frames(1);
    take();
    down(a_at, 0);
    down(b_at, 1);
    frames(1);
    up(a_at, 0);
    frames(1);
    // The first frame gives each object its drag. In the second, a gets its up while b goes on
    // being dragged, in the same object order.
    EXPECT_EQ(take(), (trace_t{"a.pointer_drag", "b.pointer_drag", "a.pointer_up", "b.pointer_drag"}));
    cancel(1);
    frames(1);
    EXPECT_EQ(take(), (trace_t{"b.pointer_up"})) << "a cancelled finger lets go too";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0].x, b_at.x) << "b hears its own finger, not the first one";
    EXPECT_EQ(w.pointer_touch(), nullptr);
}

TEST_F(world_touch, the_interface_takes_a_touch_before_the_world) {
    eng::scene_object& ship = w.create("ship");
    ship.add<eng::circle_collider>();
    trace_on(ship, "ship").quiet_frames = true;
    make_button("pause", canvas);
    frames(1);
    take();
    tap(centre);
    // Not even an up reaches the ship: a touch that begins on the interface belongs to it until it
    // ends.
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(got.clicks, (names{"pause"}));
}

// ---- text input ---------------------------------------------------------------------------

TEST_F(ui_input, a_tap_focuses_a_field_and_typing_goes_to_it) {
    eng::scene_object& o = element("name", canvas);
    auto& f = o.add<eng::input_field>();
    f.char_limit = 5;
    int changes = 0;
    f.on_changed.push_back(eng::make_action(got, [&](clicker&) { ++changes; }));
    type("lost");
    EXPECT_EQ(f.text, "") << "nothing is typed into a field without focus";
    tap(centre);
    EXPECT_TRUE(f.focused);
    // Fills four of the five places, so only the "!" of the next text fits and "xyz" is dropped.
    type("ação");
    type("!xyz");
    EXPECT_EQ(f.text, "ação!") << "five characters, seven bytes";
    EXPECT_EQ(f.length(), 5);
    key(eng::key::backspace);
    key(eng::key::backspace);
    EXPECT_EQ(f.text, "açã");
    key(eng::key::backspace);
    EXPECT_EQ(f.text, "aç") << "backspace takes a whole character";
    // Two texts typed and three backspaces. The text sent before the field had focus changed
    // nothing and isn't counted.
    EXPECT_EQ(changes, 5);
    key(eng::key::enter);
    EXPECT_FALSE(f.focused);
    type("zz");
    EXPECT_EQ(f.text, "aç");
}

TEST_F(ui_input, focusing_one_field_takes_focus_from_the_other) {
    auto& a = element("a", canvas).add<eng::input_field>();
    auto& b = element("b", canvas, {0, 100}).add<eng::input_field>();
    tap(centre);
    EXPECT_TRUE(a.focused);
    // The second field is 100 units up on the canvas, which is 100 less in screen y.
    tap({centre.x, centre.y - 100});
    EXPECT_TRUE(b.focused);
    EXPECT_FALSE(a.focused);
    type("hi");
    EXPECT_EQ(a.text, "");
    EXPECT_EQ(b.text, "hi");
}

TEST_F(ui_input, a_field_that_is_not_interactable_takes_no_focus) {
    auto& f = element("f", canvas).add<eng::input_field>();
    f.interactable = false;
    tap(centre);
    EXPECT_FALSE(f.focused);
}

struct typing_case {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other rows.
    const char* name;
    int limit;
    std::string start;
    std::string typed;
    std::string expected;
};

// Needs no world: the field is built alone and called directly, so focus and events play no part.
class input_field_typing : public ::testing::TestWithParam<typing_case> {};

TEST_P(input_field_typing, keeps_to_the_limit_in_characters) {
    const typing_case& c = GetParam();
    eng::input_field f;
    f.char_limit = c.limit;
    // Set directly and not typed, so the limit isn't applied to it; it only uses up places. With
    // "ab" there and a limit of 3, typing "cdef" adds just the "c".
    f.text = c.start;
    f.type(c.typed);
    EXPECT_EQ(f.text, c.expected);
    // A limit of 0 means no limit, so there is no upper bound to check.
    if (c.limit > 0) {
        EXPECT_LE(f.length(), c.limit);
    }
    while (!f.text.empty()) f.backspace();  // never reads out of bounds
    // One more on the text that is now empty, which must leave it empty.
    f.backspace();
    EXPECT_EQ(f.length(), 0);
}

// The limit counts characters, not bytes: three letters of three bytes each fill a limit of 3.
// Bytes that form no valid character count one each, while a sequence cut short counts as one, so
// "ab" and two leftover bytes still fit in 3.
INSTANTIATE_TEST_SUITE_P(
    ui_input, input_field_typing,
    ::testing::Values(typing_case{"ascii", 5, "", "abcdefg", "abcde"},
                      typing_case{"two_byte_letters", 5, "", "ação!x", "ação!"},
                      typing_case{"three_byte_letters", 3, "", "日本語です", "日本語"},
                      typing_case{"four_byte_letters", 2, "", "😀😀😀", "😀😀"},
                      typing_case{"counts_what_is_there", 3, "ab", "cdef", "abc"},
                      typing_case{"no_limit", 0, "", "a long name of many words", "a long name of many words"},
                      typing_case{"control_characters_dropped", 4, "", "a\nb\tc\x7f", "abc"},
                      typing_case{"stray_bytes_count_one_each", 2, "", "\xff\xfe\xfd", "\xff\xfe"},
                      typing_case{"cut_sequence_at_the_end", 3, "", "ab\xe6\x97", "ab\xe6\x97"},
                      typing_case{"full_already", 2, "xy", "z", "xy"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
