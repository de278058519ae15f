// The boards beside "ranking": the weekly and daily ones turn at their UTC
// instant by the clock alone and keep their past periods; the level boards
// keep each player's best run of each level; ranks on every board count
// only that board's period.
#include "game/level/levels.hpp"
#include "server/board_periods.hpp"
#include "test_server_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <map>

namespace srv {
namespace {

// Microseconds since the epoch of a UTC time, by the C library's own reckoning.
std::int64_t utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    // The fields count the C way: tm_year from 1900 and tm_mon from 0, so January 2027 goes in as
    // 127 and 0. timegm reads them as UTC whatever time zone the machine is set to.
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // The cast comes before the multiplication so that the product is reckoned in 64 bits. With ms
    // = 999 the result lies 1,000 microseconds before the next second, not one; the sweep over
    // four years below covers the very last microsecond.
    return static_cast<std::int64_t>(timegm(&t)) * 1'000'000 + ms * 1000;
}

// Each row gives one instant and the names of the week and the day it falls in. The rows sit on
// both sides of the places where a calendar goes wrong: midnight, Monday, New Year, leap days and
// the epoch.
TEST(board_periods, each_period_turns_at_its_utc_instant) {
    struct row {
        const char* when;
        std::int64_t at;
        const char* week;
        const char* day;
    };
    // Weeks follow ISO 8601: they start on Monday and belong to the year that holds their
    // Thursday. So 1 January 2027, a Friday, is still 2026-W53, while Monday 30 December 2019 is
    // already 2020-W01, because its Thursday is 2 January 2020. The row at -1 needs division that
    // rounds down: C++ division rounds towards zero, so -1 over a day's microseconds gives day 0,
    // the wrong side of midnight.
    const row rows[] = {
        {"the last millisecond of a Sunday", utc(2027, 1, 3, 23, 59, 59, 999), "2026-W53", "2027-01-03"},
        {"the Monday after, at midnight", utc(2027, 1, 4), "2027-W01", "2027-01-04"},
        {"New Year's Eve in a 53-week year", utc(2026, 12, 31, 12), "2026-W53", "2026-12-31"},
        {"New Year's Day, still that week", utc(2027, 1, 1), "2026-W53", "2027-01-01"},
        {"a Monday in December opening the next year's week 1", utc(2019, 12, 30), "2020-W01", "2019-12-30"},
        {"the Sunday before it", utc(2019, 12, 29, 23, 59, 59, 999), "2019-W52", "2019-12-29"},
        {"a leap day", utc(2024, 2, 29), "2024-W09", "2024-02-29"},
        {"the last millisecond of a leap day", utc(2024, 2, 29, 23, 59, 59, 999), "2024-W09", "2024-02-29"},
        {"the day after a leap day", utc(2024, 3, 1), "2024-W09", "2024-03-01"},
        {"a leap day of a century divisible by 400", utc(2000, 2, 29, 6), "2000-W09", "2000-02-29"},
        {"the last day of a 52-week year", utc(2028, 12, 31), "2028-W52", "2028-12-31"},
        {"the epoch", utc(1970, 1, 1), "1970-W01", "1970-01-01"},
        {"a microsecond before the epoch", -1, "1970-W01", "1969-12-31"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(period_at(board_clock::weekly, r.at), r.week) << r.when;
        EXPECT_EQ(period_at(board_clock::daily, r.at), r.day) << r.when;
        // A board without a clock has one endless period, whose name is the empty string.
        EXPECT_EQ(period_at(board_clock::none, r.at), "") << r.when;
        // Every period the clock gives reads back as itself.
        EXPECT_EQ(parse_period(board_clock::weekly, r.week), r.week) << r.when;
        // The parser answers with an optional, and an empty one equals no text, so this fails both
        // on a refusal and on a changed spelling.
        EXPECT_EQ(parse_period(board_clock::daily, r.day), r.day) << r.when;
    }
    // Every day of four years (a leap year among them): the day after the
    // last moment of a day is the next day, and weeks turn only on Mondays.
    for (std::int64_t at = utc(2026, 1, 1); at < utc(2030, 1, 1); at += 86'400'000'000) {
        // Each step is exactly 86,400 seconds, since UTC has no summer time, so `at` stays on
        // midnight throughout and this division leaves no remainder. The weekday comes from the C
        // library as a second opinion on the code under test.
        const std::time_t seconds = static_cast<std::time_t>(at / 1'000'000);
        std::tm t{};
        gmtime_r(&seconds, &t);
        const bool monday = t.tm_wday == 1;
        EXPECT_NE(period_at(board_clock::daily, at - 1), period_at(board_clock::daily, at));
        // Comparing the two truths catches a missed turn on a Monday as well as an extra one on
        // another day. The extra one threatens at New Year: from 31 December 2026 to 1 January
        // 2027 the year changes but the week's name must not.
        EXPECT_EQ(period_at(board_clock::weekly, at - 1) != period_at(board_clock::weekly, at), monday)
            << period_at(board_clock::daily, at);
    }
}

// A period arrives as text in a request, so the parser has to refuse dates that do not exist as
// well as other spellings of dates that do.
TEST(board_periods, only_real_periods_in_their_one_spelling_are_read) {
    struct row {
        board_clock clock;
        const char* text;
        bool real;
    };
    // 2026 begins on a Thursday and so has a week 53; 2027 begins on a Friday and stops at 52.
    // 2000 is a leap year and 1900 is not, as a century must divide by 400. "+027-01-04" has the
    // right length and its dashes in the right places, so only a check that each place holds a
    // digit turns it away. Text for one clock is refused by the other, and a board without a clock
    // reads no period at all.
    const row rows[] = {
        {board_clock::weekly, "2027-W01", true},   {board_clock::weekly, "2026-W53", true},
        {board_clock::weekly, "2027-W52", true},   {board_clock::weekly, "2027-W53", false},
        {board_clock::weekly, "2027-W00", false},  {board_clock::weekly, "2027-W1", false},
        {board_clock::weekly, "2027-w01", false},  {board_clock::weekly, "2027W01", false},
        {board_clock::weekly, "2027-W01 ", false}, {board_clock::weekly, "2027-01-04", false},
        {board_clock::weekly, "", false},          {board_clock::daily, "2027-01-04", true},
        {board_clock::daily, "2028-02-29", true},  {board_clock::daily, "2000-02-29", true},
        {board_clock::daily, "2027-02-29", false}, {board_clock::daily, "1900-02-29", false},
        {board_clock::daily, "2027-04-31", false}, {board_clock::daily, "2027-13-01", false},
        {board_clock::daily, "2027-00-10", false}, {board_clock::daily, "2027-1-04", false},
        {board_clock::daily, "2027-01-4", false},  {board_clock::daily, "+027-01-04", false},
        {board_clock::daily, "2027-W01", false},   {board_clock::none, "2027-01-04", false},
    };
    for (const row& r : rows) EXPECT_EQ(parse_period(r.clock, r.text).has_value(), r.real) << r.text;
}

TEST(board_catalogue, has_a_board_for_each_row_of_the_level_table) {
    const board_catalogue boards;
    // Levels are numbered from 1 without gaps, so the loop stops at the first number that has no
    // row, and `levels` ends as the number of the last level.
    int levels = 0;
    while (level_of(levels + 1)) ++levels;
    // With an empty table the loop over the levels would check nothing and still pass.
    ASSERT_GT(levels, 0);
    // The three beside the level boards are "ranking", "weekly" and "daily", each looked up by
    // name below.
    EXPECT_EQ(boards.all().size(), static_cast<std::size_t>(3 + levels));
    for (int level = 1; level <= levels; ++level) {
        const board_def* b = boards.find("level-" + std::to_string(level));
        ASSERT_NE(b, nullptr) << level;
        EXPECT_EQ(b->level, level);
        // The addresses are compared, not the contents: both lookups must lead to the same
        // definition.
        EXPECT_EQ(boards.level_board(level), b);
    }
    EXPECT_EQ(boards.find("level-" + std::to_string(levels + 1)), nullptr);
    // A catalogue can also be built for a given number of levels. The temporary lives until the
    // end of the whole expression, long enough for the pointer from find to be read.
    EXPECT_EQ(board_catalogue(9).find("level-9")->level, 9);
    EXPECT_EQ(boards.find("weekly")->clock, board_clock::weekly);
    EXPECT_EQ(boards.find("daily")->clock, board_clock::daily);
    EXPECT_EQ(boards.find("ranking")->clock, board_clock::none);
}

// A whole server on each back-end whose clock the test sets.
class boards_api : public ::testing::TestWithParam<std::string> {
protected:
    // Runs anew before each test, so every test starts with its own server and client. The skip
    // returns from here with server_ and client_ still null; that does no harm, because GoogleTest
    // does not run the body of a test skipped in its set-up.
    void SetUp() override {
        auto options = test::loopback_options("");
        if (GetParam() == "postgresql") {
            const auto url = test::fresh_postgres_database();
            if (!url) GTEST_SKIP() << "PostgreSQL runs under scripts/with_postgres.sh (ctest: server_postgresql)";
            options.database_url = *url;
        }
        // The server asks this function for the time, so a store to now_ moves every board at once
        // without waiting. It captures `this`, so the fixture's now_ must outlive the server.
        options.clock = [this] { return now_.load(); };
        server_ = std::make_unique<test::running_server>(options);
        client_ = std::make_unique<test::http_client>(server_->port());
    }

    // Signs in a new player, names them and returns the token, which the tests use as the player's
    // handle; ids_ leads from it to the id that board entries show. The name goes into the JSON as
    // it is, so it must hold no quote or backslash.
    std::string player(const std::string& name) {
        const auto [id, token] = client_->sign_in();
        EXPECT_EQ(client_->send("PUT", "/v1/players/me/name", R"({"name":")" + name + R"("})", token).status, 200);
        ids_[token] = id;
        return token;
    }
    // The assertion leaves only this helper: a refused post marks the test as failed, but the test
    // itself goes on to its next line.
    void post(const std::string& token, const std::string& replay) {
        const auto r = client_->post_replay(token, replay);
        ASSERT_EQ(r.status, 200) << replay << ": " << r.body;
    }
    // Fetches a target and checks its status. For any answer but 200 the body comes back as a JSON
    // string instead of being parsed, so a caller expecting an error should not look up keys in
    // the result.
    nlohmann::json get(const std::string& target, const std::string& token = {}, int status = 200) {
        const auto r = client_->send("GET", target, {}, token);
        EXPECT_EQ(r.status, status) << target << ": " << r.body;
        return r.status == 200 ? r.json() : nlohmann::json(r.body);
    }
    // The board's scores, best first.
    std::vector<std::int64_t> scores(const std::string& target) {
        std::vector<std::int64_t> out;
        // The answer is kept under a name because the loop walks inside it; ranging straight over
        // get(target)["entries"] would leave the loop with a destroyed temporary.
        const auto board = get(target);
        for (const auto& e : board["entries"]) out.push_back(e["score"]);
        return out;
    }

    // Atomic because the test writes it while the server may be reading it. Members are destroyed
    // in reverse order, so with this order the client goes first, then the server, and only then
    // the clock the server reads.
    std::atomic<std::int64_t> now_{utc(2027, 1, 3, 12)};
    std::unique_ptr<test::running_server> server_;
    std::unique_ptr<test::http_client> client_;
    std::map<std::string, std::string> ids_;
};

TEST_P(boards_api, weekly_and_daily_boards_turn_at_midnight_and_keep_the_past_periods) {
    const auto a = player("Ann"), b = player("Bo"), c = player("Cy");
    // The clock is set before each group of posts, since the time of the post decides which week
    // and day a run counts for.
    now_ = utc(2027, 1, 3, 23, 59, 59, 999);  // the week's last millisecond
    post(a, test::test_replay(900, "a-sunday"));
    post(b, test::test_replay(500, "b-sunday"));
    EXPECT_EQ(get("/v1/leaderboards/weekly/top")["period"], "2026-W53");
    now_ = utc(2027, 1, 4);  // Monday 00:00
    post(c, test::test_replay(300, "c-monday"));
    post(b, test::test_replay(100, "b-monday"));  // lower than Bo's best of all time, still this week's entry

    const auto week = get("/v1/leaderboards/weekly/top");
    EXPECT_EQ(week["board"], "weekly");
    EXPECT_EQ(week["period"], "2027-W01");
    EXPECT_EQ(scores("/v1/leaderboards/weekly/top"), (std::vector<std::int64_t>{300, 100}));
    EXPECT_EQ(scores("/v1/leaderboards/weekly/top?period=2026-W53"), (std::vector<std::int64_t>{900, 500}));
    EXPECT_EQ(scores("/v1/leaderboards/daily/top"), (std::vector<std::int64_t>{300, 100}));
    EXPECT_EQ(scores("/v1/leaderboards/daily/top?period=2027-01-03"), (std::vector<std::int64_t>{900, 500}));
    // A real period with no runs, here one still to come, is an empty board and not an error.
    EXPECT_EQ(scores("/v1/leaderboards/daily/top?period=2027-01-05"), (std::vector<std::int64_t>{}));
    // The board of all time keeps each player's best, so Bo stands here with Sunday's 500 and
    // Monday's 100 leaves no trace.
    EXPECT_EQ(scores("/v1/leaderboards/ranking/top"), (std::vector<std::int64_t>{900, 500, 300}));

    // Ranks count this period's entries only, none of the others above.
    EXPECT_EQ(get("/v1/leaderboards/weekly/me", b)["rank"], 1);
    // Ranks count from 0: this week Cy's 300 is ahead of Bo's 100, last week Ann's 900 was ahead
    // of his 500, so he has rank 1 in both. Counting over both weeks would put him lower. Cy did
    // not play last week, and asking for his place there gives 404.
    EXPECT_EQ(get("/v1/leaderboards/weekly/me", b)["score"], 100);
    EXPECT_EQ(get("/v1/leaderboards/weekly/me?period=2026-W53", b)["rank"], 1);
    EXPECT_EQ(get("/v1/leaderboards/weekly/me?period=2026-W53", b)["score"], 500);
    EXPECT_EQ(get("/v1/leaderboards/ranking/me", b)["rank"], 1);
    get("/v1/leaderboards/weekly/me?period=2026-W53", c, 404);
    // A radius of 5 reaches past both ends of a board with two entries, so the answer is cut to
    // what is there.
    const auto near = get("/v1/leaderboards/daily/around-me?radius=5", b)["entries"];
    ASSERT_EQ(near.size(), 2u);
    EXPECT_EQ(near[0]["player_id"], ids_[c]);
    EXPECT_EQ(near[0]["rank"], 0);
    EXPECT_EQ(near[1]["player_id"], ids_[b]);
    EXPECT_EQ(near[1]["rank"], 1);

    // A better run this week replaces the week's entry, with its run.
    now_ = utc(2027, 1, 10, 23, 59, 59, 999);
    // Sunday 10 January still belongs to 2027-W01, so 400 takes the place of Bo's 100 and passes
    // Cy's 300.
    post(b, test::test_replay(400, "b-sunday-2"));
    const auto best = get("/v1/leaderboards/weekly/top")["entries"];
    EXPECT_EQ(best[0]["player_id"], ids_[b]);
    EXPECT_EQ(best[0]["version"], "test");
    // The entry's run_id has to lead to the bytes of the new run, not to those of the run it
    // replaced.
    EXPECT_EQ(client_->send("GET", "/v1/runs/" + best[0]["run_id"].get<std::string>()).body,
              test::test_replay(400, "b-sunday-2"));

    const auto listed = get("/v1/boards")["boards"];
    // Whole objects are compared, so a "period" key on a board without a clock would fail here. At
    // this moment the daily board has moved on to 10 January while the weekly one is still in the
    // week that began on the 4th.
    EXPECT_EQ(listed[0], (nlohmann::json{{"id", "ranking"}}));
    EXPECT_EQ(listed[1], (nlohmann::json{{"id", "weekly"}, {"period", "2027-W01"}}));
    EXPECT_EQ(listed[2], (nlohmann::json{{"id", "daily"}, {"period", "2027-01-10"}}));
    EXPECT_EQ(listed[3], (nlohmann::json{{"id", "level-1"}}));
    EXPECT_EQ(listed.size(), board_catalogue().all().size());
}

TEST_P(boards_api, ranks_on_a_busy_period_match_a_plain_sort) {
    // Three periods of one board and the level boards interleaved, so any
    // count that strays off its own period shows in the ranks.
    std::vector<std::string> players;
    for (int i = 0; i < 12; ++i) players.push_back(player("P" + std::to_string(i)));
    const std::int64_t days[] = {utc(2027, 2, 1, 1), utc(2027, 2, 2, 1), utc(2027, 2, 3, 1)};
    // The days are the inner loop, so the clock jumps back two days between one player and the
    // next, and the runs of the three periods arrive mixed.
    for (int i = 0; i < 12; ++i)
        for (int d = 0; d < 3; ++d) {
            // Adding i microseconds gives each player an own instant within the day, which makes
            // the order of ties definite.
            now_ = days[d] + i;
            // Ties on purpose: equal scores rank by who came first.
            const std::int64_t score = ((i * 7 + d * 5) % 6) * 100 + (d == 1 ? 10000 : 0);
            // Six scores serve twelve players, so i and i + 6 tie each day: on the first day P1
            // has 7 % 6 and P7 has 49 % 6, both 1, so both score 100 and P1 ranks first. The
            // middle day adds 10,000, which would upset the ranks of the other days if it leaked
            // into them. The level score adds d, so it differs from the total on the last two
            // days.
            post(players[i], test::test_replay(score, "p" + std::to_string(i) + "d" + std::to_string(d)) +
                                 " level=1:" + std::to_string(score + d) + ":1000");
        }
    for (const char* period : {"2027-02-01", "2027-02-02", "2027-02-03"}) {
        const auto top = get(std::string("/v1/leaderboards/daily/top?limit=100&period=") + period)["entries"];
        ASSERT_EQ(top.size(), 12u) << period;
        for (std::size_t r = 0; r < top.size(); ++r) {
            EXPECT_EQ(top[r]["rank"], r);
            if (r > 0) {
                EXPECT_GE(top[r - 1]["score"], top[r]["score"]) << period;
            }
        }
        for (const auto& token : players) {
            const auto me = get(std::string("/v1/leaderboards/daily/me?period=") + period, token);
            const auto at = std::find_if(top.begin(), top.end(), [&](const auto& e) { return e["player_id"] == ids_[token]; });
            ASSERT_NE(at, top.end());
            // The player's own rank must match their place in the full list, ties included,
            // because the place is found by player and not by score.
            EXPECT_EQ(me["rank"], at - top.begin()) << period;
            const auto near = get(std::string("/v1/leaderboards/daily/around-me?radius=2&period=") + period, token);
            // Each neighbour is looked up in the full list by the rank it states and must equal
            // that entry in every field.
            for (const auto& e : near["entries"]) EXPECT_EQ(top[e["rank"].get<std::size_t>()], e) << period;
        }
    }
    // The level board kept each player's best level-1 run of the three.
    const auto level = get("/v1/leaderboards/level-1/top?limit=100")["entries"];
    ASSERT_EQ(level.size(), 12u);
    for (const auto& e : level) {
        // Only the middle day's runs reach 10,000, so this holds just when that day's run was
        // kept, though a later day's run was posted after it.
        EXPECT_GE(e["score"], 10000);
        EXPECT_EQ(e["time_ms"], 1000);
    }
}

TEST_P(boards_api, level_boards_keep_each_players_best_run_of_each_level) {
    const auto a = player("Ann"), b = player("Bo");
    // The added text gives, for each level won, its number, its points and its time in
    // milliseconds.
    post(a, test::test_replay(700, "a1") + " level=1:200:31000 level=2:500:52000");
    post(b, test::test_replay(250, "b1") + " level=1:250:45000");
    // A better total with a worse first level: level 1 keeps the old run.
    post(a, test::test_replay(900, "a2") + " level=1:150:20000 level=2:600:50000 level=3:150:70000");

    const auto one = get("/v1/leaderboards/level-1/top")["entries"];
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0]["player_id"], ids_[b]);
    EXPECT_EQ(one[0]["score"], 250);
    EXPECT_EQ(one[0]["time_ms"], 45000);
    EXPECT_EQ(one[1]["score"], 200);
    // Ann's second run finished level 1 faster, in 20,000 ms, but with 150 points against 200. The
    // score decides, and the time shown belongs to the run that was kept.
    EXPECT_EQ(one[1]["time_ms"], 31000);
    EXPECT_EQ(client_->send("GET", "/v1/runs/" + one[1]["run_id"].get<std::string>()).body,
              test::test_replay(700, "a1") + " level=1:200:31000 level=2:500:52000");
    // On level 2 the second run is the better one, so one player's entries on different level
    // boards can come from different runs.
    EXPECT_EQ(get("/v1/leaderboards/level-2/me", a)["score"], 600);
    EXPECT_EQ(get("/v1/leaderboards/level-2/me", a)["time_ms"], 50000);
    EXPECT_EQ(get("/v1/leaderboards/level-3/top")["entries"].size(), 1u);
    get("/v1/leaderboards/level-3/me", b, 404);
    EXPECT_EQ(get("/v1/leaderboards/level-1/around-me?radius=1", a)["entries"].size(), 2u);
    // Entries of the other boards carry no level time.
    EXPECT_FALSE(get("/v1/leaderboards/weekly/top")["entries"][0].contains("time_ms"));
    EXPECT_FALSE(get("/v1/leaderboards/ranking/me", a).contains("time_ms"));
}

