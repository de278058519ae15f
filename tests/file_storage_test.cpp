/*
 * Checks, against real files in a temporary directory, how stored settings, leaderboard, run and
 * online files are read, replaced and kept aside when damaged, and how the data directory is
 * chosen and made. The first tests use the file storage and settings store directly. The later
 * ones put files in place first, then open a whole game session on that directory, since loading
 * happens at open. They then cause a save and look at both the disk and the session's log. Opening
 * a second session or storage on the same path stands for the next start of the program, with
 * nothing shared but the files.
 */
#include "app/damaged_copies.hpp"
#include "app/data_dir.hpp"
#include "app/file_storage.hpp"
#include "app/game_session.hpp"
#include "game/services/local_leaderboard.hpp"
#include "platform/settings_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives a test its own empty directory, so file names can be fixed without tests clashing. It is
// used through aliases as the fixture of two suites, and stored_files builds on it.
struct temp_dir : ::testing::Test {
    std::string dir;

    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string. dir is
        // assigned only after it succeeds; if it fails, the test body is skipped and TearDown
        // finds an empty path.
        std::string pattern = ::testing::TempDir() + "pp_storage_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The error_code overload reports a failed removal without throwing out of TearDown.
        // remove_all deletes symbolic links themselves and does not follow them, so the link to a
        // device made in one test is harmless here.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A plain join with no normalising, so the result can be matched letter for letter against
    // paths quoted in the log.
    std::string path(const std::string& name) const { return dir + "/" + name; }

