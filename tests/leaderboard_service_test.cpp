// The leaderboard services: the one kept on this device (its table, its
// answers' timing, its file) and the scripted one the game's tests use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_session.hpp"
#include "game/services/local_leaderboard.hpp"
#include "platform/services/scripted_game_services.hpp"
#include "platform/services/scripted_leaderboard.hpp"
#include "platform/world.hpp"

namespace {

using eng::leaderboard_entry;

// Collects answers as a caller would see them.
struct answers {
    // Labels pile up over the whole test, so both the number of answers and their order can be
    // checked.
    std::vector<std::string> order;  // "add", "own", "top", as they came
    // entry, entries and error hold the values of the latest answer. An entry answer does not
    // touch entries, and a list answer does not touch entry, so a test reads them right after the
    // tick that brought the answer.
    std::optional<leaderboard_entry> entry;
    std::vector<leaderboard_entry> entries;
    std::string error;

    // The callback keeps a pointer to this object, so the collector must still exist when the
    // answer arrives. The label is captured by value because the parameter is gone by then.
    eng::leaderboard_service::entry_fn on_entry(std::string label) {
        return [this, label](std::optional<leaderboard_entry> e, std::string_view err) {
            order.push_back(label);
            entry = std::move(e);
            // The error comes as a view, so its text is copied before the call returns.
            error = std::string(err);
        };
    }
    eng::leaderboard_service::entries_fn on_entries() {
        return [this](std::vector<leaderboard_entry> e, std::string_view err) {
            // Unlike the entry callback this one needs no label: there is one kind of list call.
            order.push_back("top");
            entries = std::move(e);
            error = std::string(err);
        };
    }
};

// The board is given the address of players and works with file after open(). Both are declared
// before it, so they are destroyed after it.
struct local_board : ::testing::Test {
    eng::world w;
    eng::scripted_game_services players;
    eng::memory_storage file;
    local_leaderboard board;
    answers got;

    void SetUp() override {
        board.use_players(&players);
        // The id is set before the sign-in so that the player signs in with it. The tick lets the
        // scripted service answer, and the nickname follows, all before the table is opened.
        players.id_given = "0123456789abcdef";
        players.sign_in_anonymously(nullptr);
        players.tick(w, 0);
        players.set_display_name("Ace");
        board.open(file, w.log);
    }
    // Long enough for any answer.
    void settle() { board.tick(w, 1); }
    // The names as the table shows them, best row first.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& r : board.rows()) out.push_back(r.name);
        return out;
    }
    // Settles before it returns, so got.entry and got.error already describe this post.
    void post(double score) {
        board.add_score("ranking", score, got.on_entry("add"));
        settle();
    }
};

TEST_F(local_board, a_new_table_holds_ten_pilots_best_first) {
    board.get_scores("ranking", 10, got.on_entries());
    settle();
    ASSERT_EQ(got.entries.size(), 10u);
    EXPECT_EQ(got.error, "");
    for (std::size_t i = 0; i < 10; ++i) {
        // Ranks count from 0, so in a list that starts at the top an entry's rank is its index.
        EXPECT_EQ(got.entries[i].rank, static_cast<int>(i));
        if (i > 0) {
            // The comparison is strict: the default table has no two pilots with the same score.
            EXPECT_GT(got.entries[i - 1].score, got.entries[i].score);
        }
    }
    // Nothing is written until something changes.
    EXPECT_EQ(file.writes, 0);
}

TEST_F(local_board, answers_come_a_little_later_and_in_call_order) {
    // 0.25 and 0.125 are exact in binary, so two ticks add up to the delay with no rounding.
    // Nothing may arrive after the first, and all three answers are due at the second.
    board.delay = 0.25f;
    board.get_scores("ranking", 3, got.on_entries());
    board.add_score("ranking", 5, got.on_entry("add"));
    board.get_player_score("ranking", got.on_entry("own"));
    board.tick(w, 0.125f);
    EXPECT_TRUE(got.order.empty());
    board.tick(w, 0.125f);
    EXPECT_EQ(got.order, (std::vector<std::string>{"top", "add", "own"}));
    // The limit of 3 cuts the list, although the table holds ten pilots.
    EXPECT_EQ(got.entries.size(), 3u);
}