TEST_P(boards_api, bad_boards_periods_and_runs_are_refused) {
    const auto a = player("Ann");
    post(a, test::test_replay(10, "a"));
    struct row {
        std::string target;
        int status;
        bool token;
    };
    // The token column matters for "me" and "around-me": without a sign-in they could answer 401
    // and hide the status the row is about. Unknown boards give 404, and names are matched by
    // case. A bad period gives 400, and so does an empty one, which is not taken as left out, or a
    // real one asked of a board without a clock.
    const row rows[] = {
        {"/v1/leaderboards/monthly/top", 404, false},
        {"/v1/leaderboards/level-0/top", 404, false},
        {"/v1/leaderboards/level-99/me", 404, true},
        {"/v1/leaderboards/Weekly/top", 404, false},
        {"/v1/leaderboards/weekly/top?period=2027-W54", 400, false},
        {"/v1/leaderboards/weekly/top?period=2027-01-04", 400, false},
        {"/v1/leaderboards/weekly/me?period=", 400, true},
        {"/v1/leaderboards/daily/top?period=2027-02-29", 400, false},
        {"/v1/leaderboards/daily/around-me?period=2027-1-4", 400, true},
        {"/v1/leaderboards/ranking/top?period=2027-W01", 400, false},
        {"/v1/leaderboards/ranking/me?period=2027-01-04", 400, true},
        {"/v1/leaderboards/level-1/top?period=2027-W01", 400, false},
        {"/v1/leaderboards/daily/top?limit=0", 400, false},
        {"/v1/leaderboards/weekly/me", 401, false},
        {"/v1/runs/nothex", 404, false},
        {"/v1/runs/" + std::string(64, 'a'), 404, false},
        {"/v1/runs/" + std::string(64, 'A'), 404, false},
    };
    for (const row& r : rows) {
        const auto got = client_->send("GET", r.target, {}, r.token ? a : std::string());
        EXPECT_EQ(got.status, r.status) << r.target << ": " << got.body;
        // Every refusal also has to carry a JSON body with an "error" key.
        EXPECT_TRUE(got.json().contains("error")) << r.target;
    }
    // The one post stays "ranking"'s.
    EXPECT_EQ(client_->send("POST", "/v1/leaderboards/weekly/scores", test::test_replay(20, "b"), a,
                            "application/octet-stream")
                  .status,
              404);
    EXPECT_EQ(client_->send("POST", "/v1/boards").status, 405);
}

// The parameter doubles as the end of the test's name, where GoogleTest allows only letters,
// digits and underscores, so a new back-end needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(backends, boards_api, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace srv
