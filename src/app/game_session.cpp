#include "app/game_session.hpp"

#include "app/data_dir.hpp"
#include "app/file_storage.hpp"
#include "game/game.hpp"

namespace eng {

namespace {

// Keeps the player's file safe when it exists but could not be read: the
// game plays on from memory and never overwrites it.
class read_only_guard final : public settings_storage {
public:
    std::optional<std::string> read() override { return std::nullopt; }
    bool write(std::string_view) override { return true; }
};

// The local leaderboard's table sits next to the settings, or in memory
// with them. A table that exists but cannot be read is kept as it is.
std::unique_ptr<settings_storage> open_board(const std::string& data_dir, debug_log& log) {
    if (data_dir.empty()) return std::make_unique<memory_storage>();
    auto file = std::make_unique<file_storage>(data_dir + "/leaderboard.txt");
    file->read();
    if (file->last_error().empty()) return file;
    log.write("leaderboard: could not read " + file->path() + " (" + file->last_error() +
              "); keeping the table in memory so the file is kept as it is");
    return std::make_unique<memory_storage>();
}

} // namespace

std::unique_ptr<game_session> game_session::open(const session_options& opt, std::string* error) {
    auto s = std::make_unique<game_session>();
    s->data_dir = opt.data_dir;
    if (opt.data_dir.empty()) {
        s->storage_ = std::make_unique<memory_storage>();
    } else {
        std::string why;
        if (!ensure_dir(opt.data_dir, &why)) {
            if (error) *error = "cannot use data directory \"" + opt.data_dir + "\": " + why;
            return nullptr;
        }
        auto file = std::make_unique<file_storage>(opt.data_dir + "/settings.txt");
        s->w.store.load_from(*file, s->w.log);
        if (!file->last_error().empty()) {
            s->w.log.write("settings: could not read " + file->path() + " (" + file->last_error() +
                           "); playing on without saving so the file is kept as it is");
            s->storage_ = std::make_unique<read_only_guard>();
        } else {
            s->storage_ = std::move(file);
        }
    }
    s->w.storage = s->storage_.get();
    s->board_storage_ = open_board(opt.data_dir, s->w.log);
    s->local.install(s->w, s->svc);
    s->local.leaderboard.open(*s->board_storage_, s->w.log);
    install_game(s->w, install_options{.load_assets = opt.load_assets});
    return s;
}

} // namespace eng
