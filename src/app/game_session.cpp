#include "app/game_session.hpp"

#include <vector>

#include "app/data_dir.hpp"
#include "app/file_storage.hpp"

namespace eng {

namespace {

// Keeps the player's file safe when it exists but could not be read: the
// game plays on from memory and never overwrites it.
class read_only_guard final : public settings_storage {
public:
    std::optional<std::string> read() override { return std::nullopt; }
    bool write(std::string_view) override { return true; }
};

// A file that exists but cannot be read is kept as it is: the game keeps
// that text in memory instead.
std::unique_ptr<settings_storage> open_file(const std::string& path, bool guard, std::vector<std::string>& log,
                                            const char* what, const char* keeping) {
    auto file = std::make_unique<file_storage>(path);
    file->read();
    if (file->last_error().empty()) return file;
    log.push_back(std::string(what) + ": could not read " + file->path() + " (" + file->last_error() + "); " +
                  keeping);
    if (guard) return std::make_unique<read_only_guard>();
    return std::make_unique<memory_storage>();
}

} // namespace

game_session::game_session(storages s, const session_options& opt)
    : storage_(std::move(s)),
      host(host_storage{storage_.settings.get(), storage_.board.get()},
           host_options{.load_assets = opt.load_assets, .max_step = opt.max_step}),
      data_dir(opt.data_dir) {}

std::unique_ptr<game_session> game_session::open(const session_options& opt, std::string* error) {
    storages s;
    std::vector<std::string> log;
    if (!opt.data_dir.empty()) {
        std::string why;
        if (!ensure_dir(opt.data_dir, &why)) {
            if (error) *error = "cannot use data directory \"" + opt.data_dir + "\": " + why;
            return nullptr;
        }
        s.settings = open_file(opt.data_dir + "/settings.txt", true, log, "settings",
                               "playing on without saving so the file is kept as it is");
        s.board = open_file(opt.data_dir + "/leaderboard.txt", false, log, "leaderboard",
                            "keeping the table in memory so the file is kept as it is");
    }
    auto session = std::make_unique<game_session>(std::move(s), opt);
    for (const std::string& line : log) session->w.log.write(line);
    return session;
}

} // namespace eng
