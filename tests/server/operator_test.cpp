// What operators run on the database: --reverify checks every stored run
// again and --export writes the boards out, on SQLite and PostgreSQL.
#include "server/operator_tasks.hpp"
#include "server/secrets.hpp"
#include "test_databases.hpp"
#include "test_verifier.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace srv {
namespace {

// The tests' checker, with a check that cannot finish for "slow" replays.
class recheck_verifier : public test::text_replay_verifier {
public:
    verification verify(std::string_view replay, const replay_limits& limits) const override {
        // The substring test comes before the shared checker is asked, so "test-replay score=50
        // slow" times out even though it also carries a score. Other replays get the shared
        // checker's verdict.
        if (replay.find("slow") != std::string_view::npos) return {replay_verdict::timed_out, 0, "took too long"};
        return text_replay_verifier::verify(replay, limits);
    }
};

// Each test body runs once per backend, against a store of its own that SetUp opens. The parameter
// decides which of dir_ and url_ is filled; the other stays empty, and later code tells the
// backends apart by that.
class operator_tasks : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            dir_ = test::temp_dir("operator");
        } else {
            const auto url = test::fresh_postgres_database();
            // GTEST_SKIP returns from SetUp at once, so the test body does not run and store_
            // stays null. TearDown still runs after a skip and has to cope with that.
            if (!url) GTEST_SKIP() << "PostgreSQL runs under scripts/with_postgres.sh (ctest: server_postgresql)";
            url_ = *url;
        }
        store_ = open_store(url_, dir_, 4);
    }
    void TearDown() override {
        // The store is closed before its directory goes, so the files are not deleted under an
        // open database. On PostgreSQL dir_ is empty and there is nothing to remove.
        store_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // Registers a fresh player and returns the id that post() needs as the owner of a run. The
    // second value is derived from the id, so it differs between players as well.
    std::string player() {
        const std::string id = new_player_id();
        store_->create_player(id, sha256_hex(id), 7);
        return id;
    }
    // A run as a server once took it; `version` empty for one stored before versions were kept.
    std::string post(const std::string& id, std::int64_t score, const std::string& replay, const std::string& version,
                     std::int64_t at, std::vector<board_score> boards = {}) {
        // The run goes straight into the store without a checker, which is how the tests get runs
        // in that cannot verify. The digest of the replay text serves as the run's id, so two runs
        // in one test need different texts; hence the letters and words after the score.
        store_->post_run({id, score, replay, sha256_hex(replay), version, at, std::move(boards)});
        return sha256_hex(replay);
    }
    // The export's lines, grouped by board and period, each in the order written.
    std::map<std::pair<std::string, std::string>, std::vector<nlohmann::json>> exported(int page) {
        std::ostringstream out;
        export_boards(*store_, out, page);
        std::map<std::pair<std::string, std::string>, std::vector<nlohmann::json>> boards;
        std::istringstream lines(out.str());
        // A line that is not valid JSON makes parse throw, which fails the test.
        for (std::string line; std::getline(lines, line);) {
            const auto j = nlohmann::json::parse(line);
            // A board without periods has no "period" key in its line and is filed under an empty
            // one, the same pair that its board_key holds. Appending keeps the written order, so
            // an index in the vector can be compared with the rank.
            boards[{j["board"], j.value("period", "")}].push_back(j);
        }
        return boards;
    }

    std::string dir_, url_;
    std::unique_ptr<leaderboard_store> store_;
};

