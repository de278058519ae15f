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
    pause, classic, speed,  // bound actions: pause, the colour switch, a watched run's speed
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
        control,      // a key or pad button by its portable name `text` (finger 1: the pad), down when `on`;
                      // the host turns it into the keys of the actions bound to it, so no world or replay holds one
    };  // stored in replays by number: new kinds go last
    kind type = kind::touch_down;
    int finger = 0;
    vec2 position{};
    key k = key::escape;
    bool on = false;
    std::string text;
};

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
