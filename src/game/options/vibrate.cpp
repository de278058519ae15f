/*
 * Restores the saved switch position once at start, then polls the toggle and stores its state
 * each frame, so the change handler has nothing to do.
 */
#include "game/options/vibrate.hpp"

#include "game/core/settings_keys.hpp"
#include "platform/ui/ui_action.hpp"

void vibrate::start() {
    m_Toggle = object().get_ref<eng::toggle>();
    eng::toggle* t = m_Toggle.get();
    if (t) {
        eng::ref<eng::toggle> r = m_Toggle;
        t->on_changed.push_back(eng::make_action(*this, [r](vibrate& v) {
            if (eng::toggle* tg = r.get()) v.ToggleValueChanged(*tg);
        }));
    }
    vibrar = w().store.number(keys::vibrar);
    // Any other stored number, say 5, leaves the toggle as it stands.
    if (t && (vibrar == 0 || vibrar == 1)) t->set(vibrar == 1);
}

void vibrate::update() {
    if (eng::toggle* t = m_Toggle.get()) w().store.set(keys::vibrar, t->is_on);
}