TEST_P(operator_tasks, reverify_keeps_other_versions_marks_what_fails_and_removes_nothing) {
    // Five players but six runs: a posts twice, so the counts of runs and of ranking entries below
    // differ by one.
    const std::string a = player(), b = player(), c = player(), d = player(), e = player();
    const board_key week{"weekly", "2027-W01"};
    const std::string first = post(a, 100, "test-replay score=100 a first", "test", 1);
    const std::string good = post(a, 500, "test-replay score=500 a", "test", 2, {{week, 500, 0}, {{"level-1", ""}, 200, 9000}});
    // A run an older, faulty build took; one of an older game version; one
    // from before versions were kept that is no replay at all; one whose
    // check cannot finish now.
    const std::string faulty = post(b, 400, "test-replay score=400 mismatch b", "test", 3, {{week, 400, 0}});
    const std::string older = post(c, 300, "test-replay version=old c", "0.9", 4);
    const std::string broken = post(d, 200, "no replay", "", 5);
    const std::string slow = post(e, 50, "test-replay score=50 slow", "test", 6);
    const recheck_verifier verifier;
    // The second pass must report the same as the first: a mark neither takes a run out of later
    // checks nor changes how it is counted.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first pass" : "again");
        std::ostringstream log;
        const reverify_report r = reverify_runs(*store_, verifier, {}, 3, log);
        // The six runs split as 2 + 1 + 2 + 1: first and good verify, older belongs to another
        // version, faulty and broken fail, and slow times out.
        EXPECT_EQ(r.runs, 6u);
        EXPECT_EQ(r.verified, 2u);
        EXPECT_EQ(r.other_version, 1u);
        EXPECT_EQ(r.failed, 2u);
        EXPECT_EQ(r.not_checked, 1u);
        const std::string text = log.str();
        EXPECT_NE(text.find("run " + faulty + " (player " + b + ", version test): no longer verifies, marked"),
                  std::string::npos) << text;
        // The empty version this run was stored with is printed as "unknown".
        EXPECT_NE(text.find("run " + broken + " (player " + d + ", version unknown): no longer verifies"),
                  std::string::npos) << text;
        EXPECT_NE(text.find("run " + older + " (player " + c + ", version 0.9): of another version of the game, kept"),
                  std::string::npos) << text;
        EXPECT_NE(text.find("run " + slow + " (player " + e + ", version test): not checked"), std::string::npos) << text;
        // Runs that verify get no line of their own and show only in the totals, so their ids must
        // not occur in the log.
        EXPECT_EQ(text.find(good), std::string::npos) << text;
        EXPECT_EQ(text.find(first), std::string::npos) << text;
        EXPECT_NE(text.find("6 runs: 2 verified, 1 of another version (kept), 2 no longer verify (marked), 1 not checked"),
                  std::string::npos) << text;
    }
    // Two passes still leave one mark per failed run. A run of another version and a check that
    // timed out are not failures and stay unmarked.
    const auto marks = store_->recheck_failures();
    EXPECT_EQ(marks.size(), 2u);
    EXPECT_TRUE(marks.count(faulty) && marks.count(broken));
    // Every entry and run is still there, the older one with its version.
    const auto board = store_->top(10);
    ASSERT_EQ(board.size(), 5u);
    std::map<std::string, board_entry> by_player;
    for (const auto& x : board) by_player[x.player_id] = x;
    // A version comes back as an optional: "0.9" as it was stored, and the empty string as no
    // value at all.
    EXPECT_EQ(by_player[c].version, std::optional<std::string>("0.9"));
    EXPECT_EQ(by_player[d].version, std::nullopt);
    // The marked run still holds b's place on the ranking, and the weekly board below still has
    // both its entries.
    EXPECT_EQ(by_player[b].run_id, faulty);
    EXPECT_EQ(store_->top(week, 10).size(), 2u);
    // The replays are looked up by run id because the ranking has one entry per player and cannot
    // show both of a's runs.
    for (const std::string& run : {first, good, faulty, older, broken, slow}) EXPECT_TRUE(store_->run_replay(run)) << run;
}

