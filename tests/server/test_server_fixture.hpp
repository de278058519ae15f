#pragma once
// A whole server in the test process, on a loopback port of its own, with
// SQLite in a fresh directory and the tests' replay checker.
#include "server/leaderboard_server.hpp"
#include "test_databases.hpp"
#include "test_http_client.hpp"
#include "test_verifier.hpp"

#include <filesystem>
#include <memory>

namespace srv::test {

inline server_options loopback_options(const std::string& data_dir) {
    server_options o;
    o.data_dir = data_dir;
    o.http.port = 0;
    o.threads = 2;
    o.verify_workers = 2;
    o.verify_queue = 8;
    o.limits.address_rate = 0;  // each test turns on the limits it is about
    o.limits.sign_in_rate = 0;
    o.limits.player_rate = 0;
    return o;
}

class running_server {
public:
    // `log` gets the server's request lines.
    explicit running_server(server_options options, const replay_verifier* verifier = nullptr,
                            std::ostream* log = nullptr)
        : dir_(options.data_dir.empty() && options.database_url.empty() ? temp_dir("api") : options.data_dir) {
        if (options.data_dir.empty() && options.database_url.empty()) options.data_dir = dir_;
        server_ = std::make_unique<leaderboard_server>(options, verifier ? *verifier : text_checker_, log);
        server_->start();
    }
    ~running_server() {
        server_.reset();
        std::filesystem::remove_all(dir_);
    }
    unsigned short port() const { return server_->port(); }
    leaderboard_server& server() { return *server_; }
    http_client client() const { return http_client(port()); }
    const std::string& data_dir() const { return dir_; }

private:
    std::string dir_;
    text_replay_verifier text_checker_;
    std::unique_ptr<leaderboard_server> server_;
};

} // namespace srv::test
