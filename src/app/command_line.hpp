#pragma once
// The executable's options, parsed without touching anything, so that bad
// arguments can be reported before a window or a world exists.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct command_line {
    bool headless = false;
    bool help = false;
    bool demo = false;        // window: the autopilot plays
    bool bot = false;         // headless: the autopilot plays
    bool fullscreen = false;
    std::string scene;        // empty: the start-up scene
    std::optional<double> seconds;
    std::optional<long> frames;
    double dt = 1.0 / 60;
    unsigned long long seed = 1;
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
};

struct parse_result {
    command_line cl;
    std::string error;  // empty when the arguments are good
};

parse_result parse_command_line(const std::vector<std::string>& args);
const char* usage_text();

} // namespace eng
