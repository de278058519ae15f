// parsec-patrol-server: the online leaderboard. See README.md for the API.
#include "server/game_replay_verifier.hpp"
#include "server/leaderboard_server.hpp"
#include "server/operator_tasks.hpp"
#include "server/replay_check_process.hpp"
#include "server/server_options.hpp"

#include <csignal>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    const auto parsed = srv::parse_server_options(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.options.help) {
        std::cout << srv::server_usage();
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "parsec-patrol-server: " << parsed.error << "\n" << srv::server_usage();
        return 2;
    }
    const srv::server_options& o = parsed.options;
    if (o.check_replay) {
        const srv::game_replay_verifier in_process;
        return srv::run_replay_check(in_process, o.replay, o.limits.max_replay_bytes);
    }
    if (o.reverify || o.export_boards) return srv::run_operator_task(o, std::cout, std::cerr);
    std::signal(SIGPIPE, SIG_IGN);
    // A file that may grow no more (a size limit) is a write error, not the end.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        // Checks run on the pool's threads, each on a host of its own and
        // held to its caps there; --check-replay above still makes this
        // program a checking child for those who want one.
        const srv::game_replay_verifier verifier;
        srv::leaderboard_server server(o, verifier, &std::cerr);
        server.start();
        std::cerr << "parsec-patrol-server: listening on " << parsed.options.http.listen << " port "
                  << server.port() << "\n";
        server.run_until_signal();
        std::cerr << "parsec-patrol-server: stopped\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "parsec-patrol-server: " << e.what() << "\n";
        return 1;
    }
}
