// The shipped checker against real replays recorded by the game: a run
// verifies with its score; an edited, foreign or damaged one does not; and
// the shipped server, checking in its child processes, puts it on the board.
#include "game/game.hpp"
#include "game/level/levels.hpp"
#include "platform/input_events.hpp"
#include "platform/replay/replay.hpp"
#include "server/game_replay_verifier.hpp"
#include "server/replay_digest.hpp"
#include "test_databases.hpp"
#include "test_http_client.hpp"
#include "test_server_process.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>
#include <sstream>

namespace srv {
namespace {

// A run the autopilot plays from the menu, recorded by the game itself.
std::string autopilot_run(const std::string& bot_arguments) {
    // Starts the game as a separate process, waits for it to end and returns the bytes of the file
    // it wrote. If the game fails, no file opens and the result is empty, which is why callers
    // first assert that a run is not empty.
    const std::string dir = test::temp_dir("replay");
    const std::string file = dir + "/run.ppr";
    // The paths are in single quotes for the shell, while the bot's arguments are left bare so
    // that they split into separate words.
    const std::string command = std::string("'") + PP_EXE + "' --headless --scene menu --bot " + bot_arguments +
                                " --record '" + file + "' --log /dev/null";
    // An ASSERT would not compile here, as it needs a function that returns void; the failure is
    // noted and the function carries on.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::filesystem::remove_all(dir);
    return s.str();
}

// A short level run.
const std::string& recorded_run() {
    // Recorded at the first call and kept for the rest of the process, so the tests share the same
    // bytes and the game is not played again for each of them. Edits have to work on a copy.
    static const std::string bytes = autopilot_run("--seconds 25");
    return bytes;
}

// A whole campaign, every level won.
const std::string& recorded_campaign() {
    static const std::string bytes = autopilot_run("");
    return bytes;
}

// Decodes a run, lets the caller change it and encodes it again. The result is a well-formed file,
// so a refusal comes from what was changed and not from damage to the bytes.
std::string reencoded(const std::string& bytes, const std::function<void(eng::replay&)>& edit) {
    auto read = eng::decode_replay({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_TRUE(read.ok) << read.error;
    edit(read.value);
    const auto out = eng::encode_replay(read.value);
    return {out.begin(), out.end()};
}

// Reads the score the file claims without checking that it decoded, so it is meant for a run known
// to be good.
std::int64_t claimed_score(const std::string& bytes) {
    return eng::decode_replay({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}).value.claim.score;
}

TEST(game_replay_verifier, a_recorded_run_verifies_with_its_score) {
    const std::string& run = recorded_run();
    ASSERT_FALSE(run.empty());
    const auto v = game_replay_verifier().verify(run, {});
    EXPECT_EQ(v.verdict, replay_verdict::verified) << v.detail;
    EXPECT_EQ(v.score, claimed_score(run));
    // Without this, a run that scored nothing would pass even if both sides simply reported zero.
    EXPECT_GT(v.score, 0);
}

// Checks the levels in the verdict against the level table, the total score and the length of the
// recording.
TEST(game_replay_verifier, a_campaign_reports_each_level_it_won_with_its_points_and_time) {
    const std::string& run = recorded_campaign();
    ASSERT_FALSE(run.empty());
    const auto v = game_replay_verifier().verify(run, {});
    ASSERT_EQ(v.verdict, replay_verdict::verified) << v.detail;
    EXPECT_EQ(v.version, game_version());
    int levels = 0;
    while (level_of(levels + 1)) ++levels;
    // Each level has to appear once and in order, so entry i must be level i + 1.
    ASSERT_EQ(v.levels.size(), static_cast<std::size_t>(levels));
    std::int64_t points = 0, ms = 0;
    for (std::size_t i = 0; i < v.levels.size(); ++i) {
        EXPECT_EQ(v.levels[i].level, static_cast<int>(i) + 1);
        EXPECT_GT(v.levels[i].score, 0) << i;
        // A level lasts at least its waves and its boss: more than half a minute.
        EXPECT_GT(v.levels[i].time_ms, 30'000) << i;
        points += v.levels[i].score;
        ms += v.levels[i].time_ms;
    }
    // Every point of the run was gained in one level or another.
    EXPECT_EQ(points, v.score);
    const auto frames = eng::decode_replay({reinterpret_cast<const std::uint8_t*>(run.data()), run.size()}).value.ticks;
    // The game ticks 60 times a second, so 1,500 ticks are 25,000 ms; multiplying before dividing
    // keeps the fraction from being lost early. The sum must stay strictly below the whole run
    // because the recording starts in the menu, outside any level.
    EXPECT_LT(ms, static_cast<std::int64_t>(frames) * 1000 / 60);
    // A run that ends in the middle of level 1 won no level.
    EXPECT_TRUE(game_replay_verifier().verify(recorded_run(), {}).levels.empty());
}

TEST(game_replay_verifier, a_check_in_a_thread_keeps_to_its_caps_and_its_stop) {
    const std::string& run = recorded_run();
    // `stopped` is set before the check begins and `go` is never set, so only the first case can
    // end by being cancelled.
    const std::atomic<bool> go{false}, stopped{true};
    // Each case tightens one limit and leaves the others at their defaults, so the verdict can be
    // put down to that limit. CPU time and heap both give over_limit, while wall-clock time has a
    // verdict of its own, timed_out. The last case shows that the same call verifies the run when
    // nothing stops it.
    const struct {
        const char* what;
        replay_limits limits;
        const std::atomic<bool>& stop;
        replay_verdict verdict;
    } cases[] = {
        {"a stop", {}, stopped, replay_verdict::cancelled},
        {"CPU time", {.max_cpu_seconds = 0.001}, go, replay_verdict::over_limit},
        {"wall-clock time", {.max_wall_seconds = 0.001}, go, replay_verdict::timed_out},
        {"heap", {.max_memory_bytes = 64 * 1024}, go, replay_verdict::over_limit},
        {"none reached", {}, go, replay_verdict::verified},
    };
    for (const auto& c : cases) {
        const verification v = game_replay_verifier().verify_until(run, c.limits, c.stop);
        EXPECT_EQ(v.verdict, c.verdict) << c.what << ": " << v.detail;
    }
}

// Good and edited runs alternate, so checks that shared any state would show it as a verdict in
// the wrong slot.
TEST(game_replay_verifier, checks_on_several_threads_at_once_each_verify) {
    const std::string& run = recorded_run();
    const std::string edited = reencoded(run, [](eng::replay& r) { r.claim.score += 10; });
    // Sized before the threads start and never resized, so each thread writes to its own element
    // without a lock.
    std::vector<verification> got(6);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] { got[i] = game_replay_verifier().verify(i % 2 ? edited : run, {}); });
    // All the threads are joined before any result is read.
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].verdict, i % 2 ? replay_verdict::mismatch : replay_verdict::verified) << i << got[i].detail;
}

TEST(game_replay_verifier, edited_foreign_damaged_and_overlong_runs_do_not_verify) {
    const std::string& run = recorded_run();
    ASSERT_FALSE(run.empty());
    struct row {
        const char* what;
        std::string bytes;
        replay_verdict expected;
        // The default is the empty string, which is found in every detail, so a row without a text
        // checks the verdict alone.
        const char* says = "";  // in the verdict's detail
    };
    // The edits through reencoded leave the file sound and so must be caught by what it says: a
    // false claim is a mismatch, another version is foreign. The rows that touch the raw bytes
    // must be malformed, except the one for the format number.
    const std::vector<row> rows{
        {"a higher claimed score", reencoded(run, [](eng::replay& r) { r.claim.score += 1000; }), replay_verdict::mismatch,
         "the score differs ("},
        {"another end state claimed", reencoded(run, [](eng::replay& r) { r.claim.state_hash ^= 1; }),
         replay_verdict::mismatch, "the state at the end differs (hash "},
        {"another game version", reencoded(run, [](eng::replay& r) { r.game_version = "parsec-patrol 0.1"; }),
         replay_verdict::foreign_version},
        {"an older replay format", [&] {
             std::string b = run;
             // The format number is at this index, as the expected "format 2" shows. An old format
             // has to be reported as foreign and not as damage.
             b[4] = 2;
             return b;
         }(), replay_verdict::foreign_version, "format 2"},
        {"cut short", run.substr(0, run.size() / 2), replay_verdict::malformed},
        {"one byte flipped", [&] {
             std::string b = run;
             // An exclusive or with a value other than zero always changes the byte, whatever it
             // held.
             b[b.size() / 3] ^= 0x10;
             return b;
         }(), replay_verdict::malformed},
        {"not a replay", "hello", replay_verdict::malformed},
    };
    for (const auto& r : rows) {
        const verification v = game_replay_verifier().verify(r.bytes, {});
        EXPECT_EQ(v.verdict, r.expected) << r.what;
        EXPECT_NE(v.detail.find(r.says), std::string::npos) << r.what << ": " << v.detail;
    }
    // A run longer than the server allows: a second of play for a 25-second run.
    EXPECT_EQ(game_replay_verifier().verify(run, {.max_simulated_seconds = 1, .max_cpu_seconds = 30}).verdict,
              replay_verdict::over_limit);
}

std::string digest_of(const std::string& bytes) { return run_digest(bytes, eng::replay_limits{}); }

// The first touch move that lands on the grid, for edits that keep it there.
eng::replay_event& some_move(eng::replay& r) {
    // Frames up to 60, the first second, are passed over. The reference points into r.events, so
    // it is good only until events are added or removed.
    for (eng::replay_event& e : r.events)
        if (e.event.type == eng::input_event::kind::touch_move && e.frame > 60) return e;
    ADD_FAILURE() << "no move in the run";
    // Gives the caller something to refer to after the failure is noted; it needs a run with at
    // least one event.
    return r.events.front();
}

// Two runs that play the same are the same run: what play never reads
// leaves the digest as it is (or the run is refused), and every change to
// what it reads gives another digest.
TEST(run_digest, covers_exactly_what_play_reads) {
    const std::string& run = recorded_run();
    ASSERT_FALSE(run.empty());
    const std::string digest = digest_of(run);
    EXPECT_EQ(digest.size(), 64u);
    // Decoding and encoding alone must not move the digest, or a difference found in the tables
    // below could not be put down to the edit.
    EXPECT_EQ(digest_of(reencoded(run, [](eng::replay&) {})), digest);
    struct row {
        const char* what;
        // A plain function pointer is enough, as none of the edits captures anything.
        void (*edit)(eng::replay&);
    };
    const row no_ops[] = {
        {"fx_state flipped", [](eng::replay& r) { r.start.fx_state ^= 0x5a5a; }},
        {"fx_inc flipped", [](eng::replay& r) { r.start.fx_inc ^= 2; }},
        {"bit 0 of random_inc flipped", [](eng::replay& r) { r.start.random_inc ^= 1; }},
        {"the unscaled clock moved", [](eng::replay& r) { r.start.unscaled_time += 3; }},
        {"a tick after the end", [](eng::replay& r) { ++r.ticks; }},
        {"input after the end",
         [](eng::replay& r) {
             // Frames count from 0, so one numbered claim.frames is the first after the end of
             // play. The tick is added so that the recording is long enough to hold the event.
             ++r.ticks;
             r.events.push_back({r.claim.frames, eng::events::key_down(eng::key::space)});
         }},
        {"a setting changed",
         [](eng::replay& r) { r.settings.push_back({"visual_retro", eng::settings_store::kind::integer, 1, 0, {}}); }},
        {"the on flag of a touch set", [](eng::replay& r) { some_move(r).event.on = true; }},
    };
    for (const row& r : no_ops) {
        const std::string edited = reencoded(run, r.edit);
        // An edit that changed nothing would pass the check below without testing anything.
        ASSERT_NE(edited, run) << r.what;
        const verification v = game_replay_verifier().verify(edited, {});
        const bool refused = v.verdict != replay_verdict::verified;
        // Either outcome keeps one run from counting as two: it is turned away, or it has the same
        // digest as the original. What must not happen is a run that verifies under a new digest.
        EXPECT_TRUE(refused || digest_of(edited) == digest) << r.what << ": " << v.detail;
    }
    // Each edit is the smallest of its kind, to show that nothing is rounded away. Bit 1 of
    // random_inc counts here, while bit 0 is among the edits above that must make no difference.
    // The digest is taken without verifying, so it does not matter that most of these runs no
    // longer lead to the end they claim.
    const row changes[] = {
        {"another seed", [](eng::replay& r) { r.start.random_state ^= 1; }},
        {"another increment", [](eng::replay& r) { r.start.random_inc ^= 2; }},
        {"the game clock moved", [](eng::replay& r) { r.start.game_time += 1.0 / 64; }},
        {"a move shifted by a sixteenth of a pixel", [](eng::replay& r) { some_move(r).event.position.x += 1.0f / 16; }},
        {"a move a frame later", [](eng::replay& r) { ++some_move(r).frame; }},
        {"a move left out",
         [](eng::replay& r) { r.events.erase(r.events.begin() + (&some_move(r) - r.events.data())); }},
        {"the last tick left out", [](eng::replay& r) { r.claim.frames = --r.ticks; }},
        {"another score claimed", [](eng::replay& r) { r.claim.score += 10; }},
        {"another end state claimed", [](eng::replay& r) { r.claim.state_hash ^= 1; }},
    };
    for (const row& r : changes) EXPECT_NE(digest_of(reencoded(run, r.edit)), digest) << r.what;
    // What is no replay at all is told apart by its bytes.
    EXPECT_NE(digest_of("hello"), digest_of("hello!"));
    // Even one missing byte at the end has to give a digest other than that of the whole run.
    EXPECT_NE(digest_of(run.substr(0, run.size() - 1)), digest);
}

// A share that does not fit is refused at once with an empty optional. With 60 of 100 taken, 41 is
// one too many and 40 fits exactly, after which not even 1 is left.
TEST(decode_budget, shares_are_taken_while_there_is_room_and_given_back) {
    decode_budget budget(100);
    std::optional<decode_budget::lease> a = budget.take(60);
    ASSERT_TRUE(a);
    EXPECT_FALSE(budget.take(41));
    {
        // The lease has to be held under a name: a share lasts as long as its lease, and the end
        // of this block gives the 40 back.
        const auto b = budget.take(40);
        EXPECT_TRUE(b);
        EXPECT_FALSE(budget.take(1));
    }
    a.reset();
    // The whole budget fits again only if both the 60 and the 40 have come back.
    EXPECT_TRUE(budget.take(100));
}

TEST(shipped_server, checks_a_real_replay_in_its_children_and_ranks_it) {
    const std::string dir = test::temp_dir("shipped");
    // Port 0 lets the system choose a free port, so tests running side by side do not collide; the
    // chosen one is read back from server.port().
    test::server_process server({"--data-dir", dir, "--port", "0", "--verify-workers", "2"}, PP_SERVER_EXE);
    ASSERT_NE(server.port(), 0);
    test::http_client c(server.port());
    const auto [id, token] = c.sign_in();
    const auto posted = c.post_replay(token, recorded_run());
    ASSERT_EQ(posted.status, 200) << posted.body;
    EXPECT_EQ(posted.json()["score"], claimed_score(recorded_run()));
    EXPECT_EQ(posted.json()["rank"], 0);
    const auto edited = c.post_replay(token, reencoded(recorded_run(), [](eng::replay& r) { r.claim.score *= 2; }));
    EXPECT_EQ(edited.status, 422) << edited.body;
    // The refused upload must leave the player's stored replay as it was, byte for byte.
    EXPECT_EQ(c.send("GET", "/v1/replays/" + id).body, recorded_run());
    // Someone else's run from the board, with a setting changed, is still that run.
    const auto [thief_id, thief_token] = c.sign_in();
    const auto stolen = c.post_replay(thief_token, reencoded(recorded_run(), [](eng::replay& r) {
        r.settings.push_back({"visual_retro", eng::settings_store::kind::integer, 1, 0, {}});
    }));
    // The bytes differ from the first post but the digest does not, since a setting is nothing
    // that play reads. The server answers 409 for a conflict, and the second player gets no entry
    // on the board.
    EXPECT_EQ(stolen.status, 409) << stolen.body;
    EXPECT_EQ(c.send("GET", "/v1/leaderboards/ranking/me", {}, thief_token).status, 404);
    // The server is told to stop before the directory it writes to is removed.
    server.kill(SIGTERM);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace srv

namespace srv {
namespace {

// The shipped server, checking in its children, puts a campaign on every
// level board with what its check measured of each level.
void campaign_fills_the_level_boards(const std::vector<std::string>& database) {
    // The same check is first made in this process, and its result is what the server's boards are
    // compared with. The database arguments come from the caller, so one body serves both
    // back-ends.
    const auto expected = game_replay_verifier().verify(recorded_campaign(), {});
    ASSERT_EQ(expected.verdict, replay_verdict::verified) << expected.detail;
    std::vector<std::string> args = database;
    args.insert(args.end(), {"--port", "0", "--verify-workers", "2"});
    test::server_process server(args, PP_SERVER_EXE);
    ASSERT_NE(server.port(), 0);
    test::http_client c(server.port());
    const auto [id, token] = c.sign_in();
    const auto posted = c.post_replay(token, recorded_campaign());
    ASSERT_EQ(posted.status, 200) << posted.body;
    const auto ranking = c.send("GET", "/v1/leaderboards/ranking/me", {}, token).json();
    // There is one run behind all the boards, so its id on "ranking" has to turn up again on each
    // level board.
    const std::string run_id = ranking["run_id"];
    EXPECT_EQ(ranking["version"], game_version());
    for (const level_result& l : expected.levels) {
        const std::string board = "/v1/leaderboards/level-" + std::to_string(l.level);
        const auto top = c.send("GET", board + "/top").json();
        ASSERT_EQ(top["entries"].size(), 1u) << board;
        const auto& e = top["entries"][0];
        EXPECT_EQ(e["player_id"], id);
        EXPECT_EQ(e["score"], l.score) << board;
        EXPECT_EQ(e["time_ms"], l.time_ms) << board;
        EXPECT_EQ(e["run_id"], run_id) << board;
        // With a single player, the entry in the list and the player's own entry must be the same
        // JSON, rank and time included.
        EXPECT_EQ(c.send("GET", board + "/me", {}, token).json(), e) << board;
    }
    EXPECT_EQ(c.send("GET", "/v1/leaderboards/weekly/me", {}, token).json()["score"], expected.score);
    EXPECT_EQ(c.send("GET", "/v1/runs/" + run_id).body, recorded_campaign());
}

TEST(shipped_server, a_posted_campaign_fills_the_level_boards_with_what_its_check_measured) {
    const std::string dir = test::temp_dir("levels");
    // The server lives inside the helper and is gone when it returns, so the directory is removed
    // after it. A failed assertion in there ends only the helper, and the removal still takes
    // place.
    campaign_fills_the_level_boards({"--data-dir", dir});
    std::filesystem::remove_all(dir);
}

TEST(shipped_server_postgresql, a_posted_campaign_fills_the_level_boards_with_what_its_check_measured) {
    const auto url = test::fresh_postgres_database();
    if (!url) GTEST_SKIP() << "PostgreSQL runs under scripts/with_postgres.sh (ctest: server_postgresql)";
    // The data goes to a newly made database instead of a directory, so there is nothing to remove
    // afterwards.
    campaign_fills_the_level_boards({"--database", *url});
}

} // namespace
} // namespace srv
