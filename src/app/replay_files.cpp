/*
 * Carries replay bytes to and from disk through file_storage, which deals in text, so both
 * directions only convert the type and leave the bytes alone.
 */
#include "app/replay_files.hpp"

#include "app/file_storage.hpp"
#include "platform/replay/replay.hpp"

namespace eng {

bool write_replay_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    file_storage file(path);
    return file.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<std::uint8_t>> read_replay_file(const std::string& path, std::string* error) {
    file_storage file(path, replay_limits{}.max_bytes);
    std::optional<std::string> text = file.read();
    if (!text) {
        // An empty last_error is taken to mean that the file does not exist.
        if (error) *error = file.last_error().empty() ? "there is no replay \"" + path + "\"" : file.last_error();
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

} // namespace eng