TEST_F(local_board, a_post_keeps_the_players_best_and_ranks_it) {
    // Ranks are zero-based. With ten pilots, 1200 passes only the last one, so the player takes
    // index 9 and the 900 moves to index 10. 30000 then moves the player to 0, where the lower
    // 6000 leaves both rank and score alone.
    const struct {
        double score;
        int rank;         // of the player's entry after the post
        double kept;      // the player's score after it
    } cases[] = {
        {1200, 9, 1200},   // above the last pilot (900), below 1800
        {500, 9, 1200},    // a worse score changes nothing
        {30000, 0, 30000}, // the best of all
        {6000, 0, 30000},
    };
    // The cases run on one board, in this order, and each starts from the table the one before
    // left.
    for (const auto& c : cases) {
        post(c.score);
        ASSERT_TRUE(got.entry) << c.score;
        EXPECT_EQ(got.error, "");
        EXPECT_EQ(got.entry->rank, c.rank) << c.score;
        EXPECT_EQ(got.entry->score, c.kept) << c.score;
        EXPECT_EQ(got.entry->player_id, "0123456789abcdef");
    }
    // One row for the player, whatever the number of posts.
    EXPECT_EQ(board.rows().size(), 11u);
}

TEST_F(local_board, an_equal_score_stays_below_the_one_who_got_there_first) {
    post(6000);  // "Comet" has 6000
    ASSERT_TRUE(got.entry);
    // Comet stays at index 5 and the newcomer with the same 6000 lands right behind it at 6.
    // Putting a new row before its equals would give 5 here.
    EXPECT_EQ(got.entry->rank, 6);
    EXPECT_EQ(board.rows()[5].name, "Comet#3141");
}

TEST_F(local_board, the_player_shows_under_the_display_name_and_a_tag_of_the_id) {
    post(100);
    std::string tag = local_leaderboard::tagged_name("Ace", "0123456789abcdef");
    EXPECT_EQ(tag.substr(0, 4), "Ace#");
    // Four characters for "Ace#" and four more for the tag made from the id.
    EXPECT_EQ(tag.size(), 8u);
    // 100 is below every default pilot, whose lowest score is 900, so the player's row is the last
    // one.
    EXPECT_EQ(board.rows().back().name, tag);
    // A new nickname shows at the next read, without a new post.
    players.set_display_name("Zé Nave 🚀");
    // Eleven covers the ten pilots and the player. With a limit of ten the last entry would be a
    // pilot.
    board.get_scores("ranking", 11, got.on_entries());
    settle();
    EXPECT_EQ(got.entries.back().player_name, local_leaderboard::tagged_name("Zé Nave 🚀", "0123456789abcdef"));
}

TEST_F(local_board, every_call_is_refused_without_a_signed_in_player_or_for_another_board) {
    // A second service on which no one ever signs in, so the board finds no player to act for.
    eng::scripted_game_services nobody;
    board.use_players(&nobody);
    board.add_score("ranking", 10, got.on_entry("add"));
    settle();
    EXPECT_FALSE(got.entry);
    EXPECT_EQ(got.error, "player is not signed in");
    board.get_scores("ranking", 10, got.on_entries());
    settle();
    EXPECT_TRUE(got.entries.empty());
    EXPECT_NE(got.error, "");

    // Back to the signed-in player, which also stops the board from using the address of the local
    // object above.
    board.use_players(&players);
    board.get_player_score("ranking", got.on_entry("own"));
    settle();
    // Signed in but without a post so far: this is an error of its own, not an empty success.
    EXPECT_EQ(got.error, "player has no entry");
    board.get_scores("other", 10, got.on_entries());
    settle();
    EXPECT_EQ(got.error, "no leaderboard named \"other\"");
    // Below the range, above it, and NaN. NaN compares false with everything, so a check that only
    // asks whether the score is too low or too high would let it through.
    for (double bad : {-1.0, 1e12, std::nan("")}) {
        board.add_score("ranking", bad, got.on_entry("add"));
        settle();
        EXPECT_EQ(got.error, "score out of range") << bad;
    }
    // None of the refused posts added a row: the ten default pilots are still alone.
    EXPECT_EQ(board.rows().size(), 10u);
}

