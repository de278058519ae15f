/*
 * Plays a replay file through verify_replay and turns the outcome into an exit code. A file that
 * can't be read as a replay ends the run before a report is written. Otherwise the report, if
 * asked for, goes out before the verdict, so a mismatch still leaves its figures on disk.
 */
#include "app/replay_runner.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "app/replay_files.hpp"
#include "app/runner_json.hpp"
#include "game/host/replay_check.hpp"
#include "platform/replay/replay.hpp"

namespace eng {

namespace {

std::string hash_text(std::uint64_t h) {
    // Sixteen hex digits and the closing null: 255 gives 00000000000000ff.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// The hash goes in as text: as a number it would lose digits in JSON readers that hold numbers as
// doubles.
nlohmann::json claim_json(const replay_claim& c) {
    return {{"score", c.score}, {"final_scene", c.final_scene}, {"frames", c.frames},
            {"state_hash", hash_text(c.state_hash)}};
}

} // namespace

int run_replay_headless(const command_line& cl) {
    std::string error;
    auto bytes = read_replay_file(cl.replay_file, &error);
    if (!bytes) {
        print_error(error);
        return 2;
    }
    const auto t0 = std::chrono::steady_clock::now();
    replay_result r = verify_replay(*bytes);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!r.read) {
        print_error(cl.replay_file + ": " + r.error);
        return 2;
    }
    if (!cl.report_file.empty()) {
        nlohmann::json report = claim_json(r.got);
        report["matches"] = r.matches;
        report["claimed"] = claim_json(r.claimed);
        report["wall_seconds"] = wall;
        std::ofstream out(cl.report_file, std::ios::binary);
        out << json_line(report) << '\n';
        out.close();  // a full disk shows only when the buffer goes out
        if (!out) {
            print_error("cannot write report \"" + cl.report_file + "\"");
            return 2;
        }
    }
    // Without --verify a mismatch shows only as "matches" in the report, and the exit code stays
    // 0.
    if (cl.verify && !r.matches) {
        print_error(cl.replay_file + " does not play out as it claims: " +
                    (r.error.empty() ? claim_differences(r.got, r.claimed) : r.error));
        return 3;
    }
    return 0;
}

} // namespace eng
