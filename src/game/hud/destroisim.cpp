#include "game/hud/destroisim.hpp"

void destroisim::start() { som = object().get_ref<eng::audio_source>(); }

void destroisim::update() {
    // A missing source counts as played out, so the object goes at its first update.
    eng::audio_source* s = som.get();
    if (!s || !s->is_playing()) w().destroy(object());
}
