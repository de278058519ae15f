#pragma once
// A switch of the options bound to a yes/no setting: when it starts it
// shows the stored value (1 on, 0 off; a key never written reads as its
// `absent`), and it writes its own state back (1 or 0) every frame it runs.
// A stored value that is neither leaves the switch as the scene set it,
// with one log line. To add one: a key in settings_keys.hpp, then
// `add<setting_toggle>().key = keys::my_key` on an object with a toggle
// (options_pages.cpp builds its rows so).
#include "platform/setting_key.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/world.hpp"

// The rule itself, for behaviours that keep their own fields (vibrate).
namespace setting_switch {
// Shows the stored value on the toggle; returns what was read.
int show(eng::world& w, eng::toggle* t, const eng::int_setting& key);
void write_back(eng::world& w, const eng::toggle* t, const eng::int_setting& key);
} // namespace setting_switch

class setting_toggle final : public eng::behaviour_of<setting_toggle> {
public:
    eng::int_setting key{};  // the setting, with what it reads before any write

    void start() override { setting_switch::show(w(), object().get<eng::toggle>(), key); }
    void update() override { setting_switch::write_back(w(), object().get<eng::toggle>(), key); }
};
