#pragma once
// What every native front-end sets up around the world: where progress is
// stored, the local services, and the game itself.
#include <memory>
#include <string>

#include "game/services/local_services.hpp"
#include "platform/services/services.hpp"
#include "platform/settings_store.hpp"
#include "platform/world.hpp"

namespace eng {

struct session_options {
    std::string data_dir;      // empty: keep settings in memory
    bool load_assets = true;
};

class game_session {
public:
    // Returns null (and says why in *error) when the data directory can't
    // be used; a damaged settings file is not an error (the store logs it).
    static std::unique_ptr<game_session> open(const session_options& opt, std::string* error);

    world w;
    services svc;
    local_services local;
    std::string data_dir;

private:
    std::unique_ptr<settings_storage> storage_;
    std::unique_ptr<settings_storage> board_storage_;  // the local leaderboard's table
};

} // namespace eng
