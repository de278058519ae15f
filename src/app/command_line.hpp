#pragma once
// The executable's options, parsed without touching anything, so that bad
// arguments can be reported before a window or a world exists.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

struct command_line {
    bool headless = false;
    bool help = false;
    bool demo = false;        // window: the autopilot plays
    bool bot = false;         // headless: the autopilot plays
    bool fullscreen = false;
    std::string renderer = "auto";  // window: auto | gpu | surface
    std::string scene;        // empty: the start-up scene
    std::optional<double> seconds;
    std::optional<long> frames;
    double dt = 1.0 / 60;
    unsigned long long seed = 1;
    bool seed_given = false;  // the window seeds from the system without one
    std::string data_dir;     // empty: headless keeps settings in memory; window uses the default
    std::vector<std::pair<std::string, std::string>> sets;  // --set KEY=VALUE
    std::string input_file;
    std::vector<double> dump_at;
    std::string dump_file;
    std::string report_file;
    std::string log_file;
    std::string screenshot_file;
    std::optional<double> screenshot_at;
    std::string audio_out;
    std::string record_file;  // headless: the level run as a replay
    std::string replay_file;  // play this replay (headless: re-simulate it)
    bool verify = false;      // headless replay: exit 3 unless it plays out as it claims
    std::string server;       // the leaderboard server; empty: the one kept in the settings, if any
};

// Bounds of a headless run, so that a typo gives an error rather than a
// silent empty run or one that takes hours.
constexpr double max_run_seconds = 10 * 24 * 3600.0;  // ten simulated days
constexpr double min_frame_seconds = 1e-6;
constexpr double max_frame_seconds = 10;
constexpr long max_run_frames = 10L * 24 * 3600 * 60;  // ten days at 60 frames a second

struct parse_result {
    command_line cl;
    std::string error;  // empty when the arguments are good
};

parse_result parse_command_line(const std::vector<std::string>& args);
const char* usage_text();

// Outside text inside an error: quoted, and kept to one printable line.
std::string quoted(std::string_view s);

// Prints "parsec-patrol: " and the message as one printable line.
void print_error(std::string_view message);

} // namespace eng
