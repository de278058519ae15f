#pragma once
// The HTTP API of the leaderboard, apart from the transport: a request in,
// an answer out. Every error is JSON {"error": "..."} with its status.
//
//   POST /v1/players                          sign in anonymously → {"player_id", "token"}
//   PUT  /v1/players/me/name                  {"name"} → {"player_name"} (bearer token)
//   POST /v1/players/me/token                 a new token → {"player_id", "token"}; the old one
//                                             stops working at once (bearer token)
//   POST /v1/leaderboards/ranking/scores      replay file → {"score", "rank"} (bearer token); the
//                                             run enters every board (board_periods.hpp)
//   GET  /v1/boards                           the boards and their current periods
//   GET  /v1/leaderboards/BOARD/top?limit=N   best first, N from 1 to 100 (default 10)
//   GET  /v1/leaderboards/BOARD/me            the caller's entry (bearer token)
//   GET  /v1/leaderboards/BOARD/around-me?radius=K  K from 0 to 50 (default 5)
//        (each with &period=P on "weekly" and "daily": a past period; the current one without)
//   GET  /v1/replays/PLAYER_ID                the replay of that player's "ranking" entry
//   GET  /v1/runs/RUN_ID                      the replay of any run on a board
//   GET  /healthz, GET /metrics
//   GET  /                                    the boards as a page of their own (board_page.hpp)
//   GET  /play/...                            the browser build, with --web-root (web_root.hpp)
//   GET  /watch/PLAYER_ID, /watch/run/RUN_ID  the game's page, watching that run
#include "server/board_cache.hpp"
#include "server/board_periods.hpp"
#include "server/check_budget.hpp"
#include "server/incident_log.hpp"
#include "server/leaderboard_store.hpp"
#include "server/metrics.hpp"
#include "server/rate_limiter.hpp"
#include "server/replay_digest.hpp"
#include "server/verification_pool.hpp"
#include "server/web_root.hpp"

// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/awaitable.hpp>

#include <atomic>
#include <functional>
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
    std::string accept_encoding{};  // for the web root's files
    std::string if_none_match{};
};

struct api_response {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    int retry_after = 0;  // seconds; sent when above 0
    bool ask_for_token = false;
    std::string allow;    // methods, for a 405
    std::string cache_control = "no-store";
    std::vector<std::pair<std::string, std::string>> headers;  // more lines (ETag, Location ...)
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

// Microseconds since the Unix epoch, UTC.
using unix_clock = std::function<std::int64_t()>;

class leaderboard_api {
public:
    // An empty clock is the system's.
    leaderboard_api(leaderboard_store& store, verification_pool& pool, metrics& stats, api_limits limits,
                    unix_clock clock = {});

    boost::asio::awaitable<api_response> handle(api_request request);

    // The largest body the transport should read for this request line.
    std::size_t body_limit(std::string_view method, std::string_view target) const;
    // True for a post whose answer waits for a replay check.
    bool checks_replay(std::string_view method, std::string_view target) const;
    // Serves the browser build from this directory (owned by the caller);
    // without one /play/ and /watch/ are 404 and the page links to neither.
    void serve_web(const web_root* root) { web_ = root; }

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
    // The board and period a read names, or the error to answer.
    struct board_read {
        board_key key;
        const board_def* def = nullptr;
        std::optional<api_response> error;
    };
    board_read board_of(std::string_view board, std::string_view query) const;
    api_response top(const board_read& board, std::string_view query);
    // `me` (the caller's entry) or `around-me` (with its neighbours).
    api_response own_entries(const api_request& request, const board_read& board, bool around);
    api_response boards();
    api_response replay(std::string_view player_id);
    api_response run(std::string_view run_id);
    std::vector<board_score> boards_of(const verification& v, std::int64_t at_us) const;
    std::int64_t now_us() const;
    api_response healthz();
    api_response board_page();
    api_response web_file(const api_request& request, std::string_view path);
    api_response watch_page(std::string_view which);
    std::optional<std::string> player_of(const api_request& request);

    leaderboard_store& store_;
    verification_pool& pool_;
    const board_catalogue catalogue_;
    const unix_clock clock_;
    metrics& stats_;
    const api_limits limits_;
    const web_root* web_ = nullptr;
    rate_limiter per_address_, sign_ins_, per_player_;
    check_budget budget_;
    decode_budget decoding_;
    board_cache board_;     // "ranking"'s best hundred
    period_caches boards_;  // the other boards', of their current periods
    incident_log storage_trouble_;
    std::atomic<std::int64_t> last_write_failure_ns_{0};  // steady clock; 0: none yet
};

} // namespace srv
