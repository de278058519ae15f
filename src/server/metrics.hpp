#pragma once
// Counters and latency histograms for /metrics, in the Prometheus text
// format. Routes and statuses are fixed lists, so the number of series stays
// bounded whatever clients send, and every count is a lock-free atomic.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace srv {

enum class route {
    sign_in, set_name, rotate_token, post_score, top, me, around_me, replay, healthz, metrics, preflight, unknown,
};
inline constexpr std::size_t route_count = 12;
std::string_view route_name(route r);

class metrics {
public:
    void record_request(route r, int status, double seconds);
    void record_verification(bool accepted, double seconds);
    // Gauges read when /metrics is asked for.
    void set_queue_gauge(std::function<std::size_t()> queued) { queued_ = std::move(queued); }

    std::string prometheus_text() const;

    std::uint64_t requests(route r, int status) const;
    std::uint64_t verifications(bool accepted) const { return accepted ? accepted_ : rejected_; }

private:
    static constexpr std::array<double, 12> bounds{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                   0.05,   0.1,   0.25,   0.5,   1,    2.5};
    // Every status the server answers with; anything else counts as 500.
    static constexpr std::array<int, 15> statuses{100, 200, 400, 401, 403, 404, 405, 408,
                                                  409, 413, 422, 429, 431, 500, 503};
    static constexpr std::size_t other_status = 13;
    static_assert(statuses[other_status] == 500);
    struct histogram {
        std::array<std::atomic<std::uint64_t>, bounds.size()> buckets{};
        std::atomic<std::uint64_t> count{0};
        std::atomic<std::uint64_t> sum_ns{0};
        void add(double seconds);
    };
    static std::size_t status_slot(int status);

    std::array<std::array<std::atomic<std::uint64_t>, statuses.size()>, route_count> requests_{};
    std::array<histogram, route_count> latency_{};
    histogram verify_latency_;
    std::atomic<std::uint64_t> accepted_{0}, rejected_{0};
    std::function<std::size_t()> queued_;
};

} // namespace srv
