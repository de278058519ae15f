/*
 * Counts what the server does and writes the totals as text in the Prometheus format. The record_
 * methods add to atomic counters picked by an enum's value, by a status or by a board's id, and
 * take no lock. prometheus_text() reads those counters whenever it is called, turns each index
 * back into a label through the name tables, and asks callbacks for the values that are states
 * rather than counts. set_boards() must run before board posts are recorded, as it sizes their
 * table.
 */
#include "server/metrics.hpp"

#include <algorithm>
#include <cstdio>

namespace srv {
namespace {

// Indexed by the enum's value, so the order must be that of `route`. A name too many does not
// compile, but one too few leaves an empty label at the end. The tables below are read the same
// way.
constexpr std::array<std::string_view, route_count> route_names{
    "sign_in", "set_name", "rotate_token", "post_score", "top", "me", "around_me", "replay", "healthz", "metrics", "preflight",
    "boards", "run", "board_page", "web_file", "watch_page", "unknown",
};

constexpr std::array<std::string_view, refusal_count> refusal_names{
    "mismatch", "malformed", "foreign_version", "over_limit", "remembered", "over_budget",
    "queue_full", "client_queue_full", "timed_out", "client_gone", "stopping", "unavailable",
};

constexpr std::array<std::string_view, 2> connection_refusal_names{"server_full", "address_full"};

constexpr std::array<std::string_view, board_post_count> board_post_names{"recorded", "kept_best", "duplicate",
                                                                          "refused"};

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

std::vector<double> request_bounds() {
    return {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5};
}

// Up to the check's limit and the limit itself: a check's time is bounded
// by it, queue time aside.
std::vector<double> check_bounds(double limit) {
    std::vector<double> out;
    // Strictly below the limit, so that a limit equal to one of these steps is not listed twice:
    // 10 gives 0.05 to 7.5 here, then 10 from the line after the loop.
    for (double b : {0.05, 0.1, 0.25, 0.5, 1.0, 2.0, 3.0, 5.0, 7.5, 10.0, 15.0, 20.0, 30.0, 45.0, 60.0, 120.0})
        if (b < limit) out.push_back(b);
    out.push_back(limit);
    return out;
}

} // namespace

std::string_view route_name(route r) { return route_names[static_cast<std::size_t>(r)]; }
std::string_view refusal_name(refusal r) { return refusal_names[static_cast<std::size_t>(r)]; }

// The size comes from `bounds`, since `upper_bounds` has been moved from by then; `bounds` must
// therefore be declared ahead of `buckets`. The braces start every count at zero.
metrics::histogram::histogram(std::vector<double> upper_bounds)
    : bounds(std::move(upper_bounds)), buckets(new std::atomic<std::uint64_t>[bounds.size()]{}) {}

void metrics::histogram::add(double seconds) {
    // No break at the first match: buckets are cumulative, as the text format wants them. With the
    // request bounds, 0.03 s adds to the six buckets from 0.05 to 2.5, and 3 s to none, so it
    // shows only in `count`.
    for (std::size_t i = 0; i < bounds.size(); ++i)
        if (seconds <= bounds[i]) buckets[i].fetch_add(1, std::memory_order_relaxed);
    count.fetch_add(1, std::memory_order_relaxed);
    // Kept as whole nanoseconds, so the sum is an integer addition like the others. A negative
    // time counts as 0, because converting it to an unsigned type would be undefined.
    sum_ns.fetch_add(static_cast<std::uint64_t>(std::max(0.0, seconds) * 1e9), std::memory_order_relaxed);
}

metrics::metrics(double check_seconds) : verify_latency_(check_bounds(std::max(0.1, check_seconds))) {
    for (std::size_t r = 0; r < route_count; ++r) latency_.emplace_back(request_bounds());
}

// Statuses outside the list share one slot, so requests() gives the same number for any two of
// them.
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

void metrics::record_refusal(refusal r) {
    refusals_[static_cast<std::size_t>(r)].fetch_add(1, std::memory_order_relaxed);
}

void metrics::record_connection_refused(connection_refusal r) {
    connections_refused_[static_cast<std::size_t>(r)].fetch_add(1, std::memory_order_relaxed);
}

// Replaces the counters with zeroed ones and takes no lock, so it must not run beside a recording
// or a scrape. The server calls it in its constructor, before its threads start.
void metrics::set_boards(std::vector<std::string> ids) {
    boards_ = std::move(ids);
    board_posts_.reset(new std::array<std::atomic<std::uint64_t>, board_post_count>[boards_.size()]{});
}

// An id that set_boards() was not given is ignored, so the set of board labels stays fixed.
void metrics::record_board_post(std::string_view board, board_post outcome) {
    const auto it = std::find(boards_.begin(), boards_.end(), board);
    if (it != boards_.end())
        board_posts_[it - boards_.begin()][static_cast<std::size_t>(outcome)].fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t metrics::board_posts(std::string_view board, board_post outcome) const {
    const auto it = std::find(boards_.begin(), boards_.end(), board);
    return it == boards_.end() ? 0 : board_posts_[it - boards_.begin()][static_cast<std::size_t>(outcome)].load();
}

std::uint64_t metrics::requests(route r, int status) const {
    return requests_[static_cast<std::size_t>(r)][status_slot(status)].load();
}

// `labels` comes without braces, because the bucket lines add `le` to it: route="top" becomes
// {route="top",le="0.05"}, and no labels become {le="0.05"}.
void metrics::write_histogram(std::string& out, const std::string& name, const std::string& labels,
                              const histogram& h) {
    const std::string sep = labels.empty() ? "" : ",";
    for (std::size_t i = 0; i < h.bounds.size(); ++i)
        out += name + "_bucket{" + labels + sep + "le=\"" + number(h.bounds[i]) + "\"} " +
               std::to_string(h.buckets[i].load()) + "\n";
    // The +Inf bucket is the total count, which takes in the times above the last bound.
    out += name + "_bucket{" + labels + sep + "le=\"+Inf\"} " + std::to_string(h.count.load()) + "\n";
    // Without labels the sum and count lines carry no braces at all.
    const std::string braces = labels.empty() ? "" : "{" + labels + "}";
    out += name + "_sum" + braces + " " + number(static_cast<double>(h.sum_ns.load()) / 1e9) + "\n";
    out += name + "_count" + braces + " " + std::to_string(h.count.load()) + "\n";
}

std::string metrics::prometheus_text() const {
    std::string out;
    out += "# HELP pp_http_requests_total Requests answered, by route and status.\n"
           "# TYPE pp_http_requests_total counter\n";
    // Only pairs that have occurred are written, which spares a line for every route with every
    // status. Refusals and board posts further down are written even at 0.
    for (std::size_t r = 0; r < route_count; ++r)
        for (std::size_t k = 0; k < statuses.size(); ++k)
            if (const std::uint64_t n = requests_[r][k].load())
                out += "pp_http_requests_total{route=\"" + std::string(route_names[r]) + "\",status=\"" +
                       std::to_string(statuses[k]) + "\"} " + std::to_string(n) + "\n";
    out += "# HELP pp_http_request_duration_seconds Time from a request's last byte to its answer.\n"
           "# TYPE pp_http_request_duration_seconds histogram\n";
    for (std::size_t r = 0; r < route_count; ++r)
        if (latency_[r].count.load() > 0)
            write_histogram(out, "pp_http_request_duration_seconds", "route=\"" + std::string(route_names[r]) + "\"",
                            latency_[r]);
    // A gauge whose callback has not been set reads 0. The callbacks run on the thread that asks
    // for the text, so they must be callable from there.
    out += "# HELP pp_http_connections_open Connections open now.\n"
           "# TYPE pp_http_connections_open gauge\n"
           "pp_http_connections_open " + std::to_string(open_ ? open_() : 0) + "\n";
    out += "# HELP pp_http_connections_refused_total Connections closed at once: the server or their address had as "
           "many as allowed.\n"
           "# TYPE pp_http_connections_refused_total counter\n";
    for (std::size_t i = 0; i < connection_refusal_names.size(); ++i)
        out += "pp_http_connections_refused_total{reason=\"" + std::string(connection_refusal_names[i]) + "\"} " +
               std::to_string(connections_refused_[i].load()) + "\n";
    out += "# HELP pp_http_accept_pauses_total Times accepting paused for want of file descriptors.\n"
           "# TYPE pp_http_accept_pauses_total counter\n"
           "pp_http_accept_pauses_total " + std::to_string(accept_pauses_.load()) + "\n";
    out += "# HELP pp_http_accepts_paused 1 while accepting is paused for want of file descriptors.\n"
           "# TYPE pp_http_accepts_paused gauge\n"
           "pp_http_accepts_paused " + std::string(paused_ && paused_() ? "1" : "0") + "\n";
    out += "# HELP pp_verification_queue_length Replays waiting for a worker.\n"
           "# TYPE pp_verification_queue_length gauge\n"
           "pp_verification_queue_length " + std::to_string(queued_ ? queued_() : 0) + "\n";
    out += "# HELP pp_verifications_total Replays checked, by result.\n"
           "# TYPE pp_verifications_total counter\n"
           "pp_verifications_total{result=\"accepted\"} " + std::to_string(accepted_.load()) + "\n"
           "pp_verifications_total{result=\"rejected\"} " + std::to_string(rejected_.load()) + "\n";
    out += "# HELP pp_replay_refusals_total Posted replays turned away, checked or not, by reason.\n"
           "# TYPE pp_replay_refusals_total counter\n";
    for (std::size_t i = 0; i < refusal_count; ++i)
        out += "pp_replay_refusals_total{reason=\"" + std::string(refusal_names[i]) + "\"} " +
               std::to_string(refusals_[i].load()) + "\n";
    out += "# HELP pp_board_posts_total Posted runs by board and outcome: recorded (a new best of its player on "
           "that board), kept_best (not better than the player's entry there), duplicate (posted before), refused "
           "(turned away before entering any board).\n"
           "# TYPE pp_board_posts_total counter\n";
    // Ids go into the label unescaped, so they must hold no quote, backslash or line break.
    for (std::size_t b = 0; b < boards_.size(); ++b)
        for (std::size_t o = 0; o < board_post_count; ++o)
            out += "pp_board_posts_total{board=\"" + boards_[b] + "\",outcome=\"" + std::string(board_post_names[o]) +
                   "\"} " + std::to_string(board_posts_[b][o].load()) + "\n";
    out += "# HELP pp_verification_duration_seconds Time from a replay's queueing to its verdict, the wait for a "
           "worker included; the last bucket below +Inf is the check's time limit.\n"
           "# TYPE pp_verification_duration_seconds histogram\n";
    write_histogram(out, "pp_verification_duration_seconds", "", verify_latency_);
    return out;
}

} // namespace srv
