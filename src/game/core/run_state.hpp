#pragma once
// Everything a run shares between its behaviours and keeps across scene
// loads: lives, the level clock and score, the specials, the spawners'
// clocks, the enemies' and bosses' flags, the live ad manager, menu-music
// keeper and object pool. One per world, held by the world (the host's, or
// a test's), so two worlds in one process never meet; behaviours reach it
// with run_of(w()). Dumps and state_hash read it by the names of
// run_state_fields.hpp.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/world.hpp"

// Rows of the enemy and boss tables (enemy_kinds.hpp, boss_kinds.hpp).
enum class enemy_id : std::uint8_t;
enum class boss_id : std::uint8_t;

class ads;
class MusicPlayer;
class tiro_player_pool;

// The ship's ("personagem").
struct ship_run {
    int vida = 0;              // lives left
    bool acabouvida = false;   // cleared before the first frame; no other use
    bool final = false;        // the level's boss is beaten: no movement, no firing
    bool visual_retro = false; // classic colour mode, from the toggle every frame
    bool extra = false;        // the extra life has been used in this level
    bool fim = false;          // the first game-over sequence has run
    bool fim2 = false;         // the final game-over sequence has run
};

// The HUD's special button ("botoes").
struct specials_run {
    int especialint = 0;  // special charges left; not capped
    int especial_i = 0;   // the special fired next: 1 missile, 2 sweep, 3 beam
};

// The campaign's level director ("respawinimigos").
struct level_run {
    float tempo = 0;       // level clock, seconds
    bool timer = false;    // the clock runs
    bool ganhoub = false;  // the level's boss is beaten
    int fase = 0;          // current level 1..8; 9 ends the game
    int pontos = 0;        // score of the run
    int drop = 10;         // item-drop bound: a death drops when 1..100 < drop

    // Far past any campaign's score; adding stops there, so no file or run
    // can carry the score round into negative numbers.
    static constexpr int pontos_max = 999'999'999;
    void somarpontos(int p) {
        const long long sum = static_cast<long long>(pontos) + p;
        pontos = static_cast<int>(sum > pontos_max ? pontos_max : sum < -pontos_max ? -pontos_max : sum);
    }
};

// A single-level spawner's, by its level ("respawinimigo", "respawinimigo2" ...).
struct solo_run {
    float tempo = 0;     // level clock, seconds
    bool timer = false;  // the clock runs
    int onda = 0;        // wave counter, from 1 (only level 1's is a dump row)
};

// An enemy kind's ("inimigo1" ...).
struct enemy_run {
    bool destroi = false;  // a member of the kind has just died
};

// A boss's ("boss1" ...).
struct boss_run {
    bool destroi = false;     // it died and its death sequence is running
    bool ganhou = false;      // cleared when it starts; read by the single-level spawners
    bool passouboss = false;  // it has been beaten; stops its volleys
};

// What the last run did, for the screens after it ("corrida").
struct run_record {
    int pontos = 0;
    int abates = 0;
    float segundos = 0;
};

// The options' CONTROLS page waiting for a key or pad button to bind: the
// host hands it the next one of that device instead of playing it.
struct control_capture {
    bool waiting = false;
    bool pad = false;       // the device waited for: a pad button, else a key
    std::string control;    // what came, by its portable name; empty until then
};

struct run_state final : eng::world_state {
    tiro_player_pool* pool = nullptr;  // the level scene's live pool
    ship_run ship;
    specials_run specials;
    level_run level;
    // One per row of their tables, made with the run state.
    std::vector<solo_run> solo;       // by level - 1
    std::vector<enemy_run> enemies;   // by enemy_id
    std::vector<boss_run> bosses;     // by boss_id
    ads* ad_manager = nullptr;  // the live interstitial manager
    float ad_tempo = 0;         // its pacing timer, seconds
    bool pop_nick = false;      // the nickname pop-up is open
    MusicPlayer* music = nullptr;  // the live menu-music keeper
    run_record record;
    control_capture capture;  // never part of play: only the menu's CONTROLS page sets it

    run_state();

    solo_run& solo_of(int fase) { return solo[static_cast<std::size_t>(fase - 1)]; }
    bool& destroi_of(enemy_id id) { return enemies[static_cast<std::size_t>(id)].destroi; }
    boss_run& boss_of(boss_id id) { return bosses[static_cast<std::size_t>(id)]; }
};

// The world's run state; made the first time it is asked for.
inline run_state& run_of(eng::world& w) {
    if (!w.game_state) w.game_state = std::make_unique<run_state>();
    return static_cast<run_state&>(*w.game_state);
}
// A world that has none yet reads as a fresh run.
inline const run_state& run_of(const eng::world& w) {
    static const run_state fresh{};
    return w.game_state ? static_cast<const run_state&>(*w.game_state) : fresh;
}
