#pragma once
// Scripted input for headless runs, one event a line:
//
//   T touch X Y          finger down, or moved, to world point X Y
//   T release            finger up
//   T key NAME down|up   NAME: escape left right up down w a s d space enter backspace fire special
//   T press NAME         press the UI button on the active object named NAME
//   T text WORDS...      type text (the rest of the line)
//
// T is seconds since the start of the run (real time, not game time, so a
// paused game can still be resumed by script). Blank lines and lines
// starting with '#' are skipped.
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_state.hpp"

namespace eng {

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
