// The server with the tests' text replay checker, for tests that run it as
// a process (killed at random moments, two at once on one database). It
// prints "port N" on standard output once it listens. With --check-replay
// it is the replay-checking child instead.
#include "server/leaderboard_server.hpp"
#include "server/replay_check_process.hpp"
#include "test_verifier.hpp"

#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
    const auto parsed = srv::parse_server_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << parsed.error << "\n";
        return 2;
    }
    static const srv::test::text_replay_verifier verifier;
    if (parsed.options.check_replay)
        return srv::run_replay_check(verifier, parsed.options.replay, parsed.options.limits.max_replay_bytes);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        srv::leaderboard_server server(parsed.options, verifier, nullptr);
        server.start();
        std::cout << "port " << server.port() << std::endl;
        server.run_until_signal();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