TEST_F(local_board, any_name_survives_the_file_and_comes_back_as_it_was) {
    const std::string odd[] = {
        "Zoë \"Ace\" Ñandú",          // quotes and accents
        "雷電#1",                      // a '#' of its own
        "line\nbreak\ttab\\",         // control characters
        "",                           // nothing at all
    };
    for (const std::string& name : odd) {
        players.set_display_name(name);
        // A post that does not beat the player's best changes nothing, so each one goes a point
        // above the current leader: 25001 over the default 25000, then 25002, and so on.
        post(static_cast<double>(board.rows().front().score + 1));  // top each time: a write
        ASSERT_TRUE(file.contents) << name;
        local_leaderboard again;
        // The reopened board logs to a world of its own, so a count of zero lines speaks for this
        // one read.
        eng::world w2;
        again.open(file, w2.log);
        EXPECT_EQ(w2.log.total_lines(), 0u) << name;
        // Whole rows are compared, so ids and scores must survive the file along with the names.
        EXPECT_EQ(again.rows(), board.rows()) << name;
    }
    // Bytes that are not UTF-8 are written as U+FFFD.
    players.set_display_name(std::string("bad\xff"));
    // A million is above every score posted so far, which puts the row at the front for the check
    // below.
    post(1e6);
    local_leaderboard again;
    again.open(file, w.log);
    // U+FFFD takes three bytes in UTF-8, EF BF BD, so with "bad" the name's first six bytes are
    // fixed. The tag comes after them.
    EXPECT_EQ(again.rows().front().name.substr(0, 6), "bad\xEF\xBF\xBD");
}

TEST_F(local_board, a_damaged_file_gives_a_log_line_and_the_default_table) {
    // The texts run from no JSON at all to valid JSON of the wrong shape: an array at the top, a
    // foreign format, a version that is not known, entries that are an object. The last one breaks
    // off inside a key.
    const char* damaged[] = {
        "",
        "{",
        "not json at all",
        "[1, 2, 3]",
        R"({"format": "something else", "version": 1, "entries": []})",
        R"({"format": "parsec-patrol leaderboard", "version": 3, "entries": []})",
        R"({"format": "parsec-patrol leaderboard", "version": 1, "entries": {}})",
        "{\"format\": \"parsec-patrol leaderboard\", \"version\": 1, \"entries\": [{\"id\": \"a\", \"na",
    };
    for (const char* text : damaged) {
        eng::memory_storage f;
        // Setting the contents makes the file exist. Even the empty text is therefore a damaged
        // table, whereas the fixture's own file starts out with nothing stored.
        f.contents = text;
        // A fresh world for each text keeps the count of log lines at one per case.
        eng::world w2;
        local_leaderboard b;
        b.open(f, w2.log);
        EXPECT_EQ(b.rows(), local_leaderboard::default_table()) << text;
        ASSERT_EQ(w2.log.total_lines(), 1u) << text;
        EXPECT_NE(w2.log.lines().front().find("damaged"), std::string::npos) << text;
    }
}

TEST_F(local_board, a_table_cut_at_a_row_s_end_or_changed_anywhere_is_damage_and_an_older_one_reads_clean) {
    const std::string text = local_leaderboard::serialize(local_leaderboard::default_table());
    // The table is one opening line and then one line per row. For 3 rows the loop passes four
    // line ends, n from 0 to 3, and the cut falls just behind the fourth, so the text ends cleanly
    // between two rows.
    auto cut_after_row = [&](int rows) {
        std::size_t at = 0;
        for (int n = 0; n <= rows; ++n) at = text.find('\n', at) + 1;  // the first line opens the table
        return text.substr(0, at);
    };
    std::string flipped = text;
    // The character after the 2 is '5', 0x35. Flipping its lowest bit gives 0x34, '4', so the row
    // still parses and only the closing check can tell that it changed.
    flipped[flipped.find("25000") + 1] ^= 0x01;  // 25000 becomes 24000: still a row that reads
    // The closing check is the last line and starts with "end ". The search runs from the back so
    // that the same letters earlier in the text could not match.
    std::string older = text.substr(0, text.rfind("end "));
    // The text "version":2 with its quotes is 11 characters long. Version 1 tables have no closing
    // check, so its absence is no damage there.
    older.replace(older.find("\"version\":2"), 11, "\"version\":1");
    // rows is what the board holds after opening. Damage does not always bring the default table:
    // the file cut after its third row still yields those three.
    struct row {
        const char* what;
        std::string stored;
        bool clean;
        std::size_t rows;
    };
    const row rows[] = {
        {"intact", text, true, 10},
        {"cut after the third row", cut_after_row(3), false, 3},
        {"cut before the closing check", text.substr(0, text.rfind("end ")), false, 10},
        {"one bit of a score", flipped, false, 10},
        {"an older table, without the check", older, true, 10},
    };
    for (const row& r : rows) {
        eng::memory_storage f;
        f.contents = r.stored;
        eng::world w2;
        local_leaderboard b;
        // open() returns true for a table that read clean and false for a damaged one, even when
        // rows were saved from it.
        EXPECT_EQ(b.open(f, w2.log), r.clean) << r.what;
        EXPECT_EQ(b.rows().size(), r.rows) << r.what;
        EXPECT_EQ(w2.log.total_lines(), r.clean ? 0u : 1u) << r.what;
        if (!r.clean) {
            EXPECT_TRUE(w2.log.contains("leaderboard: the stored table is damaged")) << r.what;
        }
    }
}

