#include "game/core/game_statics.hpp"

#include "game/core/tiro_player_pool.hpp"

namespace {

std::string json_bool(bool b) { return b ? "true" : "false"; }
template <class T>
std::string json_object(const T* p) { return p ? "\"" + p->object().name + "\"" : "null"; }

} // namespace

const std::vector<static_entry>& game_statics() {
    static const std::vector<static_entry> table = {
        {"tiro_player_pool.SharedInstance", [] { return json_object(tiro_player_pool::SharedInstance); }},
    };
    (void)json_bool;
    return table;
}

void reset_game_statics() {
    tiro_player_pool::reset_statics();
}
