// The server with the tests' text replay checker, for tests that run it as
// a process (killed at random moments, two at once on one database). It
// prints "port N" on standard output once it listens. With --check-replay
// it is the replay-checking child instead; with --checks-in-children (first)
// it checks each replay in such a child, as the shipped server does.
#include "server/leaderboard_server.hpp"
#include "server/replay_check_process.hpp"
#include "test_verifier.hpp"

#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool in_children = !args.empty() && args.front() == "--checks-in-children";
    if (in_children) args.erase(args.begin());
    const auto parsed = srv::parse_server_options(args);
    if (!parsed.error.empty()) {
        std::cerr << parsed.error << "\n";
        return 2;
    }
    static const srv::test::text_replay_verifier verifier;
    if (parsed.options.check_replay)
        return srv::run_replay_check(verifier, parsed.options.replay, parsed.options.limits.max_replay_bytes);
    std::signal(SIGPIPE, SIG_IGN);
    // A file that may grow no more (a size limit) is a write error, not the end.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const srv::child_process_verifier children(
            "/proc/self/exe",
            srv::replay_check_arguments(parsed.options.replay, parsed.options.limits.max_replay_bytes));
        srv::leaderboard_server server(parsed.options, in_children ? static_cast<const srv::replay_verifier&>(children)
                                                                   : verifier,
                                       nullptr);
        server.start();
        std::cout << "port " << server.port() << std::endl;
        server.run_until_signal();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
