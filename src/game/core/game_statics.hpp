#pragma once
// The statics of the game's classes not yet in the run state, and one call
// that puts them all back to their process-start values (tests, and the
// soak runs).
void reset_game_statics();

class ads;
class MusicPlayer;

// What outlives a scene in a player's world: the live ad manager and its
// timer, the menu-music keeper, the open pop-up flag. A run watched on a
// world of its own starts from reset statics; these go back afterwards.
struct lasting_statics {
    ads* manager = nullptr;
    float ads_tempo = 0;
    MusicPlayer* music = nullptr;
    bool pop_nick = false;
};
lasting_statics keep_lasting_statics();
void restore_lasting_statics(const lasting_statics& s);
