/*
 * Both methods swap open_ under mutex_, so one caller writes each line and failures_ counts a
 * single incident.
 */
#include "server/incident_log.hpp"

namespace srv {

void incident_log::happened(std::string_view why) {
    std::lock_guard lock(mutex_);
    ++failures_;
    if (open_.exchange(true)) return;
    if (out_) *out_ << what_ << " failing: " << why << " (logged once until it works again)\n" << std::flush;
}

void incident_log::ended() {
    if (!open_.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(mutex_);
    // Another thread may have ended it since the unlocked look.
    if (!open_.exchange(false)) return;
    if (out_) *out_ << what_ << " working again after " << failures_ << " failed requests\n" << std::flush;
    failures_ = 0;
}

} // namespace srv
