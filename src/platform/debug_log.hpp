#pragma once
// The game's debug log. Lines are kept in memory (tests read them) and
// passed to a sink that the front-end sets (standard error or a file).
// Every line is made printable first (see log_text.hpp).
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class debug_log {
public:
    using sink_fn = std::function<void(std::string_view line)>;

    void write(std::string line);
    void set_sink(sink_fn sink) { sink_ = std::move(sink); }

    // The most recent lines (at most max_kept), oldest first.
    const std::deque<std::string>& lines() const { return lines_; }
    std::size_t total_lines() const { return total_; }
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); total_ = 0; }

    static constexpr std::size_t max_kept = 4096;

private:
    std::deque<std::string> lines_;
    std::size_t total_ = 0;
    sink_fn sink_;
};

} // namespace eng
