#pragma once
// What every native front-end sets up around the game host: where progress
// is stored (files in the data directory, or memory).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/file_storage.hpp"
#include "app/http_client.hpp"
#include "game/services/online_services.hpp"
#include "game/host/game_host.hpp"
#include "platform/settings_store.hpp"

namespace eng {

// The --server value that goes back to the board kept on the device.
inline constexpr const char* local_server = "local";

struct session_options {
    std::string data_dir;      // empty: keep settings in memory
    bool load_assets = true;
    bool sound = true;         // off: nothing is heard, songs are not made (host_options::sound)
};

class game_session {
    struct storages {
        std::unique_ptr<settings_storage> settings, board;
        // The last and the best run, as replay files beside them.
        std::unique_ptr<settings_storage> last_run, best_run;
        // The same, when they are files in the data directory.
        file_storage* settings_file = nullptr;
        file_storage* board_file = nullptr;
        file_storage* best_run_file = nullptr;
    };

public:
    // Returns null (and says why in *error) when the data directory can't
    // be used; a damaged settings file is not an error (the store logs it,
    // and the file is kept aside before the first save over it).
    static std::unique_ptr<game_session> open(const session_options& opt, std::string* error);

    game_session(storages s, const session_options& opt);

    // From now on keeps progress in `dir` (settings and leaderboard are read
    // from there, replacing what the session held in memory; empty: fresh
    // ones in memory); false, with the reason in *error, when the directory
    // can't be used, and nothing changes.
    bool use_data_dir(const std::string& dir, std::string* error);

private:
    // The files of `dir` (none for an empty one); null when it can't be used.
    static std::optional<storages> open_storages(const std::string& dir, std::vector<std::string>& log,
                                                 std::string* error);
    // Damage found while loading is kept aside before the first save over it.
    void keep_damage_aside();
    static host_storage for_host(const storages& s);
    // A kept run's file, opened as the settings are; a damaged one is kept
    // aside before it is replaced.
    static std::unique_ptr<settings_storage> open_run(const std::string& path, const char* what,
                                                      std::vector<std::string>& log, file_storage** kept);

    storages storage_;  // before the host, which writes to them until it goes

public:
    game_host host;
    world& w = host.w;
    services& svc = host.svc;
    local_services& local = host.local;
    std::string data_dir;
    // The online clients, when a server is configured (their requests go
    // through libcurl, their items are files in the data directory, or in
    // memory without one); else the local leaderboard serves.
    std::unique_ptr<http_client> http;
    std::unique_ptr<online_storage> online_items;
    std::unique_ptr<online_services> online;

    // Uses the server at url (kept in the settings for later starts), or the
    // one kept when url is empty; "local" forgets the kept server and plays
    // on the board kept on the device. No server, no change.
    void connect_server(const std::string& url);
    // Lets the last requests finish, for at most ms.
    void disconnect(int ms);
    // Moves the requests in flight on until none is running, for at most
    // ms, leaving their answers to the next frame (a headless run).
    void settle_network(int ms);
};

} // namespace eng
