#pragma once
// parsec-patrol-server's command line.
#include "server/http_server.hpp"
#include "server/leaderboard_api.hpp"
#include "server/replay_verifier.hpp"

#include <chrono>
#include <string>
#include <vector>

namespace srv {

struct server_options {
    std::string data_dir;      // SQLite's directory
    std::string database_url;  // postgresql://... instead of SQLite
    std::string web_root;      // the browser build to serve under /play/; empty: none
    http_options http;
    api_limits limits;
    unix_clock clock;  // when posts are made, which sets their boards' periods; the system's when empty
    replay_limits replay;
    int threads = 0;         // request threads; 0: one per core, at most 8
    int verify_workers = 0;  // 0: one per core but one
    int verify_queue = 0;    // 0: four per worker
    std::chrono::seconds stop_timeout{10};  // how long a stop waits for requests in flight
    bool help = false;
    bool check_replay = false;  // be a replay-checking child (see replay_check_process.hpp)
    bool reverify = false;      // check every stored run again and exit (operator_tasks.hpp)
    bool export_boards = false;  // write the boards as JSON lines to standard output and exit
};

struct options_result {
    server_options options;
    std::string error;  // empty when good
};

options_result parse_server_options(const std::vector<std::string>& args);
const char* server_usage();

} // namespace srv
