#pragma once
// Every key the game keeps in the settings store, with its type and what a
// read gives before any write. Code reads and writes the store through these
// constants only (`w.store.get(keys::skin)`), so a misspelt key does not
// compile, and a yes/no key is read one way everywhere: on when it holds 1.
//
// Level numbers in keys are glued to a stem ("fase1", "estrelas8",
// "score3"); every key is a fixed literal, none is assembled at run time.
// Each level's three keys are in its row of the level table (levels.hpp).
#include <array>
#include <cstddef>

#include "platform/setting_key.hpp"

namespace keys {

using eng::int_setting;
using eng::text_setting;
using eng::float_setting;
using eng::yes_no_setting;

// ---- progress per level -------------------------------------------------------
// "faseN": 0 locked, 1 open, 2 finished. "estrelasN": best stars, 0 to 3.
// "scoreN": points kept for level N.
inline constexpr int_setting fase1{"fase1"}, fase2{"fase2"}, fase3{"fase3"}, fase4{"fase4"},
    fase5{"fase5"}, fase6{"fase6"}, fase7{"fase7"}, fase8{"fase8"};
inline constexpr int_setting estrelas1{"estrelas1"}, estrelas2{"estrelas2"}, estrelas3{"estrelas3"},
    estrelas4{"estrelas4"}, estrelas5{"estrelas5"}, estrelas6{"estrelas6"}, estrelas7{"estrelas7"},
    estrelas8{"estrelas8"};
inline constexpr int_setting score1{"score1"}, score2{"score2"}, score3{"score3"}, score4{"score4"},
    score5{"score5"}, score6{"score6"}, score7{"score7"}, score8{"score8"};

struct level_keys {
    int_setting fase, estrelas, score;
};

inline constexpr int_setting fasetemp{"fasetemp"};    // the level being played
inline constexpr int_setting highscore{"highscore"};  // best score ever

// ---- run state carried between scenes -------------------------------------------
inline constexpr yes_no_setting pegouvida{"pegouvida"};  // the extra life is no longer offered
inline constexpr int_setting vida{"vida"};               // always written 3; nothing reads it

// ---- options -------------------------------------------------------------------------
inline constexpr int_setting controle{"controle"};  // 1 touch, 2 joystick, 3 arrows; 0 none chosen
inline constexpr float_setting sensibilidade{"sensibilidade"};  // ship drag sensitivity; never written
inline constexpr yes_no_setting vibrar{"vibrar"};
inline constexpr yes_no_setting visual_retro{"visual_retro"};  // classic colour mode
inline constexpr int_setting volumetiro{"volumetiro"};          // effect volume step, 0 to 10
inline constexpr int_setting volumefundo{"volumefundo"};        // music volume step, 0 to 10
inline constexpr yes_no_setting primeiravez{"primeiravez"};     // the volume steps were seeded
inline constexpr yes_no_setting mutado{"mutado"};               // the menu's mute button
inline constexpr yes_no_setting dica_vista{"dica_vista"};       // the first-play hint has been shown

// ---- comfort (our own): how the picture is drawn, never how a run plays ----------
// Each reads 1 on, 0 off; any other stored value counts as its default.
inline constexpr int_setting reduce_flashing{"reduce_flashing"};  // hit flashes drawn as a dim pulse
inline constexpr int_setting screen_shake{"screen_shake", 1};     // 0: the camera is drawn still
inline constexpr int_setting large_text{"large_text"};            // menu and panel texts a size up

// ---- ship skins ------------------------------------------------------------------------
inline constexpr int_setting skin{"skin"};  // index into "v2/naves", the trails and the colours

// "destravaN": skin N (2 to 6) is unlocked.
inline constexpr yes_no_setting destrava2{"destrava2"}, destrava3{"destrava3"}, destrava4{"destrava4"},
    destrava5{"destrava5"}, destrava6{"destrava6"};
inline constexpr std::array<yes_no_setting, 5> destrava = {destrava2, destrava3, destrava4, destrava5, destrava6};

// The unlock key of skin n (2 to 6), or null for any other number.
constexpr const yes_no_setting* destrava_of(int n) {
    return n >= 2 && n <= 6 ? &destrava[static_cast<std::size_t>(n - 2)] : nullptr;
}

// ---- start-up and ads --------------------------------------------------------------------
inline constexpr yes_no_setting anuncio_intro{"anuncio_intro"};  // the menu has been shown once
inline constexpr int_setting anuncio{"anuncio"};                 // written 50 at start-up; nothing reads it

// ---- leaderboard -----------------------------------------------------------------------------
inline constexpr text_setting nome{"nome"};       // the player's nickname
inline constexpr yes_no_setting gravou{"gravou"};  // a high score has been posted

// ---- the local game-services client (a desktop or browser profile) --------------------------
inline constexpr text_setting player_id{"player_id"};      // 16 lowercase hex digits
inline constexpr text_setting player_name{"player_name"};  // the name it shows on the board
inline constexpr text_setting server_url{"server_url"};    // the leaderboard server; empty: the local board

} // namespace keys