TEST_P(operator_tasks, export_writes_every_board_and_period_best_first_across_pages) {
    std::vector<std::string> ids;
    const board_key w1{"weekly", "2027-W01"}, w2{"weekly", "2027-W02"}, day{"daily", "2027-01-04"},
        level{"level-1", ""};
    for (int i = 0; i < 23; ++i) {
        ids.push_back(player());
        // Few scores and times, so that pages end among ties.
        const std::int64_t score = 100 * (i % 4), at = i % 3;
        // Odd numbers go to w1 and even ones to w2, so 0 to 22 gives 11 and 12 entries. All 23 are
        // on the daily board, and the multiples of three, 0 to 21, put 8 on the level board.
        std::vector<board_score> boards{{i % 2 ? w1 : w2, score, 0}, {day, score + 1, 0}};
        if (i % 3 == 0) boards.push_back({level, score / 2, 1000 + i});
        // The run number keeps the texts apart where scores repeat, since equal texts would give
        // equal run ids. Player 5 alone is stored without a version.
        post(ids.back(), score, "test-replay score=" + std::to_string(score) + " run " + std::to_string(i),
             i == 5 ? "" : "test", at, boards);
    }
    // The marked run leads the ranking and is also on a weekly and the daily board. The check by
    // run id below expects the mark in each of those lines and in no others.
    const std::string marked = store_->top(1)[0].run_id;
    store_->record_recheck(marked, "failed", "score differs", 7);
    std::size_t lines = 0;
    // Pages of 4 cut the 23 ranking rows into six pages, while 1000 takes any of these boards in
    // one. Both must give the same rows, so none may be lost or repeated where a page ends among
    // ties.
    for (const int page : {4, 1000}) {
        SCOPED_TRACE("pages of " + std::to_string(page));
        const auto boards = exported(page);
        const std::vector<std::pair<board_key, std::size_t>> expected{
            {leaderboard_store::ranking(), 23}, {w1, 11}, {w2, 12}, {day, 23}, {level, 8}};
        ASSERT_EQ(boards.size(), expected.size());
        lines = 0;
        for (const auto& [key, count] : expected) {
            SCOPED_TRACE(key.board + " " + key.period);
            const auto& rows = boards.at({key.board, key.period});
            ASSERT_EQ(rows.size(), count);
            lines += rows.size();
            // The store's own order is the reference for the export. The limit of 100 is above the
            // largest board's 23 entries, so nothing is cut off.
            const auto top = store_->top(key, 100);
            ASSERT_EQ(top.size(), count);
            for (std::size_t r = 0; r < rows.size(); ++r) {
                // Ranks start at 0 and run on across pages instead of starting again with each
                // one.
                EXPECT_EQ(rows[r]["rank"], r);
                EXPECT_EQ(rows[r]["player_id"], top[r].player_id) << r;
                EXPECT_EQ(rows[r]["score"], top[r].score);
                EXPECT_EQ(rows[r]["run_id"], top[r].run_id);
                EXPECT_EQ(rows[r].contains("period"), key.board == "weekly" || key.board == "daily");
                EXPECT_EQ(rows[r].contains("time_ms"), key.board == "level-1");
                EXPECT_EQ(rows[r]["version"].is_null(), rows[r]["player_id"] == ids[5]);
                EXPECT_EQ(rows[r].contains("recheck"), rows[r]["run_id"] == marked);
            }
        }
    }
    // 23 + 11 + 12 + 23 + 8 = 77. The count is reset for each page size, so this is the total of
    // the last export alone.
    EXPECT_EQ(lines, 77u);
    EXPECT_EQ(store_->boards_held().front().board, "ranking");
}

// The shipped program's commands: its checker takes none of the tests'
// made-up replays, so every stored run no longer verifies.
TEST_P(operator_tasks, the_commands_exit_with_what_they_found) {
    const std::string a = player(), b = player();
    post(a, 30, "test-replay score=30 a", "test", 1, {{{"daily", "2027-01-04"}, 30, 0}});
    post(b, 20, "test-replay score=20 b", "test", 2);
    // The commands below open the same database from their own process, so this one lets go of it
    // first.
    store_.reset();
    const std::string where = url_.empty() ? "--data-dir '" + dir_ + "'" : "--database '" + url_ + "'";
    const std::string out = test::temp_dir("operator-out");
    // Runs the program through the shell and returns its exit code, or -1 if the shell did not
    // exit normally, which matches no expected code. Each call overwrites out and err, so they
    // must be read before the next one.
    const auto run = [&](const std::string& args) {
        const int status = std::system((std::string(PP_SERVER_EXE) + " " + args + " " + where + " >'" + out +
                                        "/out' 2>'" + out + "/err'").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const auto read = [&](const char* name) {
        std::ifstream in(out + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(run("--export"), 0) << read("err");
    const std::string exported = read("out");
    // Three lines for two runs: both are on the ranking, and a's is on the daily board too. The
    // ranking is written first, and a's 30 beats b's 20, so a has the first line.
    EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 3) << exported;
    EXPECT_TRUE(exported.starts_with("{\"board\":\"ranking\",\"player_id\":\"" + a + "\"")) << exported;
    // Exit code 3 reports that stored runs no longer verify, apart from the 0 of a good export and
    // the 2 of refused options below. The summary goes to the error stream.
    EXPECT_EQ(run("--reverify --verify-workers 2"), 3);
    EXPECT_NE(read("err").find("2 runs: 0 verified, 0 of another version (kept), 2 no longer verify (marked)"),
              std::string::npos) << read("err");
    // Nothing removed: the same lines, each now with its mark.
    EXPECT_EQ(run("--export"), 0);
    const std::string marked = read("out");
    EXPECT_EQ(std::count(marked.begin(), marked.end(), '\n'), 3) << marked;
    std::istringstream lines(marked);
    for (std::string line; std::getline(lines, line);) EXPECT_NE(line.find("\"recheck\":"), std::string::npos) << line;
    EXPECT_EQ(run("--export --reverify"), 2);
    std::filesystem::remove_all(out);
}

// The same string picks the backend in SetUp and, through the generator, names the test. Anything
// but "sqlite" is taken as PostgreSQL there.
INSTANTIATE_TEST_SUITE_P(backends, operator_tasks, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace srv
