#pragma once
// Input as the game sees it: a snapshot taken at the start of each frame from
// the events the front-end delivered since the last one. Screen positions are
// framebuffer pixels, origin at the top left, y down.
#include <array>
#include <string>
#include <vector>

#include "platform/math.hpp"

namespace eng {

enum class key {
    escape,  // also the phone's back key
    left, right, up, down,
    w, a, s, d,
    space, enter, backspace,
    fire, special,  // gamepad buttons, mapped by the front-end
    count
};

struct input_event {
    enum class kind {
        touch_down,   // finger `finger` down or moved to `position`
        touch_move,
        touch_up,
        key_down,
        key_up,
        text,         // typed text, UTF-8
        press_button, // press the UI button on the active object named `text`
        focus,        // application focus gained (on) or lost
        pause,        // application paused (on) or resumed
        axis,         // gamepad stick in `position`, -1..1 each, up is +y
        touch_cancel, // finger taken away (the system or the page kept it): no press
    };  // stored in replays by number: new kinds go last
    kind type = kind::touch_down;
    int finger = 0;
    vec2 position{};
    key k = key::escape;
    bool on = false;
    std::string text;
};

// Event makers, shared by the window, the page, scripts and tests.
inline input_event make_event(input_event::kind k) {
    input_event e;
    e.type = k;
    return e;
}
inline input_event touch_event(input_event::kind k, int finger, vec2 at) {
    input_event e = make_event(k);
    e.finger = finger;
    e.position = at;
    return e;
}
inline input_event key_event(bool down, key k) {
    input_event e = make_event(down ? input_event::kind::key_down : input_event::kind::key_up);
    e.k = k;
    return e;
}
inline input_event switch_event(input_event::kind k, bool on) {
    input_event e = make_event(k);
    e.on = on;
    return e;
}
inline input_event text_event(input_event::kind k, std::string text) {
    input_event e = make_event(k);
    e.text = std::move(text);
    return e;
}
inline input_event axis_event(vec2 stick) {
    input_event e = make_event(input_event::kind::axis);
    e.position = stick;
    return e;
}
// A pointer position of the window or the page on a 1/16-pixel grid: finer
// than any screen, and such moves take a byte or two each in a replay.
inline vec2 snap_pointer(vec2 framebuffer_point) {
    return {std::round(framebuffer_point.x * 16) / 16, std::round(framebuffer_point.y * 16) / 16};
}

struct touch {
    int finger = 0;
    vec2 position{};  // screen pixels
    bool began = false;  // went down this frame
    bool on_ui = false;  // went down on an interface element, which took it
};

struct input_state {
    std::vector<touch> touches;  // fingers down, in the order they went down
    std::array<bool, static_cast<int>(key::count)> held{};
    std::array<bool, static_cast<int>(key::count)> pressed{};  // went down this frame
    std::string typed;  // text typed this frame
    vec2 stick{};       // gamepad stick, -1..1, up is +y (as in the world)

    int touch_count() const { return static_cast<int>(touches.size()); }
    const touch* find_touch(int finger) const {
        for (const touch& t : touches)
            if (t.finger == finger) return &t;
        return nullptr;
    }
    bool key_held(key k) const { return held[static_cast<int>(k)]; }
    bool key_pressed(key k) const { return pressed[static_cast<int>(k)]; }
};

} // namespace eng
