#pragma once
// Keys and pad buttons, by their portable names (controls.hpp), turned into
// the game keys of the actions the player bound them to, before anything
// records them: a replay holds actions, never the keys that sent them, so
// it plays the same under any bindings. Where a watched run has the input,
// only the actions that act there answer (its speed may share the right
// arrow with flying right). Enter and Backspace always edit text as well,
// and a watched run pauses on Space and Enter (unless the key is bound to
// one of its actions); W, A, S and D fly as the arrows do while no action
// is bound to them.
//
// Each front-end owns one (the game host's); it remembers what every held
// control pressed, so letting go releases exactly that, even when the
// bindings changed meanwhile, and a game key held by two controls (a key
// and a pad button) stays down until both let go.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/options/controls.hpp"
#include "platform/input_state.hpp"
#include "platform/settings_store.hpp"

class control_input {
public:
    using sink = std::function<void(eng::input_event)>;

    // A control going down or up; true when it stood for any game key.
    bool control(const eng::settings_store& s, device d, std::string_view name, bool down,
                 bool watching, const sink& send);
    // Lets go of everything held (the window lost focus).
    void release_all(const sink& send);

    // The game key an action sends.
    static eng::key key_of(action a);

private:
    std::vector<eng::key> keys_for(const eng::settings_store& s, device d, std::string_view name,
                                   bool watching) const;
    void press(eng::key k, const sink& send);
    void let_go(eng::key k, const sink& send);
    std::map<std::pair<device, std::string>, std::vector<eng::key>> held_;
    std::array<int, static_cast<std::size_t>(eng::key::count)> holders_{};
};
