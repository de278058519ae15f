#pragma once
// Replays are checked in child processes: the game's core keeps its
// statics per process, so two checks must never share one; a child also
// gets a hard limit of CPU time and memory from the kernel, and a crash of
// the core in a damaged replay takes only the child down.
//
// The child is a program run with `--check-replay` (this server itself): it
// reads the replay on standard input and writes one line on standard
// output, "VERDICT SCORE DETAIL", with VERDICT one of verified, mismatch,
// malformed, foreign_version, over_limit, unavailable.
#include "server/replay_verifier.hpp"

#include <string>
#include <vector>

namespace srv {

// The child's side: checks standard input with `checker`, answers on
// standard output; returns the exit code.
int run_replay_check(const replay_verifier& checker, const replay_limits& limits, std::size_t max_bytes);

// Arguments that pass the limits on to a child.
std::vector<std::string> replay_check_arguments(const replay_limits& limits, std::size_t max_bytes);

class child_process_verifier final : public replay_verifier {
public:
    // `program` is run with `arguments` (which should hold --check-replay).
    child_process_verifier(std::string program, std::vector<std::string> arguments,
                           std::size_t max_memory_bytes = std::size_t{1} << 30);
    verification verify(std::string_view replay, const replay_limits& limits) const override;
    // Kills the child when `stop` is set or the wall-clock limit passes.
    verification verify_until(std::string_view replay, const replay_limits& limits,
                              const std::atomic<bool>& stop) const override;

private:

    std::string program_;
    std::vector<std::string> arguments_;
    std::size_t max_memory_;
};

// The line a child writes, and its reading back.
std::string verdict_line(const verification& v);
verification parse_verdict_line(std::string_view line);

} // namespace srv
