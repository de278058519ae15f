#pragma once
// Making the events of input_state.hpp: one call per kind, so a front-end,
// a script, the autopilot and the tests build an event the same way instead
// of filling its fields by hand. Screen positions are framebuffer pixels.
#include <cmath>
#include <string>
#include <utility>

#include "platform/input_state.hpp"

namespace eng::events {

inline input_event touch(input_event::kind k, vec2 screen, int finger = 0) {
    input_event e;
    e.type = k;
    e.finger = finger;
    e.position = screen;
    return e;
}

inline input_event touch_down(vec2 screen, int finger = 0) { return touch(input_event::kind::touch_down, screen, finger); }
inline input_event touch_move(vec2 screen, int finger = 0) { return touch(input_event::kind::touch_move, screen, finger); }
inline input_event touch_up(vec2 screen = {}, int finger = 0) { return touch(input_event::kind::touch_up, screen, finger); }

inline input_event key_event(key k, bool down) {
    input_event e;
    e.type = down ? input_event::kind::key_down : input_event::kind::key_up;
    e.k = k;
    return e;
}

inline input_event key_down(key k) { return key_event(k, true); }
inline input_event key_up(key k) { return key_event(k, false); }

// A key (pad false) or pad button by its portable name, for the host to
// turn into the keys of the actions bound to it.
inline input_event control(std::string name, bool pad, bool down) {
    input_event e;
    e.type = input_event::kind::control;
    e.text = std::move(name);
    e.finger = pad ? 1 : 0;
    e.on = down;
    return e;
}

inline input_event text(std::string typed) {
    input_event e;
    e.type = input_event::kind::text;
    e.text = std::move(typed);
    return e;
}

// Presses the UI button on the active object of this name.
inline input_event press(std::string object_name) {
    input_event e;
    e.type = input_event::kind::press_button;
    e.text = std::move(object_name);
    return e;
}

// Application focus gained (true) or lost.
inline input_event focus(bool on) {
    input_event e;
    e.type = input_event::kind::focus;
    e.on = on;
    return e;
}

// Application paused (true) or resumed.
inline input_event pause(bool on) {
    input_event e;
    e.type = input_event::kind::pause;
    e.on = on;
    return e;
}

// The gamepad stick, -1..1 each, up is +y.
inline input_event axis(vec2 stick) {
    input_event e;
    e.type = input_event::kind::axis;
    e.position = stick;
    return e;
}

// A pointer position of the window or the page on a 1/16-pixel grid: finer
// than any screen, and such moves take a byte or two each in a replay.
inline vec2 snap_pointer(vec2 framebuffer_point) {
    return {std::round(framebuffer_point.x * 16) / 16, std::round(framebuffer_point.y * 16) / 16};
}

} // namespace eng::events
