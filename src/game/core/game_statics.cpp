/*
 * Clears the static state of four classes in one call, and lets a caller carry four of those
 * values across it: keep first, then reset, then restore.
 */
#include "game/core/game_statics.hpp"

#include "game/bosses/bosses.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/enemies/inimigos.hpp"
#include "game/hud/botoes.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/level/single_level/spawners.hpp"
#include "game/options/MusicPlayer.hpp"
#include "game/ship/personagem.hpp"
#include "game/services/ads.hpp"
#include "game/services/tela_nick.hpp"

void reset_game_statics() {
    tiro_player_pool::reset_statics();
    ads::reset_statics();
    tela_nick::reset_statics();
    MusicPlayer::reset_statics();
}

// Copies raw pointers only, so the objects must stay alive until the restore.
lasting_statics keep_lasting_statics() {
    return {.manager = ads::instance, .ads_tempo = ads::tempo, .music = MusicPlayer::_instance,
            .pop_nick = tela_nick::pop_nick};
}

// Overwrites whatever the run left in these four; tiro_player_pool has nothing kept, so its
// statics stay as they are.
void restore_lasting_statics(const lasting_statics& s) {
    ads::instance = s.manager;
    ads::tempo = s.ads_tempo;
    MusicPlayer::_instance = s.music;
    tela_nick::pop_nick = s.pop_nick;
}
