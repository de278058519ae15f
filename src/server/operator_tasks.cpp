/*
 * Runs the two operator tasks against the leaderboard store and turns their outcome into an exit
 * status. run_operator_task opens the store, then either streams board entries out as JSON lines
 * or has a pool of threads verify the stored runs again. Those workers share an atomic index that
 * hands out runs, and one mutex over the counts, the log and the first exception. Each verdict is
 * reduced to one of four outcomes, which decides both what is recorded in the store and what is
 * counted.
 */
#include "server/operator_tasks.hpp"

#include "server/board_json.hpp"
#include "server/board_periods.hpp"
#include "server/game_replay_verifier.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

namespace srv {
namespace {

std::int64_t now_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

enum class recheck { verified, other_version, failed, not_checked };

recheck recheck_of(replay_verdict v) {
    switch (v) {
    case replay_verdict::verified: return recheck::verified;
    case replay_verdict::foreign_version: return recheck::other_version;
    case replay_verdict::mismatch:
    case replay_verdict::malformed:
    case replay_verdict::over_limit: return recheck::failed;
    // Any verdict not listed above lands here, so one added to the enum later leaves runs unmarked
    // until it gets a case of its own.
    default: return recheck::not_checked;
    }
}

std::string version_text(const std::optional<std::string>& v) { return v ? *v : "unknown"; }

} // namespace

reverify_report reverify_runs(leaderboard_store& store, const replay_verifier& verifier, const replay_limits& limits,
                              int threads, std::ostream& log) {
    // Taken once and not changed afterwards, so the workers read it without the lock.
    const std::vector<stored_run> runs = store.stored_runs();
    reverify_report report;
    report.runs = runs.size();
    std::atomic<std::size_t> next{0};
    std::mutex mutex;  // the report, the log and the first failure
    std::exception_ptr trouble;
    const auto work = [&] {
        // The atomic increment gives each index to one worker only; a worker ends when it draws an
        // index past the last run.
        for (std::size_t i; (i = next++) < runs.size();) {
            const stored_run& run = runs[i];
            try {
                const auto replay = store.run_replay(run.run_id);
                // A run without a stored replay counts as malformed, so it is marked as failed
                // rather than skipped.
                const verification v = replay ? verifier.verify(*replay, limits)
                                              : verification{replay_verdict::malformed, 0, "its replay is missing"};
                const recheck r = recheck_of(v.verdict);
                // Marked only for a verdict about the run itself: a check that
                // could not finish says nothing about it.
                if (r == recheck::verified) store.record_recheck(run.run_id, "verified", "", now_us());
                else if (r == recheck::other_version) store.record_recheck(run.run_id, "other_version", v.detail, now_us());
                else if (r == recheck::failed) store.record_recheck(run.run_id, "failed", v.detail, now_us());
                // Taken only after the check and the store write, so that checks run in parallel
                // and just the counting and logging wait for each other.
                std::lock_guard lock(mutex);
                const std::string which = "run " + run.run_id + " (player " + run.player_id + ", version " +
                                          version_text(run.version) + "): ";
                switch (r) {
                case recheck::verified: ++report.verified; break;
                case recheck::other_version:
                    ++report.other_version;
                    log << which << "of another version of the game, kept as it is (" << v.detail << ")\n";
                    break;
                case recheck::failed:
                    ++report.failed;
                    log << which << "no longer verifies, marked: " << v.detail << "\n";
                    break;
                case recheck::not_checked:
                    ++report.not_checked;
                    log << which << "not checked" << (v.detail.empty() ? "" : ": " + v.detail) << "\n";
                    break;
                }
            } catch (...) {
                std::lock_guard lock(mutex);
                // An exception leaving a thread's function would end the process, so the first is
                // kept for the calling thread and later ones are dropped.
                if (!trouble) trouble = std::current_exception();
                next = runs.size();  // the database is in trouble: stop handing out runs
            }
        }
    };
    std::vector<std::thread> pool;
    // No more threads than runs, and at least one: 8 threads for 3 runs gives 3. With no runs the
    // upper bound is still 1, as clamp needs it not to be below the lower one.
    const int n = std::clamp(threads, 1, static_cast<int>(std::max<std::size_t>(1, runs.size())));
    for (int t = 0; t < n; ++t) pool.emplace_back(work);
    // After the joins no worker is left, so the code below reads the report and the exception
    // without the lock.
    for (auto& t : pool) t.join();
    if (trouble) std::rethrow_exception(trouble);
    log << report.runs << " runs: " << report.verified << " verified, " << report.other_version
        << " of another version (kept), " << report.failed << " no longer verify (marked), " << report.not_checked
        << " not checked\n";
    return report;
}

void export_boards(leaderboard_store& store, std::ostream& out, int page) {
    const board_catalogue catalogue;
    // Looked up by run id for each entry, so a run held on several boards shows its mark on each.
    const auto marks = store.recheck_failures();
    for (const board_key& key : store.boards_held()) {
        const board_def* def = catalogue.find(key.board);
        store.each_entry(key, page, [&](const board_entry& e) {
            nlohmann::json line = {{"board", key.board}};
            if (!key.period.empty()) line["period"] = key.period;
            line.update(entry_json(e, def));
            if (const auto mark = marks.find(e.run_id); mark != marks.end()) line["recheck"] = mark->second;
            // An indent of -1 keeps the object on one line, and newlines inside strings are
            // escaped. Invalid UTF-8 is replaced, where the default handler would throw and end
            // the export midway.
            out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        });
    }
    out.flush();
}

int run_operator_task(const server_options& options, std::ostream& out, std::ostream& log) {
    try {
        // Leaves one core free by default: 8 cores give 7 workers. hardware_concurrency may return
        // 0 when the count is unknown, and max turns the resulting -1 into 1.
        const int workers = options.verify_workers > 0
                                ? options.verify_workers
                                : std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
        if (options.database_url.empty()) std::filesystem::create_directories(options.data_dir);
        const auto store = open_store(options.database_url, options.data_dir, workers + 1);
        if (options.export_boards) {
            export_boards(*store, out);
            return 0;
        }
        const game_replay_verifier verifier;
        // Only failed runs give 3; runs of another version or not checked still give 0.
        return reverify_runs(*store, verifier, options.replay, workers, log).failed > 0 ? 3 : 0;
    } catch (const std::exception& e) {
        log << "parsec-patrol-server: " << e.what() << "\n";
        return 1;
    }
}

} // namespace srv
