/*
 * Rereads the stored step and writes the source's volume on each update, looking the source up
 * while none is set.
 */
#include "game/options/musicatiro.hpp"

#include "game/core/settings_keys.hpp"
#include "game/options/volume.hpp"

void musicatiro::update() {
    if (!musica) musica = object().get_ref<eng::audio_source>();
    volume = passo_volume(w(), keys::volumetiro, 10, avisado_);
    volumeflot = volume_efeitos(volume);
    if (eng::audio_source* a = musica.get()) a->volume = volumeflot;
}
