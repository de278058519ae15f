/*
 * Turns a text script of timed input into a list of events in time order, or into one error
 * message and no events. The parser walks the text line by line, cuts each line into words that
 * are views into it, and chooses by the second word how the remaining ones are read. Small helpers
 * check numbers, fingers and key names and return false on bad input, which the parser turns into
 * a message with the line number and text. After the last line the events are sorted, and only
 * then are releases and cancels given a position, since that depends on which touch came before
 * them in time.
 */
#include "platform/input_script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace eng {

namespace {

struct key_name { const char* name; key k; };
constexpr key_name key_names[] = {
    {"escape", key::escape}, {"back", key::escape}, {"left", key::left}, {"right", key::right},
    {"up", key::up}, {"down", key::down}, {"w", key::w}, {"a", key::a}, {"s", key::s},
    {"d", key::d}, {"space", key::space}, {"enter", key::enter}, {"backspace", key::backspace},
    {"fire", key::fire}, {"special", key::special}, {"pause", key::pause}, {"classic", key::classic},
    {"speed", key::speed},
};

// Splits on spaces and tabs only. The words point into the line's own storage, which rest_after
// relies on, so the script text must outlive them.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Far off any screen, yet safely a float.
constexpr double max_coordinate = 1e6;

// What follows the word w (a view into line), from its next word on.
std::string_view rest_after(std::string_view line, std::string_view w) {
    // Pointer subtraction gives the word's offset. In "1.5 press Big Button" the word "press"
    // starts at 4 and ends at 9, and skipping the blank returns "Big Button", inner spaces kept.
    std::size_t at = static_cast<std::size_t>(w.data() - line.data()) + w.size();
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    return line.substr(at);
}

// The whole word must be one finite number: "3x" stops strtod early, and "inf" or "1e999" fails
// the last test. out is written even on failure, so use it only after true.
bool number(std::string_view w, double& out) {
    // strtod needs a terminating zero, which a view into the line doesn't have.
    std::string s(w);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// Accepts "2" or "2.0" but not "1.5". The range check comes before the cast and keeps the finger a
// valid index into the table of last touches; out is untouched on failure.
bool finger_number(std::string_view w, int& out) {
    double n;
    if (!number(w, n) || n < 0 || n > max_script_finger || n != std::floor(n)) return false;
    out = static_cast<int>(n);
    return true;
}

} // namespace

// Matches the exact lower-case spelling; out keeps its value when the name is unknown.
bool key_from_name(std::string_view name, key& out) {
    for (const key_name& k : key_names)
        if (name == k.name) {
            out = k.k;
            return true;
        }
    return false;
}

input_script parse_input_script(std::string_view text) {
    input_script s;
    int line_no = 0;
    std::size_t pos = 0;
    while (pos <= text.size() && s.error.empty()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // One past the end is what stops the loop after a last line with no newline. A text ending
        // in a newline gives one more, empty line, which is skipped.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::vector<std::string_view> w = words(line);
        // Only a '#' opening the line's first word makes a comment; a later one stays part of the
        // text or name.
        if (w.empty() || w[0][0] == '#') continue;
        auto bad = [&](std::string why) {
            s.error = "line " + std::to_string(line_no) + ": " + why + " (\"" + std::string(line) + "\")";
        };
        scripted_event e;
        e.line = line_no;
        if (!number(w[0], e.t) || e.t < 0) { bad("the time must be seconds >= 0"); break; }
        if (w.size() < 2) { bad("an event is missing after the time"); break; }
        std::string_view what = w[1];
        if (what == "touch") {
            double x, y;
            // The tests run left to right, so x and y are compared only once both have been read.
            if (w.size() < 4 || w.size() > 5 || !number(w[2], x) || !number(w[3], y) || std::abs(x) > max_coordinate ||
                std::abs(y) > max_coordinate || (w.size() == 5 && !finger_number(w[4], e.event.finger))) {
                bad("touch needs X Y, each within 1000000 of the centre, and may name a finger 0 to 9");
                break;
            }
            e.event.type = input_event::kind::touch_down;
            e.event.position = {static_cast<float>(x), static_cast<float>(y)};
            e.world_point = true;
        } else if (what == "release" || what == "cancel") {
            if (w.size() > 3 || (w.size() == 3 && !finger_number(w[2], e.event.finger))) {
                bad(std::string(what) + " may name a finger 0 to 9, nothing more");
                break;
            }
            e.event.type = what == "release" ? input_event::kind::touch_up : input_event::kind::touch_cancel;
        } else if (what == "key") {
            if (w.size() != 4 || !key_from_name(w[2], e.event.k) || (w[3] != "down" && w[3] != "up")) {
                bad("key needs a known NAME and down or up");
                break;
            }
            e.event.type = w[3] == "down" ? input_event::kind::key_down : input_event::kind::key_up;
        } else if (what == "control" || what == "pad") {
            // The name may hold spaces ("DPAD UP"): every word between the kind and down or up.
            if (w.size() < 4 || (w.back() != "down" && w.back() != "up")) {
                bad(std::string(what) + " needs a NAME and down or up");
                break;
            }
            std::string_view name = rest_after(line, what);
            // Cuts before the last word: "DPAD UP down" becomes "DPAD UP ", and the loop below
            // drops the blank.
            name = name.substr(0, static_cast<std::size_t>(w.back().data() - name.data()));
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
            e.event.type = input_event::kind::control;
            e.event.text = std::string(name);
            e.event.finger = what == "pad" ? 1 : 0;
            e.event.on = w.back() == "down";
        } else if (what == "press") {
            if (w.size() < 3) { bad("press needs an object name"); break; }
            // Object names may hold spaces: the rest of the line after the word.
            e.event.type = input_event::kind::press_button;
            e.event.text = std::string(rest_after(line, what));
        } else if (what == "text") {
            if (w.size() < 3) { bad("text needs something to type"); break; }
            e.event.type = input_event::kind::text;
            e.event.text = std::string(rest_after(line, what));
        } else if (what == "focus") {
            if (w.size() != 3 || (w[2] != "off" && w[2] != "on")) {
                bad("focus needs off or on");
                break;
            }
            e.event.type = input_event::kind::focus;
            e.event.on = w[2] == "on";
        } else {
            bad("unknown event \"" + std::string(what) + "\"");
            break;
        }
        s.events.push_back(std::move(e));
    }
    // A script with an error yields no events, even from the good lines before it.
    if (!s.error.empty()) s.events.clear();
    // Lines may stand in any time order; those with equal times keep their order in the text, so a
    // touch and release at the same moment stay in sequence.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const scripted_event& a, const scripted_event& b) { return a.t < b.t; });
    // A finger lifts where it last was, so a tap on a button presses it.
    vec2 last[max_script_finger + 1] = {};
    for (scripted_event& e : s.events) {
        const auto f = static_cast<std::size_t>(e.event.finger);
        if (e.event.type == input_event::kind::touch_down) last[f] = e.event.position;
        if (e.event.type == input_event::kind::touch_up || e.event.type == input_event::kind::touch_cancel) {
            // After "1 touch 3 -2", a "1.5 release" of the same finger lands at (3, -2). A finger
            // never touched before lifts at (0, 0).
            e.event.position = last[f];
            e.world_point = true;
        }
    }
    return s;
}

} // namespace eng