TEST_F(local_board, damaged_rows_are_skipped_and_a_player_listed_twice_keeps_the_best) {
    eng::memory_storage f;
    // Version 1, so no closing check is expected and each row is judged by itself.
    f.contents = R"({"format": "parsec-patrol leaderboard", "version": 1, "entries": [
        {"id": "a", "name": "A", "score": 10},
        {"id": "b", "name": "B", "score": "lots"},
        {"id": "", "name": "C", "score": 5},
        {"id": "d", "name": 7, "score": 5},
        {"id": "e", "name": "E", "score": -3},
        {"id": "a", "name": "A again", "score": 40},
        {"id": "f", "name": "F", "score": 20},
        "not a row"
    ]})";
    eng::world w2;
    local_leaderboard b;
    b.open(f, w2.log);
    // Eight entries go in. Five are refused: a score that is text, an empty id, a name that is a
    // number, a negative score and a bare string. The two rows of "a" merge into one with the
    // higher 40, which leaves "a" and "f".
    ASSERT_EQ(b.rows().size(), 2u);
    EXPECT_EQ(b.rows()[0], (local_leaderboard::row{"a", "A again", 40}));
    EXPECT_EQ(b.rows()[1], (local_leaderboard::row{"f", "F", 20}));
    ASSERT_EQ(w2.log.total_lines(), 1u);
    // The repeated "a" is not counted as damage, so the line says 5 and not 6.
    EXPECT_EQ(w2.log.lines().front(), "leaderboard: skipped 5 damaged rows of the stored table");
}

TEST_F(local_board, a_failed_save_is_logged_once_and_tried_again) {
    // Every write to the storage now fails, while the table in memory goes on taking posts.
    file.fail = true;
    post(2000);
    post(3000);
    EXPECT_EQ(file.writes, 0);
    int failures = 0;
    // The comparison yields 0 or 1, so the sum is the number of lines that report a failed save.
    for (const std::string& l : w.log.lines()) failures += l.find("could not save") != std::string::npos;
    EXPECT_EQ(failures, 1);
    file.fail = false;
    // No new post and no time passes: the tick alone must notice that a save is still owed.
    board.tick(w, 0);
    // One write is enough for both posts, since the whole table is stored each time.
    EXPECT_EQ(file.writes, 1);
    local_leaderboard again;
    again.open(file, w.log);
    EXPECT_EQ(again.rows(), board.rows());
}

// ---- the scripted service ---------------------------------------------------

struct scripted_board : ::testing::Test {
    eng::world w;
    eng::scripted_leaderboard board;
    answers got;
};

TEST_F(scripted_board, answers_on_the_next_tick_from_its_table_and_records_the_calls) {
    // Fields are id, name, rank and score. Three entries against a limit of 2 show that the
    // service cuts the list.
    board.top = {{"1", "Ace#1234", 0, 1200}, {"2", "Bo", 1, 900}, {"3", "Cy", 2, 10}};
    board.get_scores("ranking", 2, got.on_entries());
    board.add_score("ranking", 1200, got.on_entry("add"));
    // Even the scripted service never answers inside the call, so callers meet the same order of
    // events as with a real one.
    EXPECT_TRUE(got.order.empty());
    board.tick(w, 0);
    EXPECT_EQ(got.order, (std::vector<std::string>{"top", "add"}));
    EXPECT_EQ(got.entries, (std::vector<leaderboard_entry>{board.top[0], board.top[1]}));
    ASSERT_TRUE(got.entry);
    EXPECT_EQ(got.entry->score, 1200);
    // Each call is noted with its arguments, in call order, so a game test can check what was
    // asked for.
    EXPECT_EQ(board.calls, (std::vector<std::string>{"get_scores ranking 2", "add_score ranking 1200"}));
}

TEST_F(scripted_board, fails_each_kind_of_call_on_demand_once) {
    board.own = leaderboard_entry{"me", "Me", 4, 50};
    // All three failures are armed before any call. Each waits for its own kind of call and is
    // used up by it.
    board.fail_next_player_score("timeout");
    // An empty text still has to count as a failure. It reaches the caller as "failed", because an
    // empty error means success.
    board.fail_next_scores("");
    board.fail_next_add_score("refused");
    board.get_player_score("ranking", got.on_entry("own"));
    board.tick(w, 0);
    EXPECT_EQ(got.error, "timeout");
    EXPECT_FALSE(got.entry);
    board.get_scores("ranking", 10, got.on_entries());
    board.tick(w, 0);
    EXPECT_EQ(got.error, "failed");
    board.add_score("ranking", 60, got.on_entry("add"));
    board.tick(w, 0);
    EXPECT_EQ(got.error, "refused");
    // The refused post of 60 leaves the player's stored 50 untouched.
    EXPECT_EQ(board.own->score, 50);
    // The next ones succeed.
    board.get_player_score("ranking", got.on_entry("own"));
    board.tick(w, 0);
    EXPECT_EQ(got.error, "");
    ASSERT_TRUE(got.entry);
    EXPECT_EQ(got.entry->rank, 4);
}

