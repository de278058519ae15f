#include "game/results/extralife.hpp"

void extralife::start() {
    pegouvida = w().store.get_int("pegouvida");
    fase = w().store.get_int("fasetemp");
    if (pegouvida == 1)
        if (eng::button* b = extra.get()) b->interactable = false;
}
