#pragma once
// The --log file of both front-ends.
#include <cstdio>
#include <string>

namespace eng {

// Opens `path` for writing into *out (null when path is empty). False, with
// the one line the command line prints on standard error, when it can't.
bool open_log_file(const std::string& path, std::FILE** out);

} // namespace eng
