#pragma once
// The shared statics of the game's classes, by their public names
// ("respawinimigos.pontos"), for dumps; and one call that puts them all back
// to their process-start values (tests, and the soak runs).
#include <functional>
#include <string>
#include <vector>

struct static_entry {
    std::string name;
    std::function<std::string()> value;  // as JSON text
};

const std::vector<static_entry>& game_statics();
void reset_game_statics();
