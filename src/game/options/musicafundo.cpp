/*
 * Runs start and update through one method, with only start forcing the write.
 */
#include "game/options/musicafundo.hpp"

#include "game/core/settings_keys.hpp"
#include "game/options/volume.hpp"

void musicafundo::start() { aplicar(true); }

void musicafundo::update() { aplicar(false); }

void musicafundo::aplicar(bool sempre) {
    if (!musica) musica = object().get_ref<eng::audio_source>();
    int passo = passo_volume(w(), keys::volumefundo, 4, avisado_);
    bool mudou = sempre || passo != volume;
    volume = passo;
    volumeflot = static_cast<float>(volume) / 10;
    eng::audio_source* a = musica.get();
    // A source at 0 is written only when forced or when the step changes.
    if (a && (mudou || a->volume > 0)) a->volume = volumeflot;
}
