/*
 * Holds the table of actions, and reads, swaps and resets the bindings it describes. The functions
 * work from its rows, with setting_of and default_of picking the key or the pad column. The
 * settings store is the only state: nothing is cached here, so a change shows at the next
 * read_bindings. is_control checks a name both when it is read and before rebind writes it.
 */
#include "game/options/controls.hpp"

#include <algorithm>
#include <iterator>

namespace {

constexpr unsigned flying = meets_flying, watching = meets_watching;

// row_of indexes this by the action's value, so the rows must stay in the enum's order. RIGHT can
// be the default of both right and speed because their masks share no bit.
constexpr std::array<action_row, action_count> rows = {{
    {action::up, "key_up", "pad_up", "UP", "DPAD UP", flying},
    {action::down, "key_down", "pad_down", "DOWN", "DPAD DOWN", flying},
    {action::left, "key_left", "pad_left", "LEFT", "DPAD LEFT", flying},
    {action::right, "key_right", "pad_right", "RIGHT", "DPAD RIGHT", flying},
    {action::special, "key_special", "pad_special", "SPACE", "B", flying},
    {action::pause, "key_pause", "pad_pause", "P", "START", flying | watching},
    {action::back, "key_back", "pad_back", "ESCAPE", "BACK", flying | watching},
    {action::colours, "key_colours", "pad_colours", "C", "Y", flying},
    {action::speed, "key_speed", "pad_speed", "RIGHT", "RB", watching},
}};

constexpr std::string_view named_keys[] = {"UP",  "DOWN", "LEFT",  "RIGHT", "SPACE", "ENTER", "ESCAPE",
                                           "TAB", "SHIFT", "CTRL", "ALT",   "BACKSPACE", "F1", "F2", "F3",
                                           "F4",  "F5",   "F6",    "F7",    "F8",    "F9",    "F10", "F12"};
constexpr std::string_view pad_buttons[] = {"A",  "B",  "X",  "Y",  "LB", "RB", "LT", "RT", "BACK", "START",
                                            "LS", "RS", "DPAD UP", "DPAD DOWN", "DPAD LEFT", "DPAD RIGHT"};

std::string_view setting_of(const action_row& r, device d) { return d == device::keyboard ? r.key_setting : r.pad_setting; }
std::string_view default_of(const action_row& r, device d) { return d == device::keyboard ? r.default_key : r.default_pad; }

} // namespace

const std::array<action_row, action_count>& action_rows() { return rows; }
const action_row& row_of(action a) { return rows[static_cast<std::size_t>(a)]; }

bool is_control(device d, std::string_view name) {
    if (d == device::pad) return std::find(std::begin(pad_buttons), std::end(pad_buttons), name) != std::end(pad_buttons);
    // Capital letters and digits only: "W" passes, while "w" and an empty name do not.
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) return true;
    return std::find(std::begin(named_keys), std::end(named_keys), name) != std::end(named_keys);
}

bindings read_bindings(const eng::settings_store& s, eng::debug_log* log) {
    bindings b;
    for (const action_row& r : rows)
        for (device d : {device::keyboard, device::pad}) {
            std::string& slot = (d == device::keyboard ? b.key : b.pad)[static_cast<std::size_t>(r.what)];
            // The default goes in first, so a setting that is missing or refused simply leaves it
            // there.
            slot = std::string(default_of(r, d));
            const std::string_view key = setting_of(r, d);
            if (!s.has(key)) continue;
            const std::string stored = s.get_string(key);
            if (is_control(d, stored)) slot = stored;
            else if (log)
                log->write("controls: stored \"" + std::string(key) + "\" names no control; using " + slot);
        }
    return b;
}

action rebind(eng::settings_store& s, action a, device d, std::string_view control) {
    if (!is_control(d, control) || a == action::count) return action::count;
    // Read before the first write, so each row is compared with the old bindings; settings never
    // written take part with their defaults.
    const bindings now = read_bindings(s);
    const action_row& mine = row_of(a);
    const std::string old = now.of(a, d);
    action swapped = action::count;
    // From the defaults, putting up on RIGHT gives right the old UP and leaves speed alone, as
    // flying & watching is 0. Putting pause on RIGHT meets both, so both take P and the later row,
    // speed, is returned.
    for (const action_row& r : rows)
        if (r.what != a && (r.meets & mine.meets) && now.of(r.what, d) == control) {
            s.set_string(setting_of(r, d), old);
            swapped = r.what;
        }
    s.set_string(setting_of(mine, d), control);
    return swapped;
}

bool is_binding_setting(std::string_view key) {
    return std::any_of(rows.begin(), rows.end(), [&](const action_row& r) { return r.key_setting == key || r.pad_setting == key; });
}

// Writes the defaults out, so afterwards the store holds a value for each action on both devices.
void reset_bindings(eng::settings_store& s) {
    for (const action_row& r : rows)
        for (device d : {device::keyboard, device::pad}) s.set_string(setting_of(r, d), default_of(r, d));
}
