#pragma once
// One log line when something starts failing (the database, say) and one
// when it works again, with the count of failures between: not a line for
// every request that met the same trouble.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

namespace srv {

class incident_log {
public:
    // `what` names the trouble in the lines; nothing is written when `out` is null.
    incident_log(std::ostream* out, std::string what) : out_(out), what_(std::move(what)) {}

    void happened(std::string_view why);
    // Cheap when nothing was failing: one atomic load.
    void ended();

    bool open() const { return open_.load(std::memory_order_relaxed); }

private:
    std::ostream* out_;
    const std::string what_;
    std::atomic<bool> open_{false};
    std::mutex mutex_;
    std::uint64_t failures_ = 0;
};

} // namespace srv