    // Writes straight to the named file, with no temporary and no rename, to plant contents behind
    // the storage's back. The stream is a temporary object, so the file is flushed and closed
    // before the function returns.
    static void put_file(const std::string& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
};

using file_storage_test = temp_dir;

TEST_F(file_storage_test, a_missing_file_reads_as_nothing_stored) {
    eng::file_storage f(path("settings.txt"));
    // An absent file is the normal first start: read gives no value, yet last_error stays empty,
    // which sets it apart from a failed read.
    EXPECT_EQ(f.read(), std::nullopt);
    EXPECT_EQ(f.last_error(), "");
}

TEST_F(file_storage_test, each_write_replaces_the_whole_file_and_leaves_no_temporary) {
    eng::file_storage f(path("settings.txt"));
    ASSERT_TRUE(f.write("first, and longer than the second\n"));
    // The length is given because a plain literal would stop at the zero byte: 3 + 1 + 5 = 9
    // bytes. This text is also shorter than the first, so an overwrite without truncation would
    // leave a visible tail.
    ASSERT_TRUE(f.write(std::string("two\0bytes", 9)));
    EXPECT_EQ(f.read(), std::string("two\0bytes", 9));
    EXPECT_FALSE(fs::exists(path("settings.txt.tmp")));
    // A new storage object reads the file again, so the bytes must come from disk and not from
    // anything the writer remembers.
    EXPECT_EQ(eng::file_storage(path("settings.txt")).read(), std::string("two\0bytes", 9));
}

TEST_F(file_storage_test, a_temporary_left_by_a_crash_is_ignored_then_replaced) {
    eng::file_storage f(path("settings.txt"));
    ASSERT_TRUE(f.write("old\n"));
    put_file(path("settings.txt.tmp"), "half-writ");  // crash before the rename
    EXPECT_EQ(f.read(), "old\n");
    ASSERT_TRUE(f.write("new\n"));
    EXPECT_EQ(f.read(), "new\n");
    EXPECT_FALSE(fs::exists(path("settings.txt.tmp")));
}

TEST_F(file_storage_test, files_of_different_names_do_not_interfere) {
    eng::file_storage settings(path("settings.txt"));
    eng::file_storage board(path("leaderboard.txt"));
    ASSERT_TRUE(settings.write("s"));
    ASSERT_TRUE(board.write("b"));
    EXPECT_EQ(settings.read(), "s");
    EXPECT_EQ(board.read(), "b");
}

TEST_F(file_storage_test, writing_into_a_missing_directory_fails_and_the_store_retries) {
    eng::file_storage f(path("not-yet/settings.txt"));
    eng::settings_store store;
    eng::debug_log log;
    store.set_int("fase1", 1);
    // The failed flush must leave the store dirty, otherwise the second flush below would have
    // nothing to write and the change would be lost. Success then clears both the dirty flag and
    // the error text.
    store.flush(f, log);
    EXPECT_TRUE(store.dirty());
    EXPECT_NE(f.last_error(), "");
    EXPECT_EQ(log.total_lines(), 1u);

    ASSERT_TRUE(eng::ensure_dir(path("not-yet"), nullptr));
    store.flush(f, log);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(f.last_error(), "");
}

TEST_F(file_storage_test, settings_persist_across_two_store_instances) {
    {
        eng::file_storage f(path("settings.txt"));
        eng::settings_store store;
        eng::debug_log log;
        // Loading when no file exists yet is silent: the log is still empty at the end of this
        // block.
        store.load_from(f, log);
        store.set_int("fase1", 2);
        store.set_int("highscore", 123456);
        // The value holds a two-byte UTF-8 letter, a line break and quotes. The file keeps one
        // entry a line, so these must be escaped when written and restored when read.
        store.set_string("nome", "Jos\xc3\xa9\n\"x\"");
        store.set_float("sensibilidade", 0.3f);
        store.flush(f, log);
        EXPECT_EQ(log.total_lines(), 0u);
    }
    eng::file_storage f(path("settings.txt"));
    eng::settings_store store;
    eng::debug_log log;
    store.load_from(f, log);
    EXPECT_EQ(log.total_lines(), 0u);
    EXPECT_EQ(store.get_int("fase1"), 2);
    EXPECT_EQ(store.get_int("highscore", 0), 123456);
    EXPECT_EQ(store.get_string("nome"), "Jos\xc3\xa9\n\"x\"");
    // Compared exactly, not nearly: the written text of a float must carry enough digits to give
    // back the same value.
    EXPECT_EQ(store.get_float("sensibilidade"), 0.3f);
    EXPECT_FALSE(store.dirty());
}

TEST_F(file_storage_test, a_file_damaged_on_disk_still_loads_its_good_lines) {
    eng::file_storage f(path("settings.txt"));
    eng::settings_store store;
    eng::debug_log log;
    store.set_int("fase1", 1);
    store.set_int("fase2", 1);
    store.flush(f, log);

    std::string text = *f.read();
    // Changes one letter of a key and leaves the rest of its line alone. The line must be dropped
    // as a whole, so neither the old key nor the altered one exists afterwards, while fase1 still
    // loads.
    text[text.find("fase2")] = 'F';
    put_file(path("settings.txt"), text);

    eng::settings_store back;
    back.load_from(f, log);
    EXPECT_EQ(back.get_int("fase1"), 1);
    EXPECT_FALSE(back.has("fase2"));
    EXPECT_FALSE(back.has("Fase2"));
    EXPECT_EQ(log.total_lines(), 1u);
}

// ---- what the player has stored is never lost ---------------------------------
// A file that did not load cleanly is kept aside before the first save over
// it, odd files are refused without blocking, leftovers of a cut-off save
// are removed, and a linked settings file keeps its link.

struct stored_files : temp_dir {
    void put(const std::string& name, const std::string& text) const { put_file(path(name), text); }
    // A missing file gives an empty string, the same as an empty one, so tests check existence
    // separately where the difference matters. Links are followed.
    std::string get(const std::string& name) const {
        std::ifstream f(path(name), std::ios::binary);
        std::ostringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Stands for one start of the game on the test's directory, without assets. EXPECT is used
    // because the ASSERT macros return void and cannot appear in a function that returns a value;
    // the error text is added to the failure message.
    std::unique_ptr<eng::game_session> open() const {
        std::string error;
        auto s = eng::game_session::open({.data_dir = dir, .load_assets = false}, &error);
        EXPECT_NE(s, nullptr) << error;
        return s;
    }
    // A change to the settings, saved as the frame loop would.
    static void save_a_change(eng::game_session& s) {
        // Adding one makes the value differ on each call, so the flush has something to write. An
        // unset key counts as 0, so the number tells how many changes have survived: one save in
        // each of two sessions gives 2.
        s.w.store.set_int("fase2", s.w.store.get_int("fase2") + 1);
        s.w.store.flush(*s.w.storage, s.w.log);
    }
    // The kept copies of a file, oldest first.
    std::vector<std::string> copies_of(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            std::string n = e.path().filename().string();
            // rfind with start position 0 can match only at the beginning, so this is a prefix
            // test. The file itself and its ".tmp" do not match.
            if (n.rfind(name + ".damaged-", 0) == 0) out.push_back(n);
        }
        // Directory order is unspecified. The names end in a UTC time of fixed width, so sorting
        // them as text also sorts them by time.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Counts matching lines, so a test can tell a message logged once from one repeated;
    // log.contains cannot show that.
    static int lines_with(const eng::debug_log& log, const std::string& text) {
        return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
};

// ---- damaged files are kept aside ------------------------------------------------

TEST_F(stored_files, a_settings_file_that_did_not_load_cleanly_is_kept_before_the_first_save) {
    const std::string damaged[] = {
        "this is someone's shopping list\n",                                 // not a settings file
        "parsec-patrol settings 7\ni \"fase1\" 2 00000000\n",               // a newer version
        "parsec-patrol settings 1\ni \"fase1\" 2 6a68a1f3\ni \"fa$e2\" 1 ffffffff\n",  // one damaged line
    };
    for (const std::string& text : damaged) {
        // Each pass starts from an empty directory, so copies from the previous text cannot be
        // counted in this one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        put("settings.txt", text);
        auto s = open();
        EXPECT_TRUE(copies_of("settings.txt").empty()) << "nothing is kept before a save is due";
        save_a_change(*s);
        // The second save must not make another copy: by then the file on disk is the session's
        // own output. One copy and one log line are expected after both.
        save_a_change(*s);
        std::vector<std::string> kept = copies_of("settings.txt");
        ASSERT_EQ(kept.size(), 1u) << text;
        EXPECT_EQ(get(kept[0]), text) << "the copy is the file as it was";
        EXPECT_EQ(lines_with(s->w.log, "kept the damaged file"), 1) << text;
        EXPECT_TRUE(s->w.log.contains(kept[0]));
        EXPECT_NE(get("settings.txt").find("fase2"), std::string::npos) << "then saved as usual";
    }
}

TEST_F(stored_files, a_clean_file_is_saved_over_without_a_copy) {
    {
        auto s = open();
        save_a_change(*s);
    }
    auto s = open();
    save_a_change(*s);
    EXPECT_TRUE(copies_of("settings.txt").empty());
    EXPECT_EQ(s->w.store.get_int("fase2"), 2);
}

TEST_F(stored_files, only_the_newest_few_copies_are_kept) {
    // Each run plants a new damaged text and saves over it, making one copy. The texts expected
    // below fit a limit of 3: five runs, 0 to 4, of which 0 and 1 are dropped. Changing the limit
    // means changing that list.
    for (int run = 0; run < eng::max_damaged_copies + 2; ++run) {
        put("settings.txt", "damaged " + std::to_string(run) + "\n");
        auto s = open();
        save_a_change(*s);
    }
    std::vector<std::string> kept = copies_of("settings.txt");
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(eng::max_damaged_copies));
    std::vector<std::string> texts;
    for (const std::string& k : kept) texts.push_back(get(k));
    // The times in the names go down to whole seconds and these runs are quick, so the check
    // compares sorted contents and does not lean on name order.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"damaged 2\n", "damaged 3\n", "damaged 4\n"}));
}

TEST_F(stored_files, a_copy_is_named_after_the_file_and_the_utc_time) {
    // The time part is zero-padded and has no colons. Here the seconds left after whole days are
    // 30612, which is 8 h 30 min 12 s, hence 083012.
    EXPECT_EQ(eng::damaged_copy_name("d/settings.txt", 1798187412), "d/settings.txt.damaged-20261225T083012Z");
}

TEST_F(stored_files, a_leaderboard_damaged_by_two_bytes_keeps_its_other_rows_and_the_file) {
    std::vector<local_leaderboard::row> rows = local_leaderboard::default_table();
    // Ten default rows and this one make 11. Two are damaged below, so 9 load, and the score added
    // later brings the saved table to 10, which is rows.size() - 1.
    rows.push_back({"0123456789abcdef", "Ace#1234", 700});
    std::string text = local_leaderboard::serialize(rows);
    text[text.find("Kestrel") - 3] = '\x01';  // breaks the second row's quoting
    text[text.find("Ziggy") + 1] = '"';
    put("leaderboard.txt", text);

    auto s = open();
    const std::vector<local_leaderboard::row>& back = s->local.leaderboard.rows();
    EXPECT_EQ(back.size(), rows.size() - 2) << "every other row is kept";
    EXPECT_EQ(back.back(), rows.back());
    EXPECT_TRUE(s->w.log.contains("leaderboard: skipped 2 damaged rows"));

    s->svc.games->initialize(nullptr);
    s->svc.games->sign_in_anonymously(nullptr);
    s->svc.leaderboard->add_score("ranking", 30000, nullptr);
    // Sixty frames of 1/60 s pass about one second of game time, in which the new score has to
    // reach the disk. The copy and the new table are checked only after that.
    for (int i = 0; i < 60; ++i) s->w.run_frame(1.0f / 60);
    std::vector<std::string> kept = copies_of("leaderboard.txt");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(get(kept[0]), text);
    auto again = local_leaderboard::parse(get("leaderboard.txt"), nullptr, nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), rows.size() - 1) << "the two lost rows, one new";
}

TEST_F(stored_files, the_table_is_written_one_row_a_line_and_reads_back_as_json) {
    std::string text = local_leaderboard::serialize(local_leaderboard::default_table());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13) << "framing, ten rows, the closing check";
    // Starts at -1 so that the 0 expected below proves parse set it, and is not just the initial
    // value.
    int dropped = -1;
    auto rows = local_leaderboard::parse(text, nullptr, &dropped);
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, local_leaderboard::default_table());
    EXPECT_EQ(dropped, 0);
}