TEST_F(scripted_board, holds_answers_while_asked) {
    board.hold = true;
    board.get_scores("ranking", 10, got.on_entries());
    board.tick(w, 0);
    // The tick that would have answered leaves the call queued, and it is counted as pending.
    EXPECT_EQ(board.answers_pending(), 1);
    board.hold = false;
    board.tick(w, 0);
    EXPECT_EQ(got.order.size(), 1u);
}

// ---- in a session on the player's data directory -------------------------------

struct board_file : ::testing::Test {
    // The data directory of one test. Several sessions may open it in turn, as successive runs of
    // the game would.
    std::string dir;

    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "pp_board_XXXXXX";
        // mkdtemp writes the chosen name over the six X's, so it needs the string's own writable
        // buffer.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw when something cannot be removed.
        std::filesystem::remove_all(dir, ec);
    }
    // Each call is one run of the game on the same directory. The run ends when the returned
    // session is destroyed.
    std::unique_ptr<eng::game_session> open() {
        std::string error;
        auto s = eng::game_session::open({.data_dir = dir, .load_assets = false}, &error);
        EXPECT_NE(s, nullptr) << error;
        return s;
    }
    // Signs in and posts, answered on the session's own frame loop.
    static void post(eng::game_session& s, double score) {
        // No callbacks are passed: the tests look at the table and its file instead.
        s.svc.games->initialize(nullptr);
        s.svc.games->sign_in_anonymously(nullptr);
        s.svc.leaderboard->add_score("ranking", score, nullptr);
        // Sixty frames make about one second of game time, in which the sign-in and the post are
        // answered.
        for (int i = 0; i < 60; ++i) s.w.run_frame(1.0f / 60);
        // A session may have no storage, hence the check before the settings are written out.
        if (s.w.storage) s.w.store.flush(*s.w.storage, s.w.log);
    }
    // Reads in binary, so the bytes come back unchanged. A missing file gives an empty string.
    std::string read(const std::string& name) const {
        std::ifstream f(dir + "/" + name, std::ios::binary);
        std::ostringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
};

TEST_F(board_file, the_table_lives_next_to_the_settings_and_comes_back_with_the_next_run) {
    {
        // The inner block ends the session before the file is read, as if the game had been
        // closed.
        auto s = open();
        ASSERT_NE(s->svc.leaderboard, nullptr);
        post(*s, 20000);
    }
    auto rows = local_leaderboard::parse(read("leaderboard.txt"), nullptr, nullptr);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 11u);
    // 20000 comes second, under the default leader's 25000.
    EXPECT_EQ((*rows)[1].score, 20000);
    auto again = open();
    EXPECT_EQ(again->local.leaderboard.rows(), *rows);
    // No temporary file may be left beside the finished table.
    EXPECT_FALSE(std::filesystem::exists(dir + "/leaderboard.txt.tmp"));
}

TEST_F(board_file, a_damaged_table_file_is_logged_and_replaced_by_the_default_table) {
    // The stream is a temporary, destroyed at the end of the statement, so the text is on disk
    // before the session opens.
    std::ofstream(dir + "/leaderboard.txt", std::ios::binary) << "{\"entries\": [{\"id\": \"x\", \"sc";
    auto s = open();
    EXPECT_TRUE(s->w.log.contains("leaderboard: the stored table is damaged"));
    EXPECT_EQ(s->local.leaderboard.rows(), local_leaderboard::default_table());
}

TEST_F(board_file, a_table_that_cannot_be_read_is_left_as_it_is) {
    // A directory of that name exists but cannot be read as a file, whatever rights the user
    // running the test has.
    std::filesystem::create_directory(dir + "/leaderboard.txt");  // not a file: reading fails
    auto s = open();
    EXPECT_TRUE(s->w.log.contains("leaderboard: could not read"));
    // The post changes the table in memory, which would normally lead to a save over the stored
    // one.
    post(*s, 500);
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/leaderboard.txt"));
}

} // namespace
