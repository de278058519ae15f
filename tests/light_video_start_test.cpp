// The short Compose table the window's start hands libX11: the locale's
// own table found as libX11 finds it (alias, then compose.dir), and of it
// only the dead-key pairs an accented nickname needs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/light_video_start.hpp"

namespace {

namespace fs = std::filesystem;

// Parent directories come first because an ofstream does not create them: opening would fail
// silently and leave no file. The stream is a temporary, so the text is flushed and closed before
// the call returns.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

TEST(light_video_start, keeps_the_two_key_dead_key_sequences_and_nothing_else) {
    // Three of these eight lines survive: acute with a, tilde with space, diaeresis with U. The
    // comment, the include, the Multi_key line, the sequence of two dead keys and a letter, and
    // the line without a colon are dropped. Kept lines must come back byte for byte, tabs and
    // trailing comment included.
    const std::string table =
        "# UTF-8 (Unicode) compose sequences\n"
        "include \"%L\"\n"
        "<dead_acute> <a>\t\t\t: \"á\"\taacute # LATIN SMALL LETTER A WITH ACUTE\n"
        "<dead_tilde> <space>\t\t: \"~\"\tasciitilde\n"
        "<Multi_key> <a> <e>\t\t: \"æ\"\tae\n"
        "<dead_acute> <dead_cedilla> <c>\t: \"ḉ\"\n"
        "<dead_diaeresis> <U>\t\t: \"Ü\"\tUdiaeresis\n"
        "<dead_grave> broken line without a colon\n";
    EXPECT_EQ(eng::light_video_start::dead_key_pairs(table),
              "<dead_acute> <a>\t\t\t: \"á\"\taacute # LATIN SMALL LETTER A WITH ACUTE\n"
              "<dead_tilde> <space>\t\t: \"~\"\tasciitilde\n"
              "<dead_diaeresis> <U>\t\t: \"Ü\"\tUdiaeresis\n");
    EXPECT_EQ(eng::light_video_start::dead_key_pairs(""), "");
}

TEST(light_video_start, finds_the_locale_table_through_its_alias_as_libx11_does) {
    // The process id in the name keeps two test runs on one machine from writing into, or
    // removing, each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("pp_compose_" + std::to_string(::getpid()));
    write(dir / "locale.alias", "# aliases\nC.UTF-8:\t\t\ten_US.UTF-8\npt_BR.utf8:\tpt_BR.UTF-8\n");
    // The two lists run in opposite directions: locale.alias has the alias first, compose.dir has
    // the file first. C.UTF-8 thus becomes en_US.UTF-8, then en_US.UTF-8/Compose. The Compose
    // files themselves are not written, so the answer has to come from the lists alone.
    write(dir / "compose.dir",
          "# compose files\niso8859-1/Compose:\t\ten_US.ISO8859-1\nen_US.UTF-8/Compose:\t\ten_US.UTF-8\n"
          "pt_BR.UTF-8/Compose:\t\tpt_BR.UTF-8\n");
    const struct {
        const char* locale;
        std::string file;
    } cases[] = {
        {"C.UTF-8", (dir / "en_US.UTF-8/Compose").string()},      // through the alias
        {"en_US.UTF-8", (dir / "en_US.UTF-8/Compose").string()},  // named as it stands
        {"pt_BR.utf8", (dir / "pt_BR.UTF-8/Compose").string()},
        {"xx_YY.UTF-8", ""},  // no table: libX11's own choice stands
    };
    for (const auto& c : cases) EXPECT_EQ(eng::light_video_start::compose_file_for(dir.string(), c.locale), c.file) << c.locale;
    // With neither list to read, the answer is the same empty string as for an unknown locale.
    EXPECT_EQ(eng::light_video_start::compose_file_for((dir / "none").string(), "C.UTF-8"), "");
    fs::remove_all(dir);
}

TEST(light_video_start, a_players_own_table_and_session_bus_are_left_as_they_are) {
    const char* display = std::getenv("DISPLAY");
    // Copied at once, since a later setenv may invalidate the pointer getenv gave. Unset and empty
    // both become "" here, and both end as unset when the test puts the variable back.
    const std::string kept_display = display ? display : "";
    ::setenv("DISPLAY", ":99", 1);
    ::setenv("XCOMPOSEFILE", "/home/someone/.my-compose", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus", 1);
    {
        // The inner scope ends before the last check of XCOMPOSEFILE, so the destructor is tested
        // too, not just the constructor.
        eng::light_video_start start;
        EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), "/home/someone/.my-compose");
        EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1000/bus");
    }
    EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), "/home/someone/.my-compose");
    ::unsetenv("XCOMPOSEFILE");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string kept_runtime = runtime ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
    {
        eng::light_video_start start;  // no bus to reach: pointed at nothing while the video starts
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
        // Called while the object still lives, so the two variables must be gone before the
        // destructor runs, and the destructor then has to cope with an already restored
        // environment.
        start.restore();
        EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);  // a program started later finds its own
        EXPECT_EQ(std::getenv("XCOMPOSEFILE"), nullptr);
    }
    if (kept_runtime.empty()) ::unsetenv("XDG_RUNTIME_DIR");
    else ::setenv("XDG_RUNTIME_DIR", kept_runtime.c_str(), 1);
    if (kept_display.empty()) ::unsetenv("DISPLAY");
    else ::setenv("DISPLAY", kept_display.c_str(), 1);
}

} // namespace