// ---- odd files ------------------------------------------------------------------------

TEST_F(stored_files, a_fifo_or_a_device_in_place_of_a_stored_file_is_refused_and_left_alone) {
    // Opening a FIFO for reading waits for a writer, and /dev/zero has no end, so both must be
    // recognised by type before any read. The session still opens and logs one refusal for the
    // settings.
    ASSERT_EQ(::mkfifo(path("settings.txt").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", path("leaderboard.txt"));
    auto s = open();  // returns: nothing was opened blocking
    EXPECT_EQ(lines_with(s->w.log, "settings: could not read"), 1);
    EXPECT_TRUE(s->w.log.contains("is a FIFO"));
    EXPECT_TRUE(s->w.log.contains("leaderboard: could not read"));
    EXPECT_TRUE(s->w.log.contains("is a character device"));
    save_a_change(*s);
    // The save after the refusal must not replace the FIFO: a rename over its name would have
    // turned it into a regular file.
    EXPECT_TRUE(fs::is_fifo(path("settings.txt")));
    EXPECT_TRUE(fs::is_symlink(path("leaderboard.txt")));
}

TEST_F(stored_files, a_settings_file_too_large_to_be_ours_is_damaged_not_loaded) {
    put("settings.txt", "parsec-patrol settings 1\n" + std::string(5 << 20, 'x'));
    auto s = open();
    EXPECT_TRUE(s->w.log.contains("is larger than"));
    EXPECT_FALSE(s->w.store.has("fase2"));
    save_a_change(*s);
    ASSERT_EQ(copies_of("settings.txt").size(), 1u);
    // The copy has the full size, 5242880 filler bytes plus the 25-byte header line, so keeping a
    // file aside is not cut short by the limit on reading.
    EXPECT_EQ(fs::file_size(path(copies_of("settings.txt")[0])), (5u << 20) + 25);
    EXPECT_LT(fs::file_size(path("settings.txt")), 1000u);
}

TEST_F(stored_files, reads_stop_at_their_bound) {
    put("big.txt", std::string(2000, 'x'));
    eng::file_storage f(path("big.txt"), 1000);
    EXPECT_EQ(f.read(), std::nullopt);
    EXPECT_EQ(f.last_status(), eng::read_status::too_large);
    // The bound is inclusive: 2000 bytes are refused at a limit of 1000 and read whole at a limit
    // of 2000.
    eng::file_storage g(path("big.txt"), 2000);
    EXPECT_EQ(g.read()->size(), 2000u);
}

TEST_F(stored_files, a_linked_settings_file_keeps_its_link_and_the_save_goes_to_its_target) {
    fs::create_directories(path("elsewhere"));
    {
        eng::file_storage real(path("elsewhere/real.txt"));
        eng::settings_store store;
        store.set_int("fase1", 2);
        ASSERT_TRUE(real.write(store.serialize()));
    }
    // The link is relative, so it resolves from the directory that holds it. A rename over the
    // link's own name would replace the link with a plain file, so the save has to work on the
    // target, and its temporary must not remain there.
    fs::create_symlink("elsewhere/real.txt", path("settings.txt"));
    {
        auto s = open();
        EXPECT_EQ(s->w.store.get_int("fase1"), 2);
        save_a_change(*s);
    }
    ASSERT_TRUE(fs::is_symlink(path("settings.txt")));
    EXPECT_EQ(fs::read_symlink(path("settings.txt")), "elsewhere/real.txt");
    EXPECT_NE(get("elsewhere/real.txt").find("fase2"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("elsewhere/real.txt.tmp")));
    auto s = open();
    EXPECT_EQ(s->w.store.get_int("fase2"), 1);
}

// ---- leftovers ------------------------------------------------------------------------

TEST_F(stored_files, a_temporary_left_by_a_cut_off_save_is_removed_at_the_next_start) {
    const char* names[] = {"settings.txt", "leaderboard.txt", "last_run.ppr", "best_run.ppr",
                           "online_post.ppr", "online_account.json"};
    // The temporaries are planted before open, because clean-up happens when each storage is
    // opened. Each removal must also leave a log line quoting the full path.
    for (const char* name : names) put(std::string(name) + ".tmp", "cut sho");
    auto s = open();
    s->connect_server("http://127.0.0.1:9");  // the online files open with the server
    for (const char* name : names) {
        EXPECT_FALSE(fs::exists(path(std::string(name) + ".tmp"))) << name;
        EXPECT_TRUE(s->w.log.contains("removed '" + path(std::string(name) + ".tmp") + "'")) << name;
    }
}

TEST_F(stored_files, damaged_online_and_run_files_keep_their_bytes_aside_with_a_line) {
    put("online_account.json", "{\"accounts\": [{\"server\": \"http://127.0.0.1:9\", \"player_id\": \"p\", \"tok");
    put("online_post.ppr", "PPR but not a replay");
    put("best_run.ppr", "not a replay either");
    auto s = open();
    EXPECT_TRUE(s->w.log.contains("best run: '" + path("best_run.ppr") + "' is not a replay this game reads"));
    s->connect_server("http://127.0.0.1:9");
    s->svc.games->sign_in_anonymously(nullptr);
    EXPECT_EQ(copies_of("online_account.json").size(), 1u) << "the sign-in may be all a player has of their entry";
    // Only the first 13 characters are compared, enough to show that the copy holds the planted
    // text and not a newly written file.
    EXPECT_EQ(get(copies_of("online_account.json")[0]).substr(0, 13), "{\"accounts\": ");
    EXPECT_TRUE(s->w.log.contains("online: the kept sign-ins are damaged"));
    // The order matters: the account file is dealt with at sign-in, and the queued run only once a
    // token exists and a score is added. The damaged run is then moved aside, so its old name is
    // gone.
    s->online->link.token = "t";  // as if signed in: the queued run is read to be posted
    s->svc.leaderboard->add_score("ranking", 10, nullptr);
    ASSERT_EQ(copies_of("online_post.ppr").size(), 1u);
    EXPECT_EQ(get(copies_of("online_post.ppr")[0]), "PPR but not a replay");
    EXPECT_FALSE(fs::exists(path("online_post.ppr"))) << "never posted, never posted again";
    s->disconnect(2000);
}

TEST_F(stored_files, an_online_file_that_is_not_a_file_is_left_alone_and_not_written) {
    ASSERT_EQ(::mkfifo(path("online_account.json").c_str(), 0600), 0);
    auto s = open();
    s->connect_server("http://127.0.0.1:9");
    EXPECT_TRUE(s->w.log.contains("online sign-in: could not read"));
    EXPECT_FALSE(s->online_items->write(online_storage::item::account, "{}"));
    // lstat looks at the name itself without following links or opening it, so checking for the
    // FIFO cannot block.
    struct stat st {};
    ASSERT_EQ(::lstat(path("online_account.json").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(stored_files, a_fifo_at_the_temporary_name_never_holds_a_save_up) {
    eng::file_storage f(path("settings.txt"));
    // Opening a FIFO for writing waits for a reader, so a save that simply opened the temporary
    // name would hang here. The write has to succeed and leave nothing under that name.
    ASSERT_EQ(::mkfifo(path("settings.txt.tmp").c_str(), 0600), 0);
    ASSERT_TRUE(f.write("new\n")) << f.last_error();
    EXPECT_EQ(get("settings.txt"), "new\n");
    // symlink_status does not follow links, so even a dangling link left at the temporary name
    // would count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path("settings.txt.tmp"))));
}

// ---- data directory ---------------------------------------------------------

TEST(data_dir, follows_xdg_then_home_then_the_working_directory) {
    // nullptr stands for an unset variable and "" for one set to nothing; both are passed over. A
    // relative xdg value is passed over too, so only an absolute one comes before home.
    struct row {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const row rows[] = {
        {"/data", "/home/p", "/data/parsec-patrol"},
        {"relative/data", "/home/p", "/home/p/.local/share/parsec-patrol"},
        {"", "/home/p", "/home/p/.local/share/parsec-patrol"},
        {nullptr, "/home/p", "/home/p/.local/share/parsec-patrol"},
        {nullptr, nullptr, "./parsec-patrol-data"},
        {"", "", "./parsec-patrol-data"},
        {"relative", nullptr, "./parsec-patrol-data"},
    };
    for (const row& r : rows) {
        // The null checks are needed because building a std::string from a null pointer is
        // undefined. They also let a failure message tell unset from empty.
        SCOPED_TRACE(std::string(r.xdg ? r.xdg : "(unset)") + " | " + (r.home ? r.home : "(unset)"));
        EXPECT_EQ(eng::data_dir_for(r.xdg, r.home), r.expected);
    }
}

TEST(data_dir, default_reads_xdg_data_home_from_the_environment) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied before setenv, which may invalidate the pointer from getenv. The
    // optional keeps unset apart from empty, so the environment, shared by the whole process, is
    // put back exactly.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_DATA_HOME", "/tmp/pp-xdg-test", 1);
    // EXPECT, not ASSERT: a failure here must not return early and skip restoring the variable.
    EXPECT_EQ(eng::default_data_dir(), "/tmp/pp-xdg-test/parsec-patrol");
    if (saved) ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

using ensure_dir_test = temp_dir;

TEST_F(ensure_dir_test, creates_missing_parents_and_accepts_an_existing_directory) {
    std::string error;
    EXPECT_TRUE(eng::ensure_dir(path("a/b/c"), &error));
    EXPECT_TRUE(fs::is_directory(path("a/b/c")));
    // Making a directory that already exists counts as success, so callers can ask at each start.
    // The same error string is used twice and must still be empty.
    EXPECT_TRUE(eng::ensure_dir(path("a/b/c"), &error));
    EXPECT_EQ(error, "");
}

TEST_F(ensure_dir_test, a_file_in_the_way_is_reported) {
    put_file(path("blocker"), "x");
    std::string error;
    // Covers a regular file as a parent and then as the final name. The last call shows that the
    // error pointer may be null even when the call fails.
    EXPECT_FALSE(eng::ensure_dir(path("blocker/sub"), &error));
    EXPECT_NE(error.find("blocker"), std::string::npos);
    EXPECT_FALSE(eng::ensure_dir(path("blocker"), &error));
    EXPECT_FALSE(eng::ensure_dir(path("blocker"), nullptr));
}

} // namespace
