#pragma once
// Reading a file the game did not make (stored progress, scripted input):
// only a regular file is opened, never in a way that can block (a FIFO or
// a device is refused before it is read), and never more than a bound
// suited to what it holds, so /dev/zero behind a link costs nothing.
#include <cstddef>
#include <string>

namespace eng {

enum class read_status { ok, missing, not_regular, too_large, failed };

struct file_read {
    read_status status = read_status::failed;
    std::string text;   // the whole file when ok
    std::string error;  // why not, as a phrase ("is a FIFO, not a regular file"); empty when ok or missing
};

file_read read_regular_file(const std::string& path, std::size_t max_bytes);

} // namespace eng
