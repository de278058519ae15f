#pragma once
// The load tool's checks of writes under failure: a mixed load that keeps a
// journal of every write it sent and every one the server acknowledged, an
// audit of that journal against the database, and a check that servers on
// one database agree on ranks soon after a write.
#include <string>
#include <vector>

namespace load {

struct mixed_options {
    unsigned short port = 8787;
    int connections = 32;
    long requests = 100000;
    double seconds = 20;
    int threads = 4;
    std::vector<std::string> replays;  // posted once each, by the first `posters` clients
    int posters = 8;
    std::string journal;
};

// Fails when a client saw more than one request fail (a server killed under
// it may take its request in flight, not more).
int run_mixed(const mixed_options& o);

// Every acknowledged sign-in, name and score of the journal must be in the
// database (names and scores may be newer, from writes sent but unanswered),
// and the rank counts must count every entry.
int run_audit(const std::string& database_url, const std::string& journal);

// Posts `replay` as a new player through the first port, then reads the
// player's rank and the best ten from every port until they agree; fails
// when that takes more than `within_seconds`.
int run_agree(const std::vector<unsigned short>& ports, const std::string& replay, double within_seconds);

} // namespace load
