#include "server/metrics.hpp"

#include <algorithm>
#include <cstdio>

namespace srv {
namespace {

constexpr std::array<std::string_view, route_count> route_names{
    "sign_in", "set_name", "rotate_token", "post_score", "top", "me", "around_me", "replay", "healthz", "metrics", "preflight", "unknown",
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
        if (seconds <= bounds[i]) buckets[i].fetch_add(1, std::memory_order_relaxed);
    count.fetch_add(1, std::memory_order_relaxed);
    sum_ns.fetch_add(static_cast<std::uint64_t>(std::max(0.0, seconds) * 1e9), std::memory_order_relaxed);
}

std::size_t metrics::status_slot(int status) {
    for (std::size_t i = 0; i < statuses.size(); ++i)
        if (statuses[i] == status) return i;
    return other_status;
}

void metrics::record_request(route r, int status, double seconds) {
    requests_[static_cast<std::size_t>(r)][status_slot(status)].fetch_add(1, std::memory_order_relaxed);
    latency_[static_cast<std::size_t>(r)].add(seconds);
}

void metrics::record_verification(bool accepted, double seconds) {
    ++(accepted ? accepted_ : rejected_);
    verify_latency_.add(seconds);
}

std::uint64_t metrics::requests(route r, int status) const {
    return requests_[static_cast<std::size_t>(r)][status_slot(status)].load();
}

std::string metrics::prometheus_text() const {
    std::string out;
    const auto write_histogram = [&](const std::string& name, const std::string& labels, const histogram& h) {
        const std::string sep = labels.empty() ? "" : ",";
        for (std::size_t i = 0; i < bounds.size(); ++i)
            out += name + "_bucket{" + labels + sep + "le=\"" + number(bounds[i]) + "\"} " +
                   std::to_string(h.buckets[i].load()) + "\n";
        out += name + "_bucket{" + labels + sep + "le=\"+Inf\"} " + std::to_string(h.count.load()) + "\n";
        const std::string braces = labels.empty() ? "" : "{" + labels + "}";
        out += name + "_sum" + braces + " " + number(static_cast<double>(h.sum_ns.load()) / 1e9) + "\n";
        out += name + "_count" + braces + " " + std::to_string(h.count.load()) + "\n";
    };

    out += "# HELP pp_http_requests_total Requests answered, by route and status.\n"
           "# TYPE pp_http_requests_total counter\n";
    for (std::size_t r = 0; r < route_count; ++r)
        for (std::size_t k = 0; k < statuses.size(); ++k)
            if (const std::uint64_t n = requests_[r][k].load())
                out += "pp_http_requests_total{route=\"" + std::string(route_names[r]) + "\",status=\"" +
                       std::to_string(statuses[k]) + "\"} " + std::to_string(n) + "\n";
    out += "# HELP pp_http_request_duration_seconds Time from a request's last byte to its answer.\n"
           "# TYPE pp_http_request_duration_seconds histogram\n";
    for (std::size_t r = 0; r < route_count; ++r)
        if (latency_[r].count.load() > 0)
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
