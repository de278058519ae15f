/*
 * Opens what a headless run needs and hands it over as one headless_setup, or as null. Each helper
 * prints its own error, so open_headless_run only has to stop at the first failure, and the
 * destructor of the half-filled setup releases what was already open. An empty path means the
 * option was not given and counts as success.
 */
#include "app/runner_setup.hpp"

#include <climits>
#include <cstdlib>

#include "app/log_file.hpp"
#include "app/regular_file.hpp"

namespace eng {

namespace {

// Scripted input is small text; more than this is not a script.
constexpr std::size_t max_input_bytes = std::size_t{16} << 20;

bool read_script(const std::string& path, input_script& out) {
    if (path.empty()) return true;
    file_read in = read_regular_file(path, max_input_bytes);
    if (in.status != read_status::ok) {
        // The phrase reads on from the name, as in: input file "x" is a directory, not a regular
        // file. Only a missing file comes without one, so it is worded here.
        print_error("input file \"" + path + "\" " + (in.error.empty() ? "does not exist" : in.error));
        return false;
    }
    out = parse_input_script(in.text);
    if (!out.error.empty()) {
        print_error(path + ": " + out.error);
        return false;
    }
    return true;
}

bool open_dump(const std::string& path, std::ofstream& out) {
    if (path.empty()) return true;
    out.open(path, std::ios::binary);
    if (out) return true;
    print_error("cannot write dump file \"" + path + "\"");
    return false;
}

std::unique_ptr<game_session> open_session(const command_line& cl) {
    session_options so;
    so.data_dir = cl.data_dir;
    so.sound = !cl.audio_out.empty();  // only a run that writes its sound needs it made
    std::string error;
    auto session = game_session::open(so, &error);
    if (!session) {
        print_error(error);
        return nullptr;
    }
    // The scene is only looked up here, not started; an unknown name ends the run before the log
    // is routed or a setting changed.
    if (!session->w.has_scene(cl.scene)) {
        print_error("unknown scene \"" + cl.scene + "\"");
        return nullptr;
    }
    return session;
}

// From now on the world's log goes to the file, and what was logged while
// the session opened (a damaged settings file) goes there first.
void route_log(world& w, std::FILE* log_file) {
    // The sink keeps the bare FILE pointer, so it must be removed before that file is closed;
    // ~headless_setup does this. The length is passed to the format because a string_view need not
    // end in a null.
    w.log.set_sink([log_file](std::string_view line) {
        std::FILE* out = log_file ? log_file : stderr;
        std::fprintf(out, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    for (const std::string& line : w.log.lines()) {
        std::FILE* out = log_file ? log_file : stderr;
        std::fprintf(out, "%s\n", line.c_str());
    }
}

} // namespace

// The session member is destroyed only after this body has run, so with the sink still set, a line
// logged during its teardown would go to a closed FILE.
headless_setup::~headless_setup() {
    if (session) session->w.log.set_sink(nullptr);
    if (log_file) std::fclose(log_file);
}

void apply_set(settings_store& store, const std::string& key, const std::string& v) {
    char* end = nullptr;
    long i = std::strtol(v.c_str(), &end, 10);
    // strtol stops at the end of an empty string too, so without the first test "" would be stored
    // as 0. "42" becomes an integer; "3000000000" is beyond 32 bits and, having no point, ends up
    // as text.
    if (!v.empty() && end && *end == '\0' && i >= INT32_MIN && i <= INT32_MAX) {
        store.set_int(key, static_cast<std::int32_t>(i));
        return;
    }
    float f = std::strtof(v.c_str(), &end);
    // "1.5" fails above, because strtol stops at the point, and is stored as a float. "1e3" has no
    // point and "1.5x" has characters left over, so both are kept as text.
    if (v.find('.') != std::string::npos && end && *end == '\0') {
        store.set_float(key, f);
        return;
    }
    store.set_string(key, v);
}

std::unique_ptr<headless_setup> open_headless_run(const command_line& cl) {
    auto run = std::make_unique<headless_setup>();
    if (!read_script(cl.input_file, run->script)) return nullptr;
    if (!open_log_file(cl.log_file, &run->log_file)) return nullptr;
    if (!open_dump(cl.dump_file, run->dump)) return nullptr;
    run->session = open_session(cl);
    if (!run->session) return nullptr;
    world& w = run->session->w;
    // Routed before the settings are applied and flushed, so that what those steps log reaches the
    // file as well.
    route_log(w, run->log_file);
    w.random.reseed(cl.seed);
    for (const auto& [k, v] : cl.sets) apply_set(w.store, k, v);
    if (w.storage) w.store.flush(*w.storage, w.log);
    return run;
}

} // namespace eng
