#pragma once
// The actions a player can bind to a key and a pad button, and where the
// bindings are kept: one text setting per action and device, under keys of
// our own ("key_up", "pad_up", ...), holding a control's portable name
// ("UP", "SPACE", "P"; "DPAD UP", "START"). A key never written, or holding
// a name that is no control, reads as the action's default (the latter with
// a log line). Two actions share a control only when they never meet: the
// watched run's speed may sit on a key a flying action has.
//
// To add an action: a row in the table of controls.cpp.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/debug_log.hpp"
#include "platform/settings_store.hpp"

enum class action { up, down, left, right, special, pause, back, colours, speed, count };
inline constexpr std::size_t action_count = static_cast<std::size_t>(action::count);

enum class device { keyboard, pad };

// Where an action acts (action_row::meets): in play, and in a watched run.
inline constexpr unsigned meets_flying = 1, meets_watching = 2;

struct action_row {
    action what;
    std::string_view key_setting, pad_setting;   // where its bindings are kept
    std::string_view default_key, default_pad;
    unsigned meets;                              // where it acts: meets_flying, meets_watching
};

const std::array<action_row, action_count>& action_rows();
const action_row& row_of(action a);

// Whether a name is a control of that device (the front-ends' names).
bool is_control(device d, std::string_view name);

struct bindings {
    std::array<std::string, action_count> key, pad;
    const std::string& of(action a, device d) const {
        return (d == device::keyboard ? key : pad)[static_cast<std::size_t>(a)];
    }
};

// The stored bindings; a damaged value reads as its default and is logged
// when a log is given.
bindings read_bindings(const eng::settings_store& s, eng::debug_log* log = nullptr);

// Binds a control to an action. An action that meets this one and had the
// control takes the action's old control instead (a swap); it is returned,
// or action::count when none did. A name that is no control changes nothing.
action rebind(eng::settings_store& s, action a, device d, std::string_view control);

// Whether a settings key holds a binding (bindings change no run, so
// replays carry none).
bool is_binding_setting(std::string_view key);

// Every action back on its default key and pad button.
void reset_bindings(eng::settings_store& s);
