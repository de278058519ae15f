#pragma once
// What the scripted services share: a queue of planned outcomes, one per
// call, where nothing queued means success.
#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace eng {

// The error a call will answer with, or nullopt for success.
using outcome_script = std::deque<std::optional<std::string>>;

inline std::optional<std::string> next_outcome(outcome_script& script) {
    if (script.empty()) return std::nullopt;
    std::optional<std::string> e = std::move(script.front());
    script.pop_front();
    return e;
}

// A failure always carries a message, so a log line never ends empty.
inline std::string failure_text(std::string message) {
    return message.empty() ? std::string("failed") : std::move(message);
}

} // namespace eng
