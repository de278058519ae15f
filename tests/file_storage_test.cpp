#include "app/data_dir.hpp"
#include "app/file_storage.hpp"
#include "platform/settings_store.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

struct temp_dir : ::testing::Test {
    std::string dir;

    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "pp_storage_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    static void put_file(const std::string& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
};

using file_storage_test = temp_dir;

TEST_F(file_storage_test, a_missing_file_reads_as_nothing_stored) {
    eng::file_storage f(path("settings.txt"));
    EXPECT_EQ(f.read(), std::nullopt);
    EXPECT_EQ(f.last_error(), "");
}

TEST_F(file_storage_test, each_write_replaces_the_whole_file_and_leaves_no_temporary) {
    eng::file_storage f(path("settings.txt"));
    ASSERT_TRUE(f.write("first, and longer than the second\n"));
    ASSERT_TRUE(f.write(std::string("two\0bytes", 9)));
    EXPECT_EQ(f.read(), std::string("two\0bytes", 9));
    EXPECT_FALSE(fs::exists(path("settings.txt.tmp")));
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
        store.load_from(f, log);
        store.set_int("fase1", 2);
        store.set_int("highscore", 123456);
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
    text[text.find("fase2")] = 'F';
    put_file(path("settings.txt"), text);

    eng::settings_store back;
    back.load_from(f, log);
    EXPECT_EQ(back.get_int("fase1"), 1);
    EXPECT_FALSE(back.has("fase2"));
    EXPECT_FALSE(back.has("Fase2"));
    EXPECT_EQ(log.total_lines(), 1u);
}

// ---- data directory ---------------------------------------------------------

TEST(data_dir, follows_xdg_then_home_then_the_working_directory) {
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
        SCOPED_TRACE(std::string(r.xdg ? r.xdg : "(unset)") + " | " + (r.home ? r.home : "(unset)"));
        EXPECT_EQ(eng::data_dir_for(r.xdg, r.home), r.expected);
    }
}

TEST(data_dir, default_reads_xdg_data_home_from_the_environment) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_DATA_HOME", "/tmp/pp-xdg-test", 1);
    EXPECT_EQ(eng::default_data_dir(), "/tmp/pp-xdg-test/parsec-patrol");
    if (saved) ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

using ensure_dir_test = temp_dir;

TEST_F(ensure_dir_test, creates_missing_parents_and_accepts_an_existing_directory) {
    std::string error;
    EXPECT_TRUE(eng::ensure_dir(path("a/b/c"), &error));
    EXPECT_TRUE(fs::is_directory(path("a/b/c")));
    EXPECT_TRUE(eng::ensure_dir(path("a/b/c"), &error));
    EXPECT_EQ(error, "");
}

TEST_F(ensure_dir_test, a_file_in_the_way_is_reported) {
    put_file(path("blocker"), "x");
    std::string error;
    EXPECT_FALSE(eng::ensure_dir(path("blocker/sub"), &error));
    EXPECT_NE(error.find("blocker"), std::string::npos);
    EXPECT_FALSE(eng::ensure_dir(path("blocker"), &error));
    EXPECT_FALSE(eng::ensure_dir(path("blocker"), nullptr));
}

} // namespace
