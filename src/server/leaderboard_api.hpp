#pragma once
// The HTTP API of the leaderboard, apart from the transport: a request in,
// an answer out. Every error is JSON {"error": "..."} with its status.
//
//   POST /v1/players                          sign in anonymously → {"player_id", "token"}
//   PUT  /v1/players/me/name                  {"name"} → {"player_name"} (bearer token)
//   POST /v1/players/me/token                 a new token → {"player_id", "token"}; the old one
//                                             stops working at once (bearer token)
//   POST /v1/leaderboards/ranking/scores      replay file → {"score", "rank"} (bearer token)
//   GET  /v1/leaderboards/ranking/top?limit=N best first, N from 1 to 100 (default 10)
//   GET  /v1/leaderboards/ranking/me          the caller's entry (bearer token)
//   GET  /v1/leaderboards/ranking/around-me?radius=K  K from 0 to 50 (default 5)
//   GET  /v1/replays/PLAYER_ID                the replay of that player's entry
//   GET  /healthz, GET /metrics
#include "server/board_cache.hpp"
#include "server/check_budget.hpp"
#include "server/incident_log.hpp"
#include "server/leaderboard_store.hpp"
#include "server/metrics.hpp"
#include "server/rate_limiter.hpp"
#include "server/replay_digest.hpp"
#include "server/verification_pool.hpp"

// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/awaitable.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace srv {

struct api_request {
    std::string method;         // "GET", "POST" ...
    std::string target;         // path and query
    std::string authorization;  // the header as sent
    std::string body;
    std::string remote;         // the client's address, for limits (counted by address_block())
    // Set by the transport when the client hangs up before its answer.
    std::shared_ptr<std::atomic<bool>> gone{};
};

struct api_response {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    int retry_after = 0;  // seconds; sent when above 0
    bool ask_for_token = false;
    std::string allow;    // methods, for a 405
    route which = route::unknown;
    std::string player_id;  // for the log, once the caller is known
};

struct api_limits {
    std::size_t max_json_bytes = 4096;
    std::size_t max_replay_bytes = 2 * 1024 * 1024;
    // What reading one posted replay for its digest may build (its texts:
    // its input is not kept), and all such readings at once.
    std::size_t max_decode_bytes = 8u << 20;
    std::size_t max_decode_total = 64u << 20;
    double address_rate = 100, address_burst = 200;  // every request, per address
    double sign_in_rate = 0.5, sign_in_burst = 20;   // new players, per address
    double player_rate = 1, player_burst = 10;       // names and scores, per player
    budget_limits check_budget;                      // CPU time for replay checks
    std::chrono::milliseconds board_cache_time{1000};  // how long the best hundred stay in memory
};

class leaderboard_api {
public:
    leaderboard_api(leaderboard_store& store, verification_pool& pool, metrics& stats, api_limits limits);

    boost::asio::awaitable<api_response> handle(api_request request);

    // The largest body the transport should read for this request line.
    std::size_t body_limit(std::string_view method, std::string_view target) const;
    // True for a post whose answer waits for a replay check.
    bool checks_replay(std::string_view method, std::string_view target) const;

private:
    boost::asio::awaitable<api_response> post_score(const api_request& request, const std::string& player);
    struct check_outcome {
        verification_pool::queued_as as = verification_pool::queued_as::waiting;
        verification v;  // when it was queued
    };
    boost::asio::awaitable<check_outcome> checked(const api_request& request);
    api_response sign_in(const api_request& request);
    api_response set_name(const api_request& request, const std::string& player);
    api_response rotate_token(const api_request& request, const std::string& player);
    api_response top(std::string_view query);
    // `me` (the caller's entry) or `around-me` (with its neighbours).
    api_response own_entries(const api_request& request, bool around);
    api_response replay(std::string_view player_id);
    api_response healthz();
    std::optional<std::string> player_of(const api_request& request);

    leaderboard_store& store_;
    verification_pool& pool_;
    metrics& stats_;
    const api_limits limits_;
    rate_limiter per_address_, sign_ins_, per_player_;
    check_budget budget_;
    decode_budget decoding_;
    board_cache board_;
    incident_log storage_trouble_;
    std::atomic<std::int64_t> last_write_failure_ns_{0};  // steady clock; 0: none yet
};

} // namespace srv
