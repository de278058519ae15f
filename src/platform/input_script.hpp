#pragma once
// Scripted input for headless runs, one event a line:
//
//   T touch X Y [F]      finger F (0 to 9, default 0) down, or moved, to world point X Y
//   T release [F]        finger F up (a tap on a button presses it)
//   T cancel [F]         finger F taken away: lets go, presses nothing
//   T key NAME down|up   NAME: escape left right up down w a s d space enter backspace fire special
//                        pause classic speed (the game's keys, as a bound control sends them)
//   T control NAME down|up   a key by its portable name ("SPACE", "P", "UP"), played through
//   T pad NAME down|up       the player's bindings; a pad button ("START", "DPAD UP")
//   T press NAME         tap the middle of the UI element named NAME; as a
//                        finger's tap, it counts only on the topmost element
//                        there that takes touches and is interactable
//   T text WORDS...      type text (the rest of the line)
//   T focus off|on       the game loses or regains focus (a window left, a
//                        page hidden, as the front-ends tell it)
//
// T is seconds since the start of the run (real time, not game time, so a
// paused game can still be resumed by script). Blank lines and lines
// starting with '#' are skipped.
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_state.hpp"

namespace eng {

constexpr int max_script_finger = 9;

struct scripted_event {
    double t = 0;
    input_event event;
    bool world_point = false;  // event.position is in world units; convert before sending
    int line = 0;
};

struct input_script {
    std::vector<scripted_event> events;  // sorted by time, file order kept for ties
    std::string error;                   // "line N: ..." for the first bad line
};

input_script parse_input_script(std::string_view text);
bool key_from_name(std::string_view name, key& out);

} // namespace eng
