#include "server/metrics.hpp"

#include <cstdio>

namespace srv {
namespace {

constexpr std::array<std::string_view, route_count> route_names{
    "sign_in", "set_name", "post_score", "top", "me", "around_me", "replay", "healthz", "metrics", "unknown",
};

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

} // namespace

std::string_view route_name(route r) { return route_names[static_cast<std::size_t>(r)]; }

void metrics::histogram::add(double seconds) {
    for (std::size_t i = 0; i < bounds.size(); ++i)
        if (seconds <= bounds[i]) ++buckets[i];
    ++count;
    sum += seconds;
}

void metrics::record_request(route r, int status, double seconds) {
    std::lock_guard lock(mutex_);
    ++requests_[{r, status}];
    latency_[static_cast<std::size_t>(r)].add(seconds);
}

void metrics::record_verification(bool accepted, double seconds) {
    ++(accepted ? accepted_ : rejected_);
    std::lock_guard lock(mutex_);
    verify_latency_.add(seconds);
}

std::uint64_t metrics::requests(route r, int status) const {
    std::lock_guard lock(mutex_);
    const auto it = requests_.find({r, status});
    return it == requests_.end() ? 0 : it->second;
}

std::string metrics::prometheus_text() const {
    std::string out;
    const auto write_histogram = [&](const std::string& name, const std::string& labels, const histogram& h) {
        const std::string sep = labels.empty() ? "" : ",";
        for (std::size_t i = 0; i < bounds.size(); ++i)
            out += name + "_bucket{" + labels + sep + "le=\"" + number(bounds[i]) + "\"} " +
                   std::to_string(h.buckets[i]) + "\n";
        out += name + "_bucket{" + labels + sep + "le=\"+Inf\"} " + std::to_string(h.count) + "\n";
        const std::string braces = labels.empty() ? "" : "{" + labels + "}";
        out += name + "_sum" + braces + " " + number(h.sum) + "\n";
        out += name + "_count" + braces + " " + std::to_string(h.count) + "\n";
    };

    std::lock_guard lock(mutex_);
    out += "# HELP pp_http_requests_total Requests answered, by route and status.\n"
           "# TYPE pp_http_requests_total counter\n";
    for (const auto& [key, count] : requests_)
        out += "pp_http_requests_total{route=\"" + std::string(route_name(key.first)) + "\",status=\"" +
               std::to_string(key.second) + "\"} " + std::to_string(count) + "\n";
    out += "# HELP pp_http_request_duration_seconds Time from a request's last byte to its answer.\n"
           "# TYPE pp_http_request_duration_seconds histogram\n";
    for (std::size_t r = 0; r < route_count; ++r)
        if (latency_[r].count > 0)
            write_histogram("pp_http_request_duration_seconds",
                            "route=\"" + std::string(route_names[r]) + "\"", latency_[r]);
    out += "# HELP pp_verification_queue_length Replays waiting for a worker.\n"
           "# TYPE pp_verification_queue_length gauge\n"
           "pp_verification_queue_length " + std::to_string(queued_ ? queued_() : 0) + "\n";
    out += "# HELP pp_verifications_total Replays checked, by result.\n"
           "# TYPE pp_verifications_total counter\n"
           "pp_verifications_total{result=\"accepted\"} " + std::to_string(accepted_.load()) + "\n"
           "pp_verifications_total{result=\"rejected\"} " + std::to_string(rejected_.load()) + "\n";
    out += "# HELP pp_verification_duration_seconds Time a worker spent on one replay.\n"
           "# TYPE pp_verification_duration_seconds histogram\n";
    write_histogram("pp_verification_duration_seconds", "", verify_latency_);
    return out;
}

} // namespace srv
