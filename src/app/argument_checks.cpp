/*
 * Answers each question about a parsed command_line with an empty string or one line naming the
 * first problem, and works out how many frames a run takes. check_combinations looks at the
 * options alone and bounds a headless run through check_run_length; check_command_line_files asks
 * the file system about the input and output paths. frames_wanted is the one length formula,
 * shared by the bound and by frames_to_run, so a change to it moves both together. Nothing is kept
 * between calls.
 */
#include "app/argument_checks.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/data_dir.hpp"
#include "platform/replay/replay.hpp"

namespace eng {

namespace {

// Scripted input is small text; more than this is not a script.
constexpr long long max_input_bytes = 16LL << 20;

// In double, so that no huge count is ever converted to an integer.
double frames_wanted(const command_line& c) {
    const double default_seconds = c.bot ? 3600.0 : 10.0;
    // --frames is taken as it is; a time is rounded up to whole frames, so 0.25 s at --dt 0.1
    // gives 3. The 1e-9 comes off first because a division can land just above a whole number:
    // 600.0000000001 must give 600 frames, not 601.
    double frames = c.frames ? static_cast<double>(*c.frames)
                             : std::ceil((c.seconds ? *c.seconds : default_seconds) / c.dt - 1e-9);
    // --at can only lengthen the run, even one set by --frames: --seconds 1 --at 2 at --dt 0.5
    // takes 4 frames, not 2.
    if (c.screenshot_at) frames = std::max(frames, std::ceil(*c.screenshot_at / c.dt - 1e-9));
    return frames;
}

std::string check_run_length(const command_line& c) {
    const double frames = frames_wanted(c);
    if (frames < 1) return "the run would have no frame: --seconds is shorter than one --dt";
    if (frames > static_cast<double>(max_run_frames))
        return "the run would take more than " + std::to_string(max_run_frames) +
               " frames (ten days at 60 a second); give a shorter run or a longer --dt";
    // The frame cap does not bound the time when dt is long: 100000 frames at --dt 10 are under
    // the cap but last 1000000 s, past the 864000 allowed. The 1e-6 absorbs rounding in the
    // product.
    if (frames * c.dt > max_run_seconds + 1e-6) return "the run would last more than ten simulated days";
    return {};
}

std::string check_input(const char* option, const std::string& path, long long max_bytes) {
    if (path.empty()) return {};
    struct stat st {};
    const std::string named = std::string(option) + " " + quoted(path);
    // stat follows symbolic links, so a link to a regular file passes as one.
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
        // O_NONBLOCK makes the open of a FIFO without a reader fail at once with ENXIO instead of
        // waiting for one.
        if (fd < 0) return named + " cannot be written: " + std::strerror(errno);
        ::close(fd);
        return {};
    }
    // ENOENT can mean a new file or a missing directory, so the parent is looked at next to tell
    // them apart.
    if (errno != ENOENT) return named + ": " + std::strerror(errno);
    const std::string dir = parent_dir(path);
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return named + ": there is no directory " + quoted(dir);
    // Creating a file takes both write and search permission on its directory.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return named + ": cannot write in " + quoted(dir);
    return {};
}

} // namespace

std::string check_combinations(const command_line& c) {
    if (c.seconds && c.frames) return "give --seconds or --frames, not both";
    if (!c.dump_at.empty() && c.dump_file.empty()) return "--dump-at needs --dump FILE";
    if (c.screenshot_at && c.screenshot_file.empty()) return "--at needs --screenshot FILE";
    if (c.verify && c.replay_file.empty()) return "--verify needs --replay FILE";
    if (c.verify && !c.headless) return "--verify checks a replay headless: add --headless";
    if (!c.replay_file.empty() && (!c.scene.empty() || c.bot || !c.input_file.empty() || !c.record_file.empty()))
        return "--replay plays what the replay holds: no --scene, --bot, --input or --record with it";
    // A scene next to a replay was refused above, so a headless run that passes here has exactly
    // one of the two.
    if (c.headless && c.scene.empty() && c.replay_file.empty()) return "--headless needs --scene NAME";
    // A replay lasts as long as it holds; every other headless run is bounded here.
    if (c.headless && c.replay_file.empty()) {
        std::string too_long = check_run_length(c);
        if (!too_long.empty()) return too_long;
    }
    return {};
}

// The clamp happens in double because converting an out-of-range double to long is undefined. It
// changes nothing for a length that check_run_length has accepted.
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
    // Once a problem is set the remaining paths are skipped, so the table's order decides which
    // bad output is named.
    for (const auto& [option, path] : outputs)
        if (problem.empty()) problem = check_output(option, *path);
    return problem;
}

} // namespace eng
