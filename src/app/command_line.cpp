#include "app/command_line.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/data_dir.hpp"
#include "game/services/online_services.hpp"
#include "platform/log_text.hpp"
#include "platform/replay/replay.hpp"

namespace eng {

namespace {

// Scripted input is small text; more than this is not a script.
constexpr long long max_input_bytes = 16LL << 20;

bool to_double(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

template <class T>
bool to_int(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// Outside text inside an error: quoted, and kept to one printable line.
std::string quoted(std::string_view s) {
    std::string out(1, '"');
    out += printable_line(s);
    out += '"';
    return out;
}

bool is_time(double t) { return t >= 0 && t <= max_run_seconds; }

// In double, so that no huge count is ever converted to an integer.
double frames_wanted(const command_line& c) {
    const double default_seconds = c.bot ? 3600.0 : 10.0;
    double frames = c.frames ? static_cast<double>(*c.frames)
                             : std::ceil((c.seconds ? *c.seconds : default_seconds) / c.dt - 1e-9);
    if (c.screenshot_at) frames = std::max(frames, std::ceil(*c.screenshot_at / c.dt - 1e-9));
    return frames;
}

std::string check_run_length(const command_line& c) {
    const double frames = frames_wanted(c);
    if (frames < 1) return "the run would have no frame: --seconds is shorter than one --dt";
    if (frames > static_cast<double>(max_run_frames))
        return "the run would take more than " + std::to_string(max_run_frames) +
               " frames (ten days at 60 a second); give a shorter run or a longer --dt";
    if (frames * c.dt > max_run_seconds + 1e-6) return "the run would last more than ten simulated days";
    return {};
}

std::string check_input(const char* option, const std::string& path, long long max_bytes) {
    if (path.empty()) return {};
    struct stat st {};
    const std::string named = std::string(option) + " " + quoted(path);
    if (::stat(path.c_str(), &st) != 0) return named + ": " + std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return named + " is not a regular file";
    if (st.st_size > max_bytes) return named + " is larger than " + std::to_string(max_bytes) + " bytes";
    return {};
}

std::string check_output(const char* option, const std::string& path) {
    if (path.empty()) return {};
    const std::string named = std::string(option) + " " + quoted(path);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return named + " is a directory";
        if (S_ISREG(st.st_mode)) {
            if (::access(path.c_str(), W_OK) != 0) return named + " cannot be written: " + std::strerror(errno);
            return {};
        }
        // A FIFO or a device: only one that takes output now (a FIFO nobody
        // reads would hold the run up).
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return named + " cannot be written: " + std::strerror(errno);
        ::close(fd);
        return {};
    }
    if (errno != ENOENT) return named + ": " + std::strerror(errno);
    const std::string dir = parent_dir(path);
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return named + ": there is no directory " + quoted(dir);
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return named + ": cannot write in " + quoted(dir);
    return {};
}

} // namespace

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
           "  --dt SECONDS          frame time (default 1/60; 0.000001 to 10)\n"
           "  --seed N              seed of every random draw (default 1)\n"
           "  --data-dir DIR        read and write progress in DIR (default: in memory only)\n"
           "  --set KEY=VALUE       write a setting first (integer, float with '.', else text)\n"
           "  --input FILE          scripted input, one event a line:\n"
           "                          T touch X Y [F] | T release [F] | T cancel [F]\n"
           "                          T key NAME down|up\n"
           "                          T press NAME | T text WORDS\n"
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
           "  --replay FILE         watch a replay (window: space pauses, right arrow 2x/4x,\n"
           "                        Escape leaves); headless: play it again as fast as it goes; the\n"
           "                        report gives score, final_scene, frames, state_hash\n"
           "  --verify              with --replay: exit 0 when it plays out as it claims, else 3\n"
           "\n"
           "  --help                this text\n";
}

parse_result parse_command_line(const std::vector<std::string>& args) {
    parse_result r;
    command_line& c = r.cl;
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    const std::string days = std::to_string(static_cast<long>(max_run_seconds));
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") c.help = true;
        else if (a == "--headless") c.headless = true;
        else if (a == "--demo") c.demo = true;
        else if (a == "--bot") c.bot = true;
        else if (a == "--fullscreen") c.fullscreen = true;
        else if (a == "--renderer") {
            if (!value(c.renderer) || (c.renderer != "auto" && c.renderer != "gpu" && c.renderer != "surface"))
                return fail("--renderer needs auto, gpu or surface");
        }
        else if (a == "--scene") { if (!value(c.scene) || c.scene.empty()) return fail("--scene needs a name"); }
        else if (a == "--seconds") {
            double s;
            if (!value(v) || !to_double(v, s) || s <= 0 || s > max_run_seconds)
                return fail("--seconds needs a number of seconds > 0 and at most " + days + " (ten days)");
            c.seconds = s;
        } else if (a == "--frames") {
            long n;
            if (!value(v) || !to_int(v, n) || n < 1 || n > max_run_frames)
                return fail("--frames needs a whole number from 1 to " + std::to_string(max_run_frames));
            c.frames = n;
        } else if (a == "--dt") {
            if (!value(v) || !to_double(v, c.dt) || c.dt < min_frame_seconds || c.dt > max_frame_seconds)
                return fail("--dt needs seconds from 0.000001 to 10");
        } else if (a == "--seed") {
            if (!value(v) || !to_int(v, c.seed)) return fail("--seed needs a whole number");
            c.seed_given = true;
        } else if (a == "--data-dir") {
            if (!value(c.data_dir) || c.data_dir.empty()) return fail("--data-dir needs a directory");
        } else if (a == "--set") {
            if (!value(v)) return fail("--set needs KEY=VALUE");
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) return fail("--set needs KEY=VALUE, got " + quoted(v));
            c.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (a == "--input") { if (!value(c.input_file)) return fail("--input needs a file"); }
        else if (a == "--dump") { if (!value(c.dump_file)) return fail("--dump needs a file"); }
        else if (a == "--dump-at") {
            if (!value(v)) return fail("--dump-at needs times, like 1,2.5,10");
            std::size_t start = 0;
            while (start <= v.size()) {
                std::size_t comma = v.find(',', start);
                std::string part = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                double t;
                if (!to_double(part, t) || !is_time(t))
                    return fail("--dump-at: " + quoted(part) + " is not a time from 0 to " + days + " seconds");
                c.dump_at.push_back(t);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (a == "--report") { if (!value(c.report_file)) return fail("--report needs a file"); }
        else if (a == "--log") { if (!value(c.log_file)) return fail("--log needs a file"); }
        else if (a == "--screenshot") { if (!value(c.screenshot_file)) return fail("--screenshot needs a file"); }
        else if (a == "--at") {
            double t;
            if (!value(v) || !to_double(v, t) || !is_time(t))
                return fail("--at needs a time in seconds from 0 to " + days);
            c.screenshot_at = t;
        } else if (a == "--audio-out") { if (!value(c.audio_out)) return fail("--audio-out needs a file"); }
        else if (a == "--record") { if (!value(c.record_file) || c.record_file.empty()) return fail("--record needs a file"); }
        else if (a == "--replay") { if (!value(c.replay_file) || c.replay_file.empty()) return fail("--replay needs a file"); }
        else if (a == "--verify") c.verify = true;
        else if (a == "--server") {
            if (!value(c.server) || normalized_server_url(c.server).empty())
                return fail("--server needs an address such as http://127.0.0.1:8787");
        }
        else return fail("unknown option " + quoted(a) + " (see --help)");
    }
    if (c.help) return r;
    if (c.seconds && c.frames) return fail("give --seconds or --frames, not both");
    if (!c.dump_at.empty() && c.dump_file.empty()) return fail("--dump-at needs --dump FILE");
    if (c.screenshot_at && c.screenshot_file.empty()) return fail("--at needs --screenshot FILE");
    if (c.verify && c.replay_file.empty()) return fail("--verify needs --replay FILE");
    if (c.verify && !c.headless) return fail("--verify checks a replay headless: add --headless");
    if (!c.replay_file.empty() && (!c.scene.empty() || c.bot || !c.input_file.empty() || !c.record_file.empty()))
        return fail("--replay plays what the replay holds: no --scene, --bot, --input or --record with it");
    if (c.headless && c.scene.empty() && c.replay_file.empty()) return fail("--headless needs --scene NAME");
    // A replay lasts as long as it holds; every other headless run is bounded here.
    if (c.headless && c.replay_file.empty()) {
        std::string too_long = check_run_length(c);
        if (!too_long.empty()) return fail(std::move(too_long));
    }
    return r;
}

long frames_to_run(const command_line& c) {
    return static_cast<long>(std::clamp(frames_wanted(c), 0.0, static_cast<double>(max_run_frames)));
}

std::string check_command_line_files(const command_line& c) {
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--log", &c.log_file},           {"--report", &c.report_file}, {"--dump", &c.dump_file},
        {"--screenshot", &c.screenshot_file}, {"--audio-out", &c.audio_out}, {"--record", &c.record_file},
    };
    std::string problem = check_input("--input", c.input_file, max_input_bytes);
    if (problem.empty())
        problem = check_input("--replay", c.replay_file, static_cast<long long>(replay_limits{}.max_bytes));
    for (const auto& [option, path] : outputs)
        if (problem.empty()) problem = check_output(option, *path);
    return problem;
}

void print_error(std::string_view message) {
    std::fprintf(stderr, "parsec-patrol: %s\n", printable_line(message).c_str());
}

} // namespace eng
