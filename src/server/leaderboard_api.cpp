/*
 * Answers the requests of a leaderboard service: handle() matches the path to a route, applies the
 * address limit and calls that route's method, asking for a token where one is needed. A posted
 * replay takes the longest way: its digest is looked up among earlier posts and refusals, checking
 * time is reserved from a budget, a worker pool checks it, and only then is the score stored.
 * top() serves current boards through in-memory caches, which a rename or a recorded score drops.
 * A storage failure is thrown as store_error, which handle() turns into a 503.
 */
#include "server/leaderboard_api.hpp"

#include "server/address_block.hpp"
#include "server/board_json.hpp"
#include "server/board_page.hpp"
#include "server/player_names.hpp"
#include "server/replay_digest.hpp"
#include "server/secrets.hpp"

#include <boost/asio/async_result.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <nlohmann/json.hpp>

#include <cctype>
#include <chrono>
#include <iostream>
#include <memory>

namespace srv {
namespace {

namespace asio = boost::asio;
using json = nlohmann::json;

constexpr std::string_view board_prefix = "/v1/leaderboards/";

// Leaves content_type at its default, so a route that sends something other than JSON must set its
// own.
api_response answer(int status, const json& body) {
    api_response r;
    r.status = status;
    // Replaced, not thrown on: nothing a client sends can make an answer fail.
    r.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return r;
}

api_response error(int status, std::string_view message) { return answer(status, {{"error", message}}); }

api_response busy(int status, std::string_view message, int retry_after) {
    api_response r = error(status, message);
    r.retry_after = retry_after;
    return r;
}

// The same answer for a missing, a malformed and an unknown token, so the reply does not tell
// which it was.
api_response needs_token() {
    api_response r = error(401, "a valid bearer token is needed");
    r.ask_for_token = true;
    return r;
}

// Starting from json::array() matters for an empty list: it gives "entries": [], where a default
// json value would give null.
json entries_json(const std::vector<board_entry>& list, const board_def* board) {
    json rows = json::array();
    for (const auto& e : list) rows.push_back(entry_json(e, board));
    return {{"entries", rows}};
}

// Takes the bytes by value so that a large replay is moved into the answer, not copied.
api_response replay_file(std::optional<std::string> bytes, std::string_view missing) {
    if (!bytes) return error(404, missing);
    api_response r;
    r.content_type = "application/octet-stream";
    r.body = std::move(*bytes);
    return r;
}

// Judges the shape alone: 64 lower-case hex digits. run() and watch_page() turn anything else away
// before they read anything.
bool is_run_id(std::string_view id) {
    if (id.size() != 64) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A query parameter's raw value; nothing when absent.
std::optional<std::string_view> query_value(std::string_view query, std::string_view key) {
    // Takes one pair off the front per turn, and the first match wins. The '=' must follow the key
    // directly: for the key "limit", both "limits=5" and a bare "limit" are passed over, while
    // "limit=" gives an empty value. Nothing is percent-decoded.
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.size() > key.size() && pair.substr(0, key.size()) == key && pair[key.size()] == '=')
            return pair.substr(key.size() + 1);
    }
    return std::nullopt;
}

// A small decimal from the query string: nothing when absent, -1 when not a
// plain number of at most four digits.
int query_number(std::string_view query, std::string_view key) {
    const auto value = query_value(query, key);
    // -2 marks an absent parameter, apart from the -1 of a bad one, so that a caller can put in
    // its own default: top() takes 10, own_entries() 5.
    if (!value) return -2;
    // Four digits keep n at 9999 or less, so it cannot overflow. A sign is not a digit, so a
    // client that sends "-2" gets -1 and is not taken for one that sent nothing.
    if (value->empty() || value->size() > 4) return -1;
    int n = 0;
    for (char c : *value) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The route of a path, and whether `method` is the one it takes.
struct matched {
    route which = route::unknown;
    std::string_view allowed;  // the method the route takes
    // A view into the path given to match(), valid only as long as that text is.
    std::string_view id;       // a player id, run id or board id in the path
};

// The id is cut out but not checked: "/v1/players/abc/name" gives set_name with the id "abc", and
// it is for the code behind the route to accept or refuse it. A wrong method still matches, so
// that the caller can answer 405 with `allowed` where an unknown path gets 404.
matched match(std::string_view path) {
    if (path == "/v1/players") return {route::sign_in, "POST", {}};
    if (path == "/healthz") return {route::healthz, "GET", {}};
    if (path == "/metrics") return {route::metrics, "GET", {}};
    if (path == "/v1/boards") return {route::boards, "GET", {}};
    constexpr std::string_view runs = "/v1/runs/";
    if (path.starts_with(runs) && path.size() > runs.size()) return {route::run, "GET", path.substr(runs.size())};
    if (path == "/") return {route::board_page, "GET", {}};
    // The id is the whole path here, leading slash included, by which web_file() knows to
    // redirect.
    if (path == "/play") return {route::web_file, "GET", path};
    constexpr std::string_view play = "/play/";
    if (path.starts_with(play)) return {route::web_file, "GET", path.substr(play.size())};
    constexpr std::string_view watch = "/watch/";
    if (path.starts_with(watch) && path.size() > watch.size()) return {route::watch_page, "GET", path.substr(watch.size())};
    constexpr std::string_view players = "/v1/players/";
    constexpr std::string_view name = "/name";
    // The size test guards the subtraction below. "/v1/players/name" starts with the 12 characters
    // of the prefix and ends with the 5 of "/name", sharing a slash; its length of 16 is not above
    // 17, so it is not taken and the id's length cannot wrap below zero.
    if (path.starts_with(players) && path.ends_with(name) && path.size() > players.size() + name.size())
        return {route::set_name, "PUT", path.substr(players.size(), path.size() - players.size() - name.size())};
    constexpr std::string_view token = "/token";
    if (path.starts_with(players) && path.ends_with(token) && path.size() > players.size() + token.size())
        return {route::rotate_token, "POST", path.substr(players.size(), path.size() - players.size() - token.size())};
    constexpr std::string_view replays = "/v1/replays/";
    if (path.starts_with(replays) && path.size() > replays.size())
        return {route::replay, "GET", path.substr(replays.size())};
    if (path.starts_with(board_prefix)) {
        // The board id ends at the first slash: "x/top" gives the board "x" and the rest "top".
        // Whether x exists is left to board_of(), which can then answer "no such board".
        std::string_view rest = path.substr(board_prefix.size());
        const auto slash = rest.find('/');
        if (slash == std::string_view::npos) return {};
        const std::string_view board = rest.substr(0, slash);
        rest = rest.substr(slash + 1);
        // Posts go to "ranking" only; the run enters the other boards from there.
        if (rest == "scores" && board == ranking_board) return {route::post_score, "POST", {}};
        if (rest == "top") return {route::top, "GET", board};
        if (rest == "me") return {route::me, "GET", board};
        if (rest == "around-me") return {route::around_me, "GET", board};
    }
    return {};
}

// Without a '?' find() gives npos, and substr() then takes the whole target.
std::string_view path_of(std::string_view target) { return target.substr(0, target.find('?')); }

std::string_view query_of(std::string_view target) {
    const auto q = target.find('?');
    return q == std::string_view::npos ? std::string_view{} : target.substr(q + 1);
}

// The casts are needed: std::tolower() is undefined for a negative value, which a byte above 127
// becomes where char is signed.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The scheme's name is accepted in either case, as HTTP has it. Any other scheme, or nothing after
// "Bearer ", gives an empty view, which is_token() then refuses by its length.
std::string_view bearer_token(std::string_view header) {
    constexpr std::string_view scheme = "Bearer ";
    if (header.size() <= scheme.size() || !iequals(header.substr(0, scheme.size()), scheme)) return {};
    std::string_view token = header.substr(scheme.size());
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
    return token;
}

// A test of shape alone, so that garbage is refused without hashing it or asking the store.
bool is_token(std::string_view t) {
    if (t.size() != 64) return false;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The words sent to the player are also the ones remember_rejection() keeps, so a later post of
// the same replay is answered with the same text.
std::string refusal_text(const verification& v) {
    switch (v.verdict) {
    case replay_verdict::mismatch: return "the replay does not reproduce its score: " + v.detail;
    case replay_verdict::foreign_version: return "the replay was recorded by another version of the game";
    case replay_verdict::over_limit: return "the replay is longer than a campaign can last";
    default: return "the replay is not valid: " + v.detail;
    }
}

// The counterpart of refusal_text() for the counters: a new verdict about the replay needs a case
// in both, or it is counted as malformed.
refusal refusal_of(replay_verdict v) {
    switch (v) {
    case replay_verdict::mismatch: return refusal::mismatch;
    case replay_verdict::foreign_version: return refusal::foreign_version;
    case replay_verdict::over_limit: return refusal::over_limit;
    default: return refusal::malformed;
    }
}

} // namespace

// The clock may be empty; now_us() then reads the system's. The budget is built with the pool's
// own CPU limit for a check, so the two follow one setting. board_ caches the ranking and boards_
// the other boards, both for the same time.
leaderboard_api::leaderboard_api(leaderboard_store& store, verification_pool& pool, metrics& stats,
                                 api_limits limits, unix_clock clock)
    : store_(store), pool_(pool), clock_(std::move(clock)), stats_(stats), limits_(limits),
      per_address_(limits.address_rate, limits.address_burst),
      sign_ins_(limits.sign_in_rate, limits.sign_in_burst),
      per_player_(limits.player_rate, limits.player_burst), budget_(limits.check_budget, pool.limits().max_cpu_seconds),
      decoding_(limits.max_decode_total), board_(limits.board_cache_time),
      boards_(limits.board_cache_time), storage_trouble_(&std::cerr, "storage") {}

// Needs only the method and the target, so it can be asked before any of the body is read. A POST
// to any route but the one for scores gets the smaller JSON limit.
std::size_t leaderboard_api::body_limit(std::string_view method, std::string_view target) const {
    return checks_replay(method, target) ? limits_.max_replay_bytes : limits_.max_json_bytes;
}

bool leaderboard_api::checks_replay(std::string_view method, std::string_view target) const {
    return method == "POST" && match(path_of(target)).which == route::post_score;
}

// Tokens are looked up by their SHA-256, the form in which sign_in() and rotate_token() hand them
// to the store.
std::optional<std::string> leaderboard_api::player_of(const api_request& request) {
    const std::string_view token = bearer_token(request.authorization);
    if (!is_token(token)) return std::nullopt;
    return store_.player_for_token(sha256_hex(token));
}

// The request is taken by value so that it lives in the coroutine's frame while post_score() waits
// for a check. The order of the branches counts: unknown paths and wrong methods are answered
// before the address limit is touched, and routes open to all stand above the player_of() branch,
// which takes whatever is left. A new route that needs a token must get its own branch there,
// since the last else is post_score().
asio::awaitable<api_response> leaderboard_api::handle(api_request request) {
    // m.id points into the request's target, which must therefore stay unchanged to the end.
    const matched m = match(path_of(request.target));
    // Every limit here counts an IPv6 client by its /64.
    request.remote = address_block(request.remote);
    api_response r;
    bool posted_by_player = false;  // a post of a known player, to count by its outcome
    try {
        // HEAD is GET without the body, which the transport leaves out.
        const bool head_of_get = request.method == "HEAD" && m.allowed == "GET";
        if (m.which == route::unknown) {
            r = error(404, "no such resource");
        } else if (request.method != m.allowed && !head_of_get) {
            r = error(405, "method not allowed");
            // HTTP requires a 405 to name the methods that would do; HEAD is among them wherever
            // GET is, as head_of_get lets it through.
            r.allow = m.allowed == "GET" ? "GET, HEAD" : std::string(m.allowed);
        } else if (!per_address_.allow(request.remote)) {
            r = busy(429, "too many requests from this address", per_address_.retry_after(request.remote));
        } else if (m.which == route::healthz) {
            r = healthz();
        } else if (m.which == route::metrics) {
            r.content_type = "text/plain; version=0.0.4";
            r.body = stats_.prometheus_text();
        } else if (m.which == route::sign_in) {
            r = sign_in(request);
        } else if (m.which == route::top) {
            const board_read board = board_of(m.id, query_of(request.target));
            // With an unknown board def is null, and top() reads it without a test, so the error
            // must be looked at first.
            r = board.error ? *board.error : top(board, query_of(request.target));
        } else if (m.which == route::boards) {
            r = boards();
        } else if (m.which == route::replay) {
            r = replay(m.id);
        } else if (m.which == route::run) {
            r = run(m.id);
        } else if (m.which == route::me || m.which == route::around_me) {
            r = own_entries(request, board_of(m.id, query_of(request.target)), m.which == route::around_me);
        } else if (m.which == route::board_page) {
            r = board_page();
        } else if (m.which == route::web_file) {
            r = web_file(request, m.id);
        } else if (m.which == route::watch_page) {
            r = watch_page(m.id);
        } else if (const auto player = player_of(request); !player) {
            r = needs_token();
        } else {
            r.player_id = *player;
            posted_by_player = m.which == route::post_score && request.method == "POST";
            const bool writes =
                m.which == route::set_name || m.which == route::rotate_token || m.which == route::post_score;
            // "me" stands for the token's owner, and any other id must equal theirs. Tested ahead
            // of the player's rate limit, so a 403 takes nothing from it.
            if ((m.which == route::set_name || m.which == route::rotate_token) && m.id != "me" && m.id != *player) {
                r = error(403, "that is another player");
            } else if (writes && !per_player_.allow(*player)) {
                r = busy(429, "too many changes from this player", per_player_.retry_after(*player));
            } else if (m.which == route::set_name) {
                r = set_name(request, *player);
            } else if (m.which == route::rotate_token) {
                r = rotate_token(request, *player);
            } else {
                // A store_error thrown while the post is handled comes out of this co_await, so
                // the catch below covers it as well.
                r = co_await post_score(request, *player);
            }
            // The branches above replace r whole, and the id with it, so it is set after them.
            r.player_id = *player;
        }
        // A 503 leaves the incident open: healthz() reports trouble by its answer and not by
        // throwing, and ending the incident here would undo that at once.
        if (m.which != route::unknown && m.which != route::metrics && r.status != 503) storage_trouble_.ended();
    } catch (const store_error& e) {
        storage_trouble_.happened(e.what());
        // Only requests other than reads set this time, from which healthz() concludes that writes
        // are failing.
        if (request.method != "GET" && request.method != "HEAD")
            last_write_failure_ns_ = std::chrono::steady_clock::now().time_since_epoch().count();
        r = busy(503, "storage unavailable", 1);
    }
    // A post that entered its boards was counted there; the others here.
    if (posted_by_player && r.status != 200)
        stats_.record_board_post(ranking_board, r.status == 409 ? board_post::duplicate : board_post::refused);
    r.which = m.which;
    co_return r;
}

api_response leaderboard_api::healthz() {
    // A full disk may still take the probe's one small row while it refuses
    // a score: writes that failed a moment ago say more than the probe.
    const auto since_failure = std::chrono::steady_clock::now().time_since_epoch() -
                               std::chrono::steady_clock::duration(last_write_failure_ns_.load());
    // Zero means that no write has failed yet; without that test a steady clock still within five
    // seconds of its epoch would look like a recent failure. A write that failed 3 seconds ago
    // gives a 503 without a probe, one that failed 6 seconds ago leaves the answer to healthy().
    if (last_write_failure_ns_.load() != 0 && since_failure < std::chrono::seconds(5))
        return error(503, "writes to the database are failing");
    if (!store_.healthy()) {
        storage_trouble_.happened("the health probe could not write to the database");
        return error(503, "storage unavailable");
    }
    return answer(200, {{"status", "ok"}});
}

api_response leaderboard_api::sign_in(const api_request& request) {
    // Comes on top of the address limit in handle(), so a sign-in has to pass both.
    if (!sign_ins_.allow(request.remote))
        return busy(429, "too many sign-ins from this address", sign_ins_.retry_after(request.remote));
    const std::string id = new_player_id();
    const std::string token = new_token();
    // The store gets the hash, and the answer below is the only place where this token is given
    // out. Creating the player first means that a storage failure sends no token that would not
    // work.
    store_.create_player(id, sha256_hex(token), random_tag());
    api_response r = answer(200, {{"player_id", id}, {"token", token}});
    r.player_id = id;
    return r;
}

api_response leaderboard_api::set_name(const api_request& request, const std::string& player) {
    // body_limit() already gives this route the same figure; the test here holds for a caller that
    // did not apply it.
    if (request.body.size() > limits_.max_json_bytes) return error(413, "the body is too large");
    // With exceptions turned off a syntax error comes back as a discarded value; a parse_error
    // would pass through handle(), which catches only store_error.
    const json body = json::parse(request.body, nullptr, false);
    if (body.is_discarded()) return error(400, "the body is not valid JSON");
    if (!body.is_object()) return error(400, "the body must be a JSON object");
    const auto it = body.find("name");
    if (it == body.end()) return error(400, "\"name\" is missing");
    // Must precede get_ref(), which throws a type_error when the value is not a string.
    if (!it->is_string()) return error(400, "\"name\" must be a string");
    const std::string& name = it->get_ref<const std::string&>();
    const checked_name checked = check_name(name);
    if (!checked.problem.empty()) return error(400, checked.problem);
    const auto tagged = store_.rename_player(player, checked.name);
    if (!tagged) return error(409, "too many players have that name; choose another");
    // Dropped after the rename, not before: a read in between could fill the caches again with the
    // old name, and top() would show it until they expired.
    board_.drop_if_held(player);
    boards_.drop_if_held(player);
    return answer(200, {{"player_name", *tagged}});
}

api_response leaderboard_api::rotate_token(const api_request& request, const std::string& player) {
    // Worth nothing until replace_token() has succeeded; when it fails, this token is thrown away
    // unseen.
    const std::string token = new_token();
    // Only while the token sent is still the player's: of two rotations with
    // one token, the second finds it gone and gets 401 like any stale token.
    if (!store_.replace_token(player, sha256_hex(bearer_token(request.authorization)), sha256_hex(token)))
        return needs_token();
    return answer(200, {{"player_id", player}, {"token", token}});
}

// Microseconds since the Unix epoch, the unit an injected clock must give too, since period_at()
// and the stored times use either without conversion.
std::int64_t leaderboard_api::now_us() const {
    if (clock_) return clock_();
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Gives either a key ready for use or an error, which is handed back instead of sent so that
// own_entries() can look at the token first. On a board without a clock the period stays empty and
// asking for one is a 400; on the others an absent period means the current one, and a given one
// must parse for that board's kind of clock.
leaderboard_api::board_read leaderboard_api::board_of(std::string_view board, std::string_view query) const {
    board_read out;
    out.def = catalogue_.find(board);
    if (!out.def) {
        out.error = error(404, "no such board");
        return out;
    }
    out.key.board = out.def->id;
    const auto period = query_value(query, "period");
    if (out.def->clock == board_clock::none) {
        if (period) out.error = error(400, "this board has no periods");
    } else if (!period) {
        out.key.period = period_at(out.def->clock, now_us());
    } else if (auto named = parse_period(out.def->clock, *period)) {
        out.key.period = std::move(*named);
    } else {
        out.error = error(400, out.def->clock == board_clock::weekly ? "period must be a week such as 2027-W01"
                                                                     : "period must be a day such as 2027-01-04");
    }
    return out;
}

api_response leaderboard_api::top(const board_read& board, std::string_view query) {
    int limit = query_number(query, "limit");
    if (limit == -2) limit = 10;
    // Also catches the -1 of a bad number: "limit=x", "limit=0" and "limit=101" all get the 400,
    // and an absent limit has become 10 by now.
    if (limit < 1 || limit > 100) return error(400, "limit must be a number from 1 to 100");
    // One rendering for cached and uncached lists, so that all branches below give the same JSON.
    // It holds `board` by reference and must not be kept beyond this call.
    const auto render = [&board](const std::vector<board_entry>& list) {
        json body = entries_json(list, board.def);
        body["board"] = board.key.board;
        if (!board.key.period.empty()) body["period"] = board.key.period;
        return body.dump(-1, ' ', false, json::error_handler_t::replace);
    };
    // The clock is read again below. Should the period turn over after board_of() chose it, the
    // key counts as a past one and is read from the store, so the caller still gets the period the
    // key names.
    api_response r;
    // The best hundred of each board's current period are kept in memory;
    // a past period is read from its index each time.
    if (board.def->id == ranking_board)
        r.body = board_.top(limit, [this](int n) { return store_.top(n); }, render);
    else if (board.key.period == period_at(board.def->clock, now_us()))
        r.body = boards_.of(board.key)->top(limit, [&](int n) { return store_.top(board.key, n); }, render);
    else
        r.body = render(store_.top(board.key, limit));
    return r;
}

api_response leaderboard_api::own_entries(const api_request& request, const board_read& board, bool around) {
    // "me" is "around me" with a radius of 0, so a single query serves both routes.
    int radius = 0;
    if (around) {
        radius = query_number(query_of(request.target), "radius");
        if (radius == -2) radius = 5;
    }
    // A request without a valid token is told so first, whatever else is wrong with it.
    if (board.error || radius < 0 || radius > 50) {
        // Returns before the query below in every case, since a key that came with an error is not
        // fit for use and a radius of -1 stands for a bad number.
        if (!player_of(request)) return needs_token();
        return board.error ? *board.error : error(400, "radius must be a number from 0 to 50");
    }
    // The caller, their entry and its neighbours in one round trip: a
    // separate look-up of the token would double what a read waits for.
    const std::string_view token = bearer_token(request.authorization);
    // Two kinds of nothing must be kept apart: no result means the token belongs to nobody and
    // gives a 401, while a result without entries is a known player who has no score on this board
    // and gives a 404.
    const auto found = is_token(token) ? store_.around_token(sha256_hex(token), board.key, radius) : std::nullopt;
    if (!found) return needs_token();
    api_response r = found->entries.empty() ? error(404, "no score posted yet")
                     : around               ? answer(200, entries_json(found->entries, board.def))
                                            : answer(200, entry_json(found->entries.front(), board.def));
    r.player_id = found->player_id;
    return r;
}

api_response leaderboard_api::boards() {
    // Read once for the whole list, so that the periods all belong to one moment even when a day
    // or week ends meanwhile.
    const std::int64_t now = now_us();
    json list = json::array();
    for (const board_def& b : catalogue_.all()) {
        json one = {{"id", b.id}};
        if (b.clock != board_clock::none) one["period"] = period_at(b.clock, now);
        list.push_back(std::move(one));
    }
    return answer(200, {{"boards", list}});
}

api_response leaderboard_api::run(std::string_view run_id) {
    if (!is_run_id(run_id)) return error(404, "no such run");
    return replay_file(store_.run_replay(std::string(run_id)), "no such run");
}

// Spreads one verified run over its boards: an entry with the run's score in every board that has
// a clock, for the period containing at_us, and one with the level's own score and time for each
// level. With two clocked boards and three levels that have boards, a run gives five entries.
std::vector<board_score> leaderboard_api::boards_of(const verification& v, std::int64_t at_us) const {
    std::vector<board_score> out;
    for (const board_def& b : catalogue_.all())
        if (b.clock != board_clock::none) out.push_back({{b.id, period_at(b.clock, at_us)}, v.score, 0});
    // A level that has no board in the catalogue gives null here and is skipped.
    for (const level_result& l : v.levels)
        if (const board_def* b = catalogue_.level_board(l.level)) out.push_back({{b->id, {}}, l.score, l.time_ms});
    return out;
}

api_response leaderboard_api::replay(std::string_view player_id) {
    if (!is_player_id(player_id)) return error(404, "no such player");
    return replay_file(store_.replay_of(std::string(player_id)), "that player has no entry");
}

api_response leaderboard_api::board_page() {
    // Every board in the catalogue's order, each in its current period.
    const std::int64_t now = now_us();
    std::vector<board_page_section> sections;
    for (const board_def& b : catalogue_.all()) {
        board_page_section section;
        section.board = b.id;
        board_key key{b.id, {}};
        // Section and key get the same period, so the one shown is the one read; both stay empty
        // for a board without a clock.
        if (b.clock != board_clock::none) section.period = key.period = period_at(b.clock, now);
        // The ranking has its own call in the store, without a key. These reads go straight to the
        // store and not through the caches of top(). The list is a temporary of this loop, so its
        // strings can be moved out.
        for (board_entry& e : b.id == ranking_board ? store_.top(10) : store_.top(key, 10)) {
            board_page_row row;
            row.rank = e.rank;
            row.player_id = std::move(e.player_id);
            row.player_name = std::move(e.player_name);
            row.score = e.score;
            row.run_id = std::move(e.run_id);
            // boards_of() enters a time of 0 in the boards with a clock, which is no time played,
            // so only rows of a level's board carry one.
            if (b.level > 0) row.time_ms = e.time_ms;
            section.rows.push_back(std::move(row));
        }
        sections.push_back(std::move(section));
    }
    api_response r;
    r.content_type = "text/html; charset=utf-8";
    // A browser may keep the page but has to ask again before it shows it, as the scores change.
    r.cache_control = "no-cache";
    // No script, frame or plug-in: the page is text and links.
    r.headers = {{"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
                 {"X-Content-Type-Options", "nosniff"}};
    board_page_options shown;
    // Without a web build the play and watch pages answer 404, so the page is told not to offer
    // links.
    shown.links = web_ != nullptr;
    r.body = board_page_html(sections, shown);
    return r;
}

namespace {

// From 400 up the web answer's body becomes the message of a JSON error; its headers and type are
// left behind. Lower statuses, a 304 included, pass through as they are.
api_response from_web(web_answer a) {
    if (a.status >= 400) return error(a.status, a.body);
    api_response r;
    r.status = a.status;
    r.content_type = std::move(a.content_type);
    r.body = std::move(a.body);
    r.cache_control = std::move(a.cache_control);
    r.headers = std::move(a.headers);
    return r;
}


} // namespace

api_response leaderboard_api::web_file(const api_request& request, std::string_view path) {
    if (!web_) return error(404, "this server serves no web build (--web-root)");
    // Relative names are resolved from the last slash: on /play a file "a.js" would be asked for
    // as /a.js, on /play/ as /play/a.js.
    if (path == "/play") {
        // The page's own files are named from its directory.
        api_response r;
        r.status = 301;
        r.content_type.clear();
        r.headers = {{"Location", "/play/"}};
        return r;
    }
    return from_web(web_->file(path, request.accept_encoding, request.if_none_match));
}

// The game's page, told by its address which run to watch: it fetches the
// run from this server and stores nothing.
api_response leaderboard_api::watch_page(std::string_view which) {
    if (!web_) return error(404, "this server serves no web build (--web-root)");
    constexpr std::string_view run = "run/";
    // "run/" and a run id name one run; anything else must be a player id. Only the shape is
    // tested, so a well-formed id that does not exist still gets the page, and the miss shows when
    // the run is fetched.
    const bool known = which.starts_with(run) ? is_run_id(which.substr(run.size())) : is_player_id(which);
    if (!known) return error(404, "no such run");
    auto page = web_->read("index.html");
    if (!page) return error(404, "the web build has no index.html");
    api_response r;
    r.content_type = "text/html; charset=utf-8";
    r.cache_control = "no-cache";
    r.headers = {{"X-Content-Type-Options", "nosniff"}};
    // The page is served from below /watch/ while its files are under /play/, so it needs that
    // base for its relative names.
    r.body = page_based_at(std::move(*page), "/play/");
    return r;
}

// Suspends the caller until a worker has checked the replay. The completion handler must be called
// exactly once: by the callback when the pool takes the replay, or by the last post when it does
// not. That rests on submit() not running the callback for a replay it has turned away.
asio::awaitable<leaderboard_api::check_outcome> leaderboard_api::checked(const api_request& request) {
    auto ex = co_await asio::this_coro::executor;
    // The worker shares ownership of this copy, so what it reads does not depend on how long the
    // request lives.
    auto bytes = std::make_shared<const std::string>(request.body);
    const std::string client = request.remote;
    const auto stop = request.gone;
    // A named initiation: g++ 12 mishandles lambda temporaries inside co_await.
    auto initiation = [this, ex, bytes, client, stop](auto handler) {
        // The handler made for use_awaitable can be moved but not copied; behind a shared_ptr the
        // lambdas that hold it can be copied, and both ways of finishing can reach it.
        auto waiting = std::make_shared<decltype(handler)>(std::move(handler));
        // Keeps the event loop running (and shutdown waiting) while a worker checks.
        auto tracked = asio::prefer(ex, asio::execution::outstanding_work.tracked);
        const auto as = pool_.submit(bytes, client, stop, [waiting, tracked](verification v) {
            // Posted so that the coroutine resumes on its own executor and not on whichever thread
            // finished the check.
            asio::post(tracked, [waiting, v = std::move(v)]() mutable {
                (*waiting)(check_outcome{verification_pool::queued_as::waiting, std::move(v)});
            });
        });
        // Asio does not allow a handler to be called from inside its own initiating function, so a
        // refusal is posted as well.
        if (as != verification_pool::queued_as::waiting)
            asio::post(ex, [waiting, as]() mutable { (*waiting)(check_outcome{as, {}}); });
    };
    check_outcome result = co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(check_outcome)>(
        initiation, asio::use_awaitable);
    co_return result;
}

// Both references stay valid across the wait because handle() awaits this at once and keeps the
// request and the player in its frame. The tests run from cheap to costly: size, digest, earlier
// posts and refusals, budget, and the check itself last.
asio::awaitable<api_response> leaderboard_api::post_score(const api_request& request, const std::string& player) {
    if (request.body.empty()) co_return error(400, "the body must be a replay file");
    if (request.body.size() > limits_.max_replay_bytes) co_return error(413, "the replay is too large");
    std::string digest;
    {
        // Reading a replay may unpack up to max_decode_bytes, so that much is first taken from a
        // total shared by all requests. Were the total 64 MiB and the share 16, four could be read
        // at once and a fifth would get the 503. The enclosing block ends the share with the
        // digest, ahead of the much longer check.
        const auto share = decoding_.take(limits_.max_decode_bytes);
        if (!share) co_return busy(503, "the server is busy reading other replays; try again shortly", 1);
        eng::replay_limits reading;
        reading.max_bytes = limits_.max_replay_bytes;
        reading.max_decoded_bytes = limits_.max_decode_bytes;
        digest = run_digest(request.body, reading);
    }
    // Spares the check for a known replay but decides nothing: two copies posted together can both
    // pass here, and post_run() then reports the second as duplicate_replay.
    if (store_.replay_posted(digest)) co_return error(409, "this replay was already posted");
    // Refused once, refused for good: the same file costs no second check.
    if (const auto before = store_.rejection_of(digest)) {
        stats_.record_refusal(refusal::remembered);
        co_return error(422, *before);
    }
    // Holds checking time for the player and the address before any is spent. What is admitted
    // must be settled after the check, so no early return belongs between the two.
    const auto admission = budget_.admit(player, request.remote);
    if (!admission.admitted) {
        stats_.record_refusal(refusal::over_budget);
        co_return busy(429, "this player or address has used up its time for replay checks; try again later",
                       admission.retry_after);
    }

    const auto started = std::chrono::steady_clock::now();
    const check_outcome outcome = co_await checked(request);
    const verification& v = outcome.v;
    // Done before the outcome is looked at, so that every return below, a full queue included,
    // leaves the budget settled with the time the check reports.
    budget_.settle(*admission.admitted, v.cpu_seconds);
    if (outcome.as == verification_pool::queued_as::queue_full) {
        stats_.record_refusal(refusal::queue_full);
        co_return busy(503, "the replay checker is busy; try again shortly", 2);
    }
    // A full queue is the server's condition and gives a 503; one address having too many replays
    // waiting is the client's own and gives a 429.
    if (outcome.as == verification_pool::queued_as::client_full) {
        stats_.record_refusal(refusal::client_queue_full);
        co_return busy(429, "too many replays from this address are waiting to be checked", 2);
    }
    // These three verdicts say nothing about the replay, so it is not remembered as refused and
    // may be posted again. They have to be answered here: refusal_text() would call such a replay
    // invalid.
    switch (v.verdict) {
    case replay_verdict::unavailable:
        stats_.record_refusal(refusal::unavailable);
        co_return busy(503, "verification unavailable", 60);
    case replay_verdict::timed_out:
        stats_.record_refusal(refusal::timed_out);
        co_return busy(503, "the replay checker is overloaded; try again shortly", 5);
    case replay_verdict::cancelled:
        // A check is cancelled either because the client left or because the server is stopping,
        // and the flag tells which one to count.
        stats_.record_refusal(request.gone && request.gone->load() ? refusal::client_gone : refusal::stopping);
        co_return busy(503, "the server is stopping; try again shortly", 2);
    default: break;
    }
    // Counts only checks that reached a verdict on the replay. The time includes the wait in the
    // queue, since it runs from before the submission.
    stats_.record_verification(v.verdict == replay_verdict::verified,
                               std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    if (v.verdict != replay_verdict::verified) {
        const std::string why = refusal_text(v);
        stats_.record_refusal(refusal_of(v.verdict));
        // Another game version may verify on a server of that version, so
        // that refusal is not kept.
        if (v.verdict != replay_verdict::foreign_version) store_.remember_rejection(digest, why, now_us());
        co_return error(422, why);
    }

    verified_run run{player, v.score, request.body, digest, v.version, now_us(), {}};
    // Takes the time already stored in the run instead of a new reading, so that its periods agree
    // with its timestamp even around midnight. A run counts for the period in which its check
    // ended, not the one in which it was sent.
    run.boards = boards_of(v, run.at_us);
    const post_result posted = store_.post_run(run);
    if (posted.outcome == post_outcome::duplicate_replay) co_return error(409, "this replay was already posted");
    // Only after the store has the run, or a read in between could fill the caches with the old
    // lists. A board on which nothing was recorded keeps its cache.
    if (posted.outcome == post_outcome::recorded) board_.drop();
    for (const auto& [key, o] : posted.boards)
        if (o == post_outcome::recorded) boards_.drop(key.board);
    // Duplicates have returned above, so whatever is not recorded counts as an earlier best that
    // was kept.
    const auto counted = [](post_outcome o) { return o == post_outcome::recorded ? board_post::recorded : board_post::kept_best; };
    stats_.record_board_post(ranking_board, counted(posted.outcome));
    for (const auto& [key, o] : posted.boards) stats_.record_board_post(key.board, counted(o));
    // Taken from the entry the store returned and not from v.score, which need not be the same
    // when an earlier best was kept.
    co_return answer(200, {{"score", posted.entry.score}, {"rank", posted.entry.rank}});
}

} // namespace srv
