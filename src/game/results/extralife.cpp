/*
 * Reads the stored flag once at start; any nonzero value disables the button.
 */
#include "game/results/extralife.hpp"

#include "game/core/settings_keys.hpp"

void extralife::start() {
    pegouvida = w().store.number(keys::pegouvida);
    fase = w().store.get(keys::fasetemp);
    if (w().store.get(keys::pegouvida))
        if (eng::button* b = extra.get()) b->interactable = false;
}
