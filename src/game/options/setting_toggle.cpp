/*
 * Copies a yes/no setting from the store onto a toggle and back: show does the first at start,
 * write_back the second on each update. A null toggle is skipped, yet show still returns the value
 * it read.
 */
#include "game/options/setting_toggle.hpp"

#include <string>

namespace setting_switch {

int show(eng::world& w, eng::toggle* t, const eng::int_setting& key) {
    const int stored = w.store.get(key);
    if (stored == 0 || stored == 1) {
        if (t) t->set(stored == 1);
    } else {
        w.log.write("options: stored \"" + std::string(key.name) + "\" of " + std::to_string(stored) +
                    " is neither 0 nor 1; the switch shows " + (t && t->is_on ? "on" : "off"));
    }
    return stored;
}

void write_back(eng::world& w, const eng::toggle* t, const eng::int_setting& key) {
    if (t) w.store.set(key, t->is_on ? 1 : 0);
}

} // namespace setting_switch
