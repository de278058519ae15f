#pragma once
// Counters, gauges and latency histograms for /metrics, in the Prometheus
// text format. Routes, statuses and reasons are fixed lists, so the number
// of series stays bounded whatever clients send, and every count is a
// lock-free atomic.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace srv {

enum class route {
    sign_in, set_name, rotate_token, post_score, top, me, around_me, replay, healthz, metrics, preflight, boards, run,
    board_page, web_file, watch_page, unknown,
};
inline constexpr std::size_t route_count = 17;
std::string_view route_name(route r);

// Why a posted replay was turned away, checked or not.
enum class refusal {
    mismatch,         // played, but not to its claim
    malformed,        // damaged or not a replay
    foreign_version,  // another game version
    over_limit,       // longer, or costlier to check, than a run can be
    remembered,       // refused before, by this server or another
    over_budget,      // its player or address has spent its checking time
    queue_full,       // every checker busy and the queue full
    client_queue_full,  // its address has half the queue waiting already
    timed_out,        // not checked within the check's wall-clock limit
    client_gone,      // its client hung up before the verdict
    stopping,         // the server stopped before checking it
    unavailable,      // this server cannot check replays
};
inline constexpr std::size_t refusal_count = 12;
std::string_view refusal_name(refusal r);

// What became of a post on one board it was meant for.
enum class board_post {
    recorded,   // the new best of its player on that board
    kept_best,  // not better than the player's entry there, which stays
    duplicate,  // that very run was posted before
    refused,    // turned away (its check, a limit, a busy server) before entering any board
};
inline constexpr std::size_t board_post_count = 4;

// Why a connection was closed as soon as it was accepted.
enum class connection_refusal { server_full, address_full };

class metrics {
public:
    // `check_seconds` is the longest a check may take, so that the
    // verification histogram's buckets reach it.
    explicit metrics(double check_seconds = 30);

    void record_request(route r, int status, double seconds);
    // A check that ran, from its queueing to its verdict.
    void record_verification(bool accepted, double seconds);
    void record_refusal(refusal r);
    void record_connection_refused(connection_refusal r);
    void record_accept_pause() { accept_pauses_.fetch_add(1, std::memory_order_relaxed); }
    // The boards posts are counted on, set once before any is counted; a
    // board not among them is not counted, so the series stay bounded.
    void set_boards(std::vector<std::string> ids);
    void record_board_post(std::string_view board, board_post outcome);
    std::uint64_t board_posts(std::string_view board, board_post outcome) const;

    // Gauges read when /metrics is asked for.
    void set_queue_gauge(std::function<std::size_t()> queued) { queued_ = std::move(queued); }
    void set_connection_gauges(std::function<std::size_t()> open, std::function<bool()> accepts_paused) {
        open_ = std::move(open);
        paused_ = std::move(accepts_paused);
    }

    std::string prometheus_text() const;

    std::uint64_t requests(route r, int status) const;
    std::uint64_t verifications(bool accepted) const { return accepted ? accepted_ : rejected_; }
    std::uint64_t refusals(refusal r) const { return refusals_[static_cast<std::size_t>(r)].load(); }

private:
    // Every status the server answers with; anything else counts as 500.
    static constexpr std::array<int, 17> statuses{100, 200, 301, 304, 400, 401, 403, 404, 405,
                                                  408, 409, 413, 422, 429, 431, 500, 503};
    static constexpr std::size_t other_status = 15;
    static_assert(statuses[other_status] == 500);
    struct histogram {
        explicit histogram(std::vector<double> upper_bounds);
        std::vector<double> bounds;
        std::unique_ptr<std::atomic<std::uint64_t>[]> buckets;
        std::atomic<std::uint64_t> count{0};
        std::atomic<std::uint64_t> sum_ns{0};
        void add(double seconds);
    };
    static std::size_t status_slot(int status);
    static void write_histogram(std::string& out, const std::string& name, const std::string& labels,
                                const histogram& h);

    std::array<std::array<std::atomic<std::uint64_t>, statuses.size()>, route_count> requests_{};
    std::deque<histogram> latency_;  // one per route; a deque, as histograms do not move
    histogram verify_latency_;
    std::atomic<std::uint64_t> accepted_{0}, rejected_{0};
    std::array<std::atomic<std::uint64_t>, refusal_count> refusals_{};
    std::array<std::atomic<std::uint64_t>, 2> connections_refused_{};
    std::atomic<std::uint64_t> accept_pauses_{0};
    std::vector<std::string> boards_;
    std::unique_ptr<std::array<std::atomic<std::uint64_t>, board_post_count>[]> board_posts_;
    std::function<std::size_t()> queued_, open_;
    std::function<bool()> paused_;
};

} // namespace srv
