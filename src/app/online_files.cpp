/*
 * Keeps each online item in its own file_storage, opened once by the constructor and looked up by
 * item value afterwards. A null slot is a file that could not be opened, and calls on it do
 * nothing: read gives nullopt, write gives false, and remove and set_aside return.
 */
#include "app/online_files.hpp"

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "app/damaged_copies.hpp"
#include "app/stored_file.hpp"

namespace eng {

namespace {

// Far more than the sign-ins or a replay the server takes.
constexpr std::size_t max_item_bytes = std::size_t{4} << 20;

struct item_file {
    const char* name;
    const char* what;
    unsigned mode;
};
// The row order has to follow the item enum: file() uses the enum value as an index into files_,
// which is filled row by row from here.
constexpr item_file item_files[] = {
    {"/online_account.json", "online sign-in", 0600},
    {"/online_post.ppr", "queued post", 0644},
};

} // namespace

online_files::online_files(const std::string& data_dir, debug_log& log) : log_(log) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < 2; ++i) {
        const item_file& f = item_files[i];
        files_[i] = open_stored(data_dir + f.name, max_item_bytes, f.what, lines);
        if (!files_[i]) continue;
        files_[i]->write_mode(f.mode);
        files_[i]->log_to(log);
    }
    for (const std::string& line : lines) log.write(line);
}

std::optional<std::string> online_files::read(item which) {
    file_storage* f = file(which);
    return f ? f->read() : std::nullopt;
}

bool online_files::write(item which, std::string_view bytes) {
    file_storage* f = file(which);
    // A null slot fails without a log line; only a failed write to an open file logs its error.
    if (f && f->write(bytes)) return true;
    if (f) log_.write(f->last_error());
    return false;
}

void online_files::remove(item which) {
    if (file_storage* f = file(which)) ::unlink(f->target().c_str());
}

void online_files::set_aside(item which, std::string_view why) {
    file_storage* f = file(which);
    if (!f) return;
    const std::string target = f->target();
    struct stat st {};
    // With no file there is nothing to keep aside, and nothing is logged.
    if (::stat(target.c_str(), &st) != 0) return;
    std::string error;
    const std::string copy = keep_damaged_copy(target, std::time(nullptr), &error);
    if (copy.empty()) {
        // Not kept aside, so not removed either; nothing is written over it.
        f->keep_before_next_write();
        log_.write("online: " + std::string(why) + "; cannot keep '" + f->path() + "' aside: " + error);
        return;
    }
    ::unlink(target.c_str());
    log_.write("online: " + std::string(why) + "; kept '" + f->path() + "' as '" + copy + "'");
}

} // namespace eng
