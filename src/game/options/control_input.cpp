/*
 * Turns a control going down or up into game key events. A press asks keys_for once which game
 * keys the control stands for, presses them and files the list under the device and name; the
 * release takes that list back out and does not look at the bindings. On the way to the sink,
 * press and let_go count the holders of each game key, so an event goes out only when a count
 * leaves zero or returns to it.
 */
#include "game/options/control_input.hpp"

#include <algorithm>

#include "platform/input_events.hpp"

namespace {

// Indexed by the action's value, so the order must follow the enum; the assert checks only the
// length.
constexpr eng::key sent_by[] = {eng::key::up,    eng::key::down,  eng::key::left,    eng::key::right, eng::key::special,
                                eng::key::pause, eng::key::escape, eng::key::classic, eng::key::speed};
static_assert(std::size(sent_by) == action_count, "a game key for every action");

constexpr struct {
    std::string_view name;
    eng::key k;
} text_keys[] = {{"ENTER", eng::key::enter}, {"BACKSPACE", eng::key::backspace}},
  spare_moves[] = {{"W", eng::key::w}, {"A", eng::key::a}, {"S", eng::key::s}, {"D", eng::key::d}};

} // namespace

eng::key control_input::key_of(action a) { return sent_by[static_cast<std::size_t>(a)]; }

std::vector<eng::key> control_input::keys_for(const eng::settings_store& s, device d,
                                              std::string_view name, bool watching) const {
    std::vector<eng::key> out;
    const bindings b = read_bindings(s);
    bool bound = false;
    for (const action_row& r : action_rows()) {
        if (b.of(r.what, d) != name) continue;
        bound = true;
        if (r.meets & (watching ? meets_watching : meets_flying)) out.push_back(key_of(r.what));
    }
    if (d != device::keyboard) return out;
    // A watched run pauses on Space and Enter as well, unless the key is a
    // watching action's already (one press, one toggle).
    if (watching && !out.empty()) return out;
    if (watching && name == "SPACE") out.push_back(eng::key::space);
    for (const auto& t : text_keys)
        if (t.name == name) out.push_back(t.k);
    // An action that does not act here still counts as bound: with W on speed, W does nothing in
    // flight.
    if (!bound)
        for (const auto& m : spare_moves)
            if (m.name == name) out.push_back(m.k);
    return out;
}

void control_input::press(eng::key k, const sink& send) {
    if (holders_[static_cast<std::size_t>(k)]++ == 0) send(eng::events::key_down(k));
}

void control_input::let_go(eng::key k, const sink& send) {
    int& n = holders_[static_cast<std::size_t>(k)];
    if (n > 0 && --n == 0) send(eng::events::key_up(k));
}

bool control_input::control(const eng::settings_store& s, device d, std::string_view name,
                            bool down, bool watching, const sink& send) {
    const auto id = std::make_pair(d, std::string(name));
    auto it = held_.find(id);
    if (!down) {
        if (it == held_.end()) return false;
        const std::vector<eng::key> keys = std::move(it->second);
        held_.erase(it);
        for (eng::key k : keys) let_go(k, send);
        return !keys.empty();
    }
    if (it != held_.end()) return !it->second.empty();  // a key's repeat
    std::vector<eng::key> keys = keys_for(s, d, name, watching);
    for (eng::key k : keys) press(k, send);
    const bool used = !keys.empty();
    // Stored even when empty, so a repeat gives the same answer without looking the control up
    // again.
    held_.emplace(id, std::move(keys));
    return used;
}

void control_input::release_all(const sink& send) {
    // The list is taken out first, and cleared because a moved-from map has no certain contents.
    auto held = std::move(held_);
    held_.clear();
    for (auto& [id, keys] : held)
        for (eng::key k : keys) let_go(k, send);
}
