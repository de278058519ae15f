#include "app/game_session.hpp"

#include "app/online_files.hpp"

#include <span>
#include <vector>

#include "app/data_dir.hpp"
#include "app/file_storage.hpp"
#include "app/stored_file.hpp"
#include "game/core/settings_keys.hpp"
#include "platform/replay/replay.hpp"

namespace eng {

namespace {

// Far more than any settings file or table holds; a larger one is damage.
constexpr std::size_t max_settings_bytes = std::size_t{4} << 20;
constexpr std::size_t max_board_bytes = std::size_t{1} << 20;
// A kept run is a replay file; the replay reader refuses larger ones.
constexpr std::size_t max_run_bytes = replay_limits{}.max_bytes;

} // namespace

game_session::game_session(storages s, const session_options& opt)
    : storage_(std::move(s)),
      host(for_host(storage_),
           host_options{.load_assets = opt.load_assets, .sound = opt.sound}),
      data_dir(opt.data_dir) {}

std::optional<game_session::storages> game_session::open_storages(const std::string& dir,
                                                                   std::vector<std::string>& log,
                                                                   std::string* error) {
    storages s;
    if (dir.empty()) return s;
    std::string why;
    if (!ensure_dir(dir, &why)) {
        if (error) *error = "cannot use data directory \"" + dir + "\": " + why;
        return std::nullopt;
    }
    if (auto file = open_stored(dir + "/settings.txt", max_settings_bytes, "settings", log)) {
        s.settings_file = file.get();
        s.settings = std::move(file);
    } else {
        s.settings = std::make_unique<read_only_guard>();
    }
    // The table stays in memory when its file cannot be read.
    if (auto file = open_stored(dir + "/leaderboard.txt", max_board_bytes, "leaderboard", log)) {
        s.board_file = file.get();
        s.board = std::move(file);
    } else {
        s.board = std::make_unique<memory_storage>();
    }
    // A kept run that cannot be read is only not offered; the next run
    // replaces it, after keeping it aside. One that is no file of ours
    // (a FIFO) is left alone, and the runs are not kept.
    s.last_run = open_run(dir + "/last_run.ppr", "last run", log, nullptr);
    s.best_run = open_run(dir + "/best_run.ppr", "best run", log, &s.best_run_file);
    return s;
}

std::unique_ptr<settings_storage> game_session::open_run(const std::string& path, const char* what,
                                                         std::vector<std::string>& log, file_storage** kept) {
    std::unique_ptr<file_storage> file = open_stored(path, max_run_bytes, what, log);
    if (!file) return std::make_unique<read_only_guard>();
    if (std::optional<std::string> bytes = file->read()) {
        replay_read r = decode_replay(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        if (!r.ok) {
            log.push_back(std::string(what) + ": '" + path + "' is not a replay this game reads (" + r.error +
                          "); kept aside before the next run replaces it");
            file->keep_before_next_write();
        }
    }
    if (kept) *kept = file.get();
    return file;
}

host_storage game_session::for_host(const storages& s) {
    return {.settings = s.settings.get(),
            .leaderboard = s.board.get(),
            .last_run = s.last_run.get(),
            .best_run = s.best_run.get()};
}

void game_session::keep_damage_aside() {
    if (storage_.settings_file) {
        storage_.settings_file->log_to(w.log);
        if (!host.settings_loaded_cleanly()) storage_.settings_file->keep_before_next_write();
    }
    if (storage_.board_file) {
        storage_.board_file->log_to(w.log);
        if (!host.board_loaded_cleanly()) storage_.board_file->keep_before_next_write();
    }
    if (storage_.best_run_file) storage_.best_run_file->log_to(w.log);
}

std::unique_ptr<game_session> game_session::open(const session_options& opt, std::string* error) {
    // The log belongs to the host's world, which does not exist yet, so lines from opening the
    // files are collected here and written once the session is built.
    std::vector<std::string> log;
    std::optional<storages> s = open_storages(opt.data_dir, log, error);
    if (!s) return nullptr;
    auto session = std::make_unique<game_session>(std::move(*s), opt);
    for (const std::string& line : log) session->w.log.write(line);
    session->keep_damage_aside();
    return session;
}

bool game_session::use_data_dir(const std::string& dir, std::string* error) {
    std::vector<std::string> log;
    std::optional<storages> s = open_storages(dir, log, error);
    if (!s) return false;
    for (const std::string& line : log) w.log.write(line);
    // The host lets go of the old storages before they go.
    host.use_storage(for_host(*s));
    // Moving the storages hands over the unique_ptrs but leaves the objects where they are, so the
    // pointers the host was just given, and the raw file pointers inside, stay valid.
    storage_ = std::move(*s);
    data_dir = dir;
    keep_damage_aside();
    return true;
}

void game_session::connect_server(const std::string& url) {
    // "local" goes back to the board kept on the device, for later starts too.
    if (url == local_server) w.store.set(keys::server_url, std::string());
    else if (!url.empty()) w.store.set(keys::server_url, url);
    std::string server = normalized_server_url(w.store.get(keys::server_url));
    if (server.empty()) {
        if (w.store.has(keys::server_url) && !w.store.get(keys::server_url).empty())
            w.log.write("leaderboard: the kept server address is not an http or https address; using the local board");
        return;
    }
    http = std::make_unique<http_client>(w.log);
    if (data_dir.empty()) online_items = std::make_unique<memory_online_storage>();
    else online_items = std::make_unique<online_files>(data_dir, w.log);
    online = std::make_unique<online_services>(server, *http, *online_items);
    online->install(w, svc);
    online_leaderboard* board = &online->board;
    board->kept_best_run = [this]() -> std::optional<std::string> {
        return storage_.best_run ? storage_.best_run->read() : std::nullopt;
    };
    host.on_run_done = [this, board](const replay& r) { board->run_done(r, w.store.get(keys::highscore)); };
}

// For 90000 ms this makes at most 1800 waits of 50 ms; each one also polls, which is what delivers
// the answers and lets pending fall to zero.
void game_session::disconnect(int ms) {
    // Whole milliseconds of waiting, a slice at a time, until nothing is in flight.
    for (int waited = 0; http && http->pending() > 0 && waited < ms; waited += 50) http->wait(50);
}

void game_session::settle_network(int ms) {
    if (http) http->settle(ms);
}

} // namespace eng
