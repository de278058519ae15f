#include "app/damaged_copies.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace eng {

namespace {

namespace fs = std::filesystem;

// Used both to build names and to find them, so copies made under another marker would no longer
// be counted or pruned.
constexpr const char* marker = ".damaged-";

// Copies of one file, oldest first: their names hold the time.
std::vector<fs::path> copies_of(const fs::path& file) {
    std::vector<fs::path> out;
    const std::string stem = file.filename().string() + marker;
    std::error_code ec;
    fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec);
    // Errors go to ec instead of being thrown; a directory that cannot be read gives an empty
    // list.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(stem, 0) == 0 && it->is_regular_file(ec)) out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool link_or_copy(const std::string& from, const std::string& to, std::string* error) {
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    if (errno == EEXIST) {
        if (error) *error = "'" + to + "' is in the way";
        return false;
    }
    std::error_code ec;
    // Reached when a hard link cannot be made, for example on a file system without them.
    // copy_options::none refuses an existing target, as link does.
    if (fs::copy_file(from, to, fs::copy_options::none, ec)) return true;
    if (error) *error = "cannot copy to '" + to + "': " + ec.message();
    return false;
}

} // namespace

std::string damaged_copy_name(const std::string& path, std::time_t utc) {
    std::tm t{};
    ::gmtime_r(&utc, &t);
    char stamp[32];
    // Fixed-width fields from year down to second make text order match time order.
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &t);
    return path + marker + stamp;
}

std::string keep_damaged_copy(const std::string& path, std::time_t utc, std::string* error) {
    const std::string base = damaged_copy_name(path, utc);
    std::vector<fs::path> copies = copies_of(path);
    // Two in one second (a quick restart) get a counter, so that the newest
    // copy always sorts last and is never the one pruned.
    std::string copy = base;
    for (int n = 2; n < 100 && (fs::exists(fs::symlink_status(copy)) ||
                                (!copies.empty() && copies.back().filename().string() >= fs::path(copy).filename().string()));
         ++n) {
        char counter[16];  // room for any int, so the compiler sees no truncation
        std::snprintf(counter, sizeof counter, "-%02d", n);
        copy = base + counter;
    }
    if (!link_or_copy(path, copy, error)) return {};
    copies.push_back(copy);
    for (std::size_t i = 0; i + max_damaged_copies < copies.size(); ++i) {
        std::error_code ec;
        fs::remove(copies[i], ec);
    }
    return copy;
}

} // namespace eng
