/*
 * Finds the toggle on its own object once at start and keeps the reference, through which every
 * later update writes the switch back.
 */
#include "game/options/vibrate.hpp"

#include "game/core/settings_keys.hpp"
#include "game/options/setting_toggle.hpp"

namespace {

constexpr eng::int_setting vibrar_key{keys::vibrar.name};

} // namespace

void vibrate::start() {
    m_Toggle = object().get_ref<eng::toggle>();
    vibrar = setting_switch::show(w(), m_Toggle.get(), vibrar_key);
}

void vibrate::update() { setting_switch::write_back(w(), m_Toggle.get(), vibrar_key); }
