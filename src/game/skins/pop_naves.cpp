/*
 * The stored skin number picks the bouncing button each frame, so a press only has to store its
 * number and play the click.
 */
#include "game/skins/pop_naves.hpp"

#include "game/core/resource_paths.hpp"
#include "game/core/settings_keys.hpp"
#include "game/services/tela_nick.hpp"
#include "platform/audio_source.hpp"

void pop_naves::update() {
    const int skin = w().store.get(keys::skin);
    // Asking for the running state does not restart it, so the bounce goes on.
    for (std::size_t i = 0; i < botoes.size(); ++i)
        if (eng::animator* a = botoes[i].get()) a->play(static_cast<int>(i) == skin ? "bounce_looping" : "normal");
}

void pop_naves::trocarskin(int skin) {
    w().store.set(keys::skin, skin);
    if (auto* s = object().get<eng::audio_source>()) s->play_one_shot(w().res.clip_at(paths::clique));
}

void pop_naves::fechar() { fechar_pop_up(*this, pop_up); }
