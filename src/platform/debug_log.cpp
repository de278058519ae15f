#include "platform/debug_log.hpp"

#include "platform/log_text.hpp"

namespace eng {

void debug_log::write(std::string line) {
    // Lines carry outside text (nicknames, names from files): one line stays one line.
    line = printable_line(line);
    ++total_;
    if (sink_) sink_(line);
    lines_.push_back(std::move(line));
    // Long soak runs must not grow without bound.
    if (lines_.size() > max_kept) lines_.pop_front();
}

bool debug_log::contains(std::string_view text) const {
    for (const std::string& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace eng
