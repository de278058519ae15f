/*
 * Turns the program's arguments into a command_line, or into one line saying what is wrong. The
 * parser looks each argument up in three tables: flags, texts kept as they stand, and values with
 * a reader function of their own. Table entries point to members of command_line or to readers, so
 * a new option is mostly a new row. The first bad option ends the parse; only when all are read
 * are their combinations checked. Messages that repeat what the user typed pass it through
 * printable_line.
 */
#include "app/command_line.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/argument_checks.hpp"
#include "game/services/online_services.hpp"
#include "platform/log_text.hpp"

namespace eng {

namespace {

// Takes the text only if strtod used all of it and the result is finite: "1.5x", "nan" and "1e999"
// are refused. The empty test is needed because strtod would stop at the end of an empty text and
// give 0. The output is written even on failure, so callers read into a local first.
bool to_double(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Stricter than strtod: from_chars takes no leading space or plus sign, and reports a number too
// large for T. The pointer test refuses leftovers, as in "12abc" or "1.5".
template <class T>
bool to_int(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

bool is_time(double t) { return t >= 0 && t <= max_run_seconds; }

// The upper limit in whole seconds, for messages; the cast avoids the six decimals to_string would
// print for a double.
std::string days() { return std::to_string(static_cast<long>(max_run_seconds)); }

// ---- the options ----
// Each reader takes the option's value (null when the arguments ended
// before it) and returns the line to print when it is no good.

struct flag_option {
    const char* name;
    // Points to a member, not to a value, so one constant table serves any command_line.
    bool command_line::*field;
};

// Two names may set the same field, as --help and -h do.
constexpr flag_option flag_options[] = {
    {"--help", &command_line::help},     {"-h", &command_line::help},   {"--headless", &command_line::headless},
    {"--demo", &command_line::demo},     {"--bot", &command_line::bot}, {"--fullscreen", &command_line::fullscreen},
    {"--verify", &command_line::verify},
};

// Names and paths, kept as they stand.
struct text_option {
    const char* name;
    std::string command_line::*field;
    // Tells whether an empty argument is taken and stored or refused like an absent one.
    bool may_be_empty;
    // The whole line to print, not just the option's name.
    const char* needs;
};

constexpr text_option text_options[] = {
    {"--scene", &command_line::scene, false, "--scene needs a name"},
    {"--data-dir", &command_line::data_dir, false, "--data-dir needs a directory"},
    {"--input", &command_line::input_file, true, "--input needs a file"},
    {"--dump", &command_line::dump_file, true, "--dump needs a file"},
    {"--report", &command_line::report_file, true, "--report needs a file"},
    {"--log", &command_line::log_file, true, "--log needs a file"},
    {"--screenshot", &command_line::screenshot_file, true, "--screenshot needs a file"},
    {"--audio-out", &command_line::audio_out, true, "--audio-out needs a file"},
    {"--record", &command_line::record_file, false, "--record needs a file"},
    {"--replay", &command_line::replay_file, false, "--replay needs a file"},
};

// The null test comes first, since the value is only there to look at when an argument followed.
std::string read_text(command_line& c, const text_option& o, const std::string* v) {
    if (!v || (!o.may_be_empty && v->empty())) return o.needs;
    c.*o.field = *v;
    return {};
}

std::string read_renderer(command_line& c, const std::string* v) {
    if (!v || (*v != "auto" && *v != "gpu" && *v != "surface")) return "--renderer needs auto, gpu or surface";
    c.renderer = *v;
    return {};
}

// Zero is refused but the upper limit itself is allowed. The order of the tests matters: s has no
// value until to_double has run.
std::string read_seconds(command_line& c, const std::string* v) {
    double s;
    if (!v || !to_double(*v, s) || s <= 0 || s > max_run_seconds)
        return "--seconds needs a number of seconds > 0 and at most " + days() + " (ten days)";
    c.seconds = s;
    return {};
}

// Whole numbers only: "600" is good, but "1e3" is refused because the reading stops at the e.
std::string read_frames(command_line& c, const std::string* v) {
    long n;
    if (!v || !to_int(*v, n) || n < 1 || n > max_run_frames)
        return "--frames needs a whole number from 1 to " + std::to_string(max_run_frames);
    c.frames = n;
    return {};
}

// Both limits are allowed. The message and the usage text spell them out by hand, so they must be
// changed along with the constants.
std::string read_dt(command_line& c, const std::string* v) {
    double dt;
    if (!v || !to_double(*v, dt) || dt < min_frame_seconds || dt > max_frame_seconds)
        return "--dt needs seconds from 0.000001 to 10";
    c.dt = dt;
    return {};
}

std::string read_seed(command_line& c, const std::string* v) {
    if (!v || !to_int(*v, c.seed)) return "--seed needs a whole number";
    // Records that the seed was chosen, which the number alone cannot show when it equals the
    // default.
    c.seed_given = true;
    return {};
}

// Splits at the first equals sign, so "a=b=c" sets a to "b=c", and "a=" gives an empty value. A
// key is required, so "=b" is refused. Each use adds a pair, and the pairs keep their order.
std::string read_set(command_line& c, const std::string* v) {
    if (!v) return "--set needs KEY=VALUE";
    auto eq = v->find('=');
    if (eq == std::string::npos || eq == 0) return "--set needs KEY=VALUE, got " + quoted(*v);
    c.sets.emplace_back(v->substr(0, eq), v->substr(eq + 1));
    return {};
}

std::string read_dump_at(command_line& c, const std::string* v) {
    if (!v) return "--dump-at needs times, like 1,2.5,10";
    std::size_t start = 0;
    // "1,2.5,10" is cut at starts 0, 2 and 6. Equality is let through so that a trailing comma, as
    // in "1,", still yields an empty last part, which to_double refuses. Times are added in the
    // order given, neither sorted nor rid of duplicates.
    while (start <= v->size()) {
        std::size_t comma = v->find(',', start);
        std::string part = v->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double t;
        if (!to_double(part, t) || !is_time(t))
            return "--dump-at: " + quoted(part) + " is not a time from 0 to " + days() + " seconds";
        c.dump_at.push_back(t);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return {};
}

// Zero is a valid time here, unlike the length given to --seconds.
std::string read_at(command_line& c, const std::string* v) {
    double t;
    if (!v || !to_double(*v, t) || !is_time(t)) return "--at needs a time in seconds from 0 to " + days();
    c.screenshot_at = t;
    return {};
}

std::string read_server(command_line& c, const std::string* v) {
    // "local" is tested first because it is a word of its own, not an address. Normalizing only
    // serves as the check: the text is stored as typed.
    if (!v || (*v != "local" && normalized_server_url(*v).empty()))
        return "--server needs an address such as http://127.0.0.1:8787, or local";
    c.server = *v;
    return {};
}

// Values that are read and checked.
struct value_option {
    const char* name;
    // Returns an empty string when the value was good; otherwise the line to print.
    std::string (*read)(command_line&, const std::string*);
};

constexpr value_option value_options[] = {
    {"--renderer", read_renderer}, {"--seconds", read_seconds}, {"--frames", read_frames},
    {"--dt", read_dt},             {"--seed", read_seed},       {"--set", read_set},
    {"--dump-at", read_dump_at},   {"--at", read_at},           {"--server", read_server},
};

// Takes the table by reference so that its length is deduced, and compares whole names:
// "--seconds=5" matches nothing and is reported as unknown. Gives null when no row fits.
template <class Option, std::size_t n>
const Option* option_named(const Option (&options)[n], std::string_view name) {
    for (const Option& o : options)
        if (name == o.name) return &o;
    return nullptr;
}

} // namespace

// A string literal, so the caller has nothing to free.
const char* usage_text() {
    return "usage: parsec-patrol [options]\n"
           "\n"
           "Window (default):\n"
           "  --scene NAME          start in this scene instead of the start-up scene\n"
           "  --demo                the autopilot plays on a store of its own (DEMO shows);\n"
           "                        a touch or key ends it and opens the menu\n"
           "  --seed N              seed of every random draw (default: from the system)\n"
           "  --log FILE            debug log into FILE (default: none)\n"
           "  --fullscreen          start full screen (F11 toggles)\n"
           "  --data-dir DIR        keep progress in DIR (default $XDG_DATA_HOME/parsec-patrol\n"
           "                        or ~/.local/share/parsec-patrol)\n"
           "  --renderer auto|gpu|surface   how frames reach the screen: the GPU's renderer,\n"
           "                        or our own scaler into the window surface (auto: the\n"
           "                        surface when the only GL renders on the CPU)\n"
           "  --report FILE         on close, write frames shown, CPU seconds, peak memory,\n"
           "                        the present path taken and when the first frame showed\n"
           "\n"
           "Headless runner:\n"
           "  --headless            run without a window, at a fixed frame time\n"
           "  --scene NAME          scene to run (required)\n"
           "  --seconds S | --frames N   how long to run (default 10 s; at most ten days)\n"
           "  --dt SECONDS          length of a displayed frame (default 1/60; 0.000001 to 10);\n"
           "                        the world ticks at 1/60 s whatever it is\n"
           "  --seed N              seed of every random draw (default 1)\n"
           "  --data-dir DIR        read and write progress in DIR (default: in memory only)\n"
           "  --set KEY=VALUE       write a setting first (integer, float with '.', else text)\n"
           "  --input FILE          scripted input, one event a line:\n"
           "                          T touch X Y [F] | T release [F] | T cancel [F]\n"
           "                          T key NAME down|up\n"
           "                          T press NAME | T text WORDS | T focus off|on\n"
           "                        (T: seconds since the start; X Y: world units;\n"
           "                        F: finger 0 to 9, default 0)\n"
           "  --bot                 the autopilot plays a campaign; the run ends on the end\n"
           "                        screen or game over (or after --seconds, default 3600)\n"
           "  --dump-at T1,T2,...   times to dump the scene ...\n"
           "  --dump FILE           ... as JSON lines into FILE\n"
           "  --report FILE         closing report as JSON\n"
           "  --log FILE            debug log into FILE (default standard error)\n"
           "  --screenshot FILE.png --at T   write the frame at time T and stop\n"
           "  --audio-out FILE.wav  write what the mixer played\n"
           "  --record FILE         keep the level run as a replay in FILE\n"
           "  --server URL          use the leaderboard server at URL (http or https); kept for later starts\n"
           "  --server local        go back to the leaderboard kept on this device (for later starts too)\n"
           "  --replay FILE         watch a replay (window: space pauses, right arrow 2x/4x,\n"
           "                        Escape leaves); headless: play it again as fast as it goes; the\n"
           "                        report gives score, final_scene, frames, state_hash\n"
           "  --verify              with --replay: exit 0 when it plays out as it claims, else 3\n"
           "\n"
           "  --help                this text\n";
}

// On an error the options read so far stay in the result, so callers should look at the error
// before using them. A text option given twice keeps the last value.
parse_result parse_command_line(const std::vector<std::string>& args) {
    parse_result r;
    command_line& c = r.cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (const flag_option* f = option_named(flag_options, a)) {
            c.*f->field = true;
            // Flags leave before the value is skipped, so the next argument is read as an option.
            continue;
        }
        // The next argument is taken as the value even if it looks like an option: "--dump --bot"
        // names a file "--bot". Null means that the arguments ended.
        const std::string* value = i + 1 < args.size() ? &args[i + 1] : nullptr;
        std::string error;
        if (const text_option* t = option_named(text_options, a)) error = read_text(c, *t, value);
        else if (const value_option* o = option_named(value_options, a)) error = o->read(c, value);
        else error = "unknown option " + quoted(a) + " (see --help)";
        if (!error.empty()) {
            r.error = std::move(error);
            return r;
        }
        ++i;  // the value
    }
    // Asking for help skips this check, so "--help" works beside options that lack a partner.
    if (!c.help) r.error = check_combinations(c);
    return r;
}

// The quotes show where the user's text begins and ends, even when it is empty or has spaces.
std::string quoted(std::string_view s) {
    std::string out(1, '"');
    out += printable_line(s);
    out += '"';
    return out;
}

// The message is passed as an argument and not as the format, so a percent sign in it prints as it
// is.
void print_error(std::string_view message) {
    std::fprintf(stderr, "parsec-patrol: %s\n", printable_line(message).c_str());
}

} // namespace eng
