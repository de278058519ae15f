// The online clients: the link and its items, sign-in and name, then the
// leaderboard calls.
//
// [SECTION] link and items   [SECTION] game services   [SECTION] leaderboard
#include "game/services/online_services.hpp"

#include <memory>
#include <span>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/core/settings_keys.hpp"

namespace {

using json = nlohmann::json;
using eng::http_request;
using eng::http_response;
using eng::leaderboard_entry;

// 2 << 20 is 2,097,152 bytes; run_done drops a longer encoded replay instead of queueing it.
constexpr std::size_t max_replay_bytes = std::size_t{2} << 20;  // what the server takes
constexpr long post_timeout_ms = 60000;  // the server plays the run again before it answers

// The server's error text, or the status when it gave none.
std::string why_not(const http_response& r) {
    if (r.status == 0) return "server unreachable (" + r.error + ")";
    // With exceptions off, a body that is not JSON parses to a discarded value. That is no object,
    // so the bare status is reported below.
    json j = json::parse(r.body, nullptr, false);
    // A 422 with {"error":"bad run"} reads "bad run (HTTP 422)".
    if (j.is_object() && j.contains("error") && j["error"].is_string())
        return j["error"].get<std::string>() + " (HTTP " + std::to_string(r.status) + ")";
    return "HTTP " + std::to_string(r.status);
}

// Reads one board row, or gives none when a field is missing or of the wrong type. Types are
// checked before get<>, which throws on a mismatch. A rank must be a JSON integer, so 3.0 is
// refused, while a score may be any number.
std::optional<leaderboard_entry> entry_from(const json& j) {
    if (!j.is_object()) return std::nullopt;
    auto id = j.find("player_id");
    auto name = j.find("player_name");
    auto rank = j.find("rank");
    auto score = j.find("score");
    if (id == j.end() || name == j.end() || rank == j.end() || score == j.end()) return std::nullopt;
    if (!id->is_string() || !name->is_string() || !rank->is_number_integer() || !score->is_number())
        return std::nullopt;
    return leaderboard_entry{id->get<std::string>(), name->get<std::string>(), rank->get<int>(), score->get<double>()};
}

bool has_string(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string();
}

// Absent bytes and bytes that do not decode both give none, so run_done treats a damaged queued
// item like an empty queue and may write over it.
std::optional<eng::replay> replay_in(const std::optional<std::string>& bytes) {
    if (!bytes) return std::nullopt;
    eng::replay_read r = eng::decode_replay(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!r.ok) return std::nullopt;
    return std::move(r.value);
}

} // namespace

// ============================================================================
// [SECTION] link and items
// ============================================================================

std::string normalized_server_url(std::string_view text) {
    std::string s(text);
    while (!s.empty() && s.back() == '/') s.pop_back();
    std::size_t host = s.rfind("https://", 0) == 0 ? 8 : s.rfind("http://", 0) == 0 ? 7 : 0;
    if (host == 0 || s.size() <= host) return {};
    // Request paths are appended to this text, so a query or fragment mark, a user part before
    // '@', blanks and control characters are refused. The cast keeps bytes above 0x7f from
    // comparing as negative where char is signed.
    for (char c : s)
        if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#' || c == '@' || c == 0x7f) return {};
    return s;
}

http_request online_link::request(std::string method, std::string path, bool with_token) const {
    http_request r;
    r.method = std::move(method);
    r.url = server + path;
    if (with_token) r.headers.push_back("Authorization: Bearer " + token);
    return r;
}

void online_link::send(http_request r, eng::http_transport::done_fn done) {
    http.send(std::move(r), [this, done = std::move(done)](http_response a) {
        // Set before done runs, so a callback that looks at it sees this answer's result. Any HTTP
        // status, even a 500, counts as a server that was reached.
        unreachable = a.status == 0;
        if (done) done(std::move(a));
    });
}

void online_link::save_account() {
    // The server's address is kept beside the token so that load_account can tell whose token it
    // is and not send it elsewhere.
    json j = {{"server", server}, {"player_id", player_id}, {"token", token}};
    if (!items.write(online_storage::item::account, j.dump() + "\n") && log)
        log->write("game services: could not keep the sign-in; the next start signs in again");
}

void online_link::sign_in(std::function<void(std::string_view)> done) {
    // Joining comes before the size check: a size of 1 means this caller starts the request, a
    // larger one that a request is already out.
    signing_in_.push_back(std::move(done));
    if (signing_in_.size() > 1) return;  // the one in flight answers this too
    send(request("POST", "/v1/players", false), [this](http_response a) {
        // Any other status leaves j null, which fails the object test below and ends in the error
        // branch.
        json j = a.status == 200 ? json::parse(a.body, nullptr, false) : json();
        std::string error;
        if (j.is_object() && has_string(j, "player_id") && has_string(j, "token")) {
            player_id = j["player_id"].get<std::string>();
            token = j["token"].get<std::string>();
            // The changed count no longer matches name_account_, which makes the game client's
            // tick send the name to the new account.
            accounts += 1;
            save_account();
        } else {
            error = a.status == 200 ? std::string("malformed sign-in answer") : why_not(a);
        }
        std::vector<std::function<void(std::string_view)>> waiting;
        // Emptied before the callbacks run: one that calls sign_in again then starts a new request
        // instead of joining the one that has just ended.
        waiting.swap(signing_in_);
        for (auto& d : waiting)
            if (d) d(error);
    });
}

// Takes a function, not a finished request, because the token can change between the two sends;
// calling make() again picks up the current one.
void online_link::send_signed(std::function<http_request()> make, eng::http_transport::done_fn done) {
    std::string used = token;
    send(make(), [this, used, make, done = std::move(done)](http_response a) mutable {
        if (a.status != 401) {
            if (done) done(std::move(a));
            return;
        }
        // done moves in here only after the early return above, so a single path ever owns and
        // calls it.
        auto again = [this, make, done = std::move(done)](std::string_view error) mutable {
            if (!error.empty()) {
                http_response failed;
                failed.error = "signing in afresh failed: " + std::string(error);
                if (done) done(std::move(failed));
                return;
            }
            // Goes through send, not send_signed, so a second 401 reaches the caller instead of
            // starting another round.
            send(make(), std::move(done));
        };
        // Say two calls go out with token A and both get a 401. The first signs in and receives B;
        // the second, answered later, finds B in place of A and repeats at once, without creating
        // another account. If it is answered while that sign-in is still running, sign_in lets it
        // share the result.
        if (token != used) {
            again("");  // another call has signed in afresh meanwhile
            return;
        }
        if (log) log->write("game services: the server does not know the kept sign-in; signing in afresh");
        sign_in(std::move(again));
    });
}

void online_services::install(eng::world& w, eng::services& svc) {
    link.log = &w.log;
    svc.games = &games;
    svc.leaderboard = &board;
    // The tick already in place is kept and runs first. local_services::install assigns
    // service_tick outright, so it has to come before this call, or the online tick is lost.
    std::function<void(float)> local_tick = std::move(w.service_tick);
    w.service_tick = [this, &w, local_tick](float dt) {
        if (local_tick) local_tick(dt);
        link.http.poll();
        games.tick(w, dt);
        board.tick(w, dt);
    };
}

// ============================================================================
// [SECTION] game services
// ============================================================================

void online_game_services::load_account() {
    // Set before the read, so a missing or rejected item is looked up once and later sign-ins go
    // to the server.
    account_loaded_ = true;
    std::optional<std::string> text = link_.items.read(online_storage::item::account);
    if (!text) return;
    json j = json::parse(*text, nullptr, false);
    if (j.is_object() && has_string(j, "player_id") && has_string(j, "token") && has_string(j, "server") &&
        j["server"].get<std::string>() == link_.server) {
        link_.player_id = j["player_id"].get<std::string>();
        link_.token = j["token"].get<std::string>();
        return;
    }
    // Another server's account, or a damaged item: a new sign-in replaces it.
    if (link_.log) link_.log->write("game services: the kept sign-in is for another server or damaged; signing in afresh");
}

// Needs no server: success is reported on the next tick, not from inside this call.
void online_game_services::initialize(done_fn done) { ready_.push_back(std::move(done)); }

void online_game_services::sign_in_anonymously(done_fn done) {
    if (!account_loaded_) load_account();
    // A kept token counts as signed in without asking the server; a stale one shows up later as a
    // 401 in send_signed.
    if (is_signed_in()) {
        ready_.push_back(std::move(done));
        return;
    }
    link_.sign_in(std::move(done));
}

// Only stores the name. tick compares it with name_sent_, so several changes during one request
// lead to a single further send, with the last name.
void online_game_services::set_display_name(std::string_view name) { name_ = std::string(name); }

void online_game_services::send_name() {
    name_in_flight_ = true;
    // A copy, so that the repeat after a 401 and the bookkeeping below refer to the name really
    // sent, even if name_ changes meanwhile.
    std::string name = name_;
    auto make = [this, name] {
        http_request r = link_.request("PUT", "/v1/players/me/name", true);
        r.headers.push_back("Content-Type: application/json");
        // The replace handler writes invalid UTF-8 as U+FFFD; the default one would throw.
        r.body = json{{"name", name}}.dump(-1, ' ', false, json::error_handler_t::replace);
        return r;
    };
    link_.send_signed(make, [this, name](http_response a) {
        name_in_flight_ = false;
        // Recorded whatever the status, or tick would send a refused name again every frame. The
        // count is read now, not at sending, because a 401 may have led to a new account that
        // received the name.
        name_account_ = link_.accounts;
        name_sent_ = name;
        if (a.status == 200) return;
        // The server's rules are stricter than the game's: the board shows
        // the player's "Pilot#" name then, and a change of nickname tries again.
        if (link_.log) link_.log->write("game services: the server did not take the nickname as display name: " + why_not(a));
    });
}

void online_game_services::tick(eng::world& w, float) {
    // The stored nickname fills in only while no name has been set.
    if (name_.empty()) name_ = w.store.get(keys::nome);
    bool unsent = name_ != name_sent_ || name_account_ != link_.accounts;  // a new account has no name
    if (is_signed_in() && !name_.empty() && unsent && !name_in_flight_) send_name();
    std::deque<done_fn> due;
    due.swap(ready_);
    for (done_fn& d : due)
        if (d) d("");
}

// ============================================================================
// [SECTION] leaderboard
// ============================================================================

bool online_leaderboard::post_queued() const { return link_.items.read(online_storage::item::queued_post).has_value(); }

void online_leaderboard::run_done(const eng::replay& r, int highscore) {
    // highscore already includes this run: with 5000, a run of 5000 goes on and one of 4200 stops
    // here.
    if (r.claim.score <= 0 || r.claim.score < highscore) return;  // not the run that made the high score
    std::optional<eng::replay> queued = replay_in(link_.items.read(online_storage::item::queued_post));
    // On a tie the queued run stays, so a second 5000 leaves the item alone and a 6000 replaces
    // it.
    if (queued && queued->claim.score >= r.claim.score) return;
    std::vector<std::uint8_t> bytes = eng::encode_replay(r);
    if (bytes.size() > max_replay_bytes) return;
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!link_.items.write(online_storage::item::queued_post, view) && link_.log)
        link_.log->write("leaderboard: could not keep the best run's replay for posting");
}

// The score argument is ignored: what gets posted is the queued replay, which carries its own
// claimed score.
void online_leaderboard::add_score(std::string_view leaderboard_id, double, entry_fn done) {
    std::optional<std::string> queued = link_.items.read(online_storage::item::queued_post);
    if (link_.token.empty()) {
        refuse(std::move(done));
        return;
    }
    if (!queued) {
        // Nothing new to post: the board already holds the player's best.
        get_player_score(leaderboard_id, std::move(done));
        return;
    }
    // The replay is shared because make is copied for a possible repeat. Each request still copies
    // the bytes, so the first send cannot leave the second without a body.
    auto make = [this, path = "/v1/leaderboards/" + std::string(leaderboard_id) + "/scores",
                 body = std::make_shared<std::string>(std::move(*queued))] {
        http_request r = link_.request("POST", path, true);
        r.headers.push_back("Content-Type: application/octet-stream");
        r.body = *body;
        r.timeout_ms = post_timeout_ms;
        return r;
    };
    link_.send_signed(make, [this, done = std::move(done)](http_response a) {
        if (a.status == 200) {
            // Removed on the status alone, before the body is read, so a malformed answer does not
            // cause the same run to be posted twice.
            link_.items.remove(online_storage::item::queued_post);
            json j = json::parse(a.body, nullptr, false);
            // A missing key yields null, which fails the type test, so the typed reads below
            // cannot throw.
            if (j.is_object() && j.value("rank", json()).is_number_integer() && j.value("score", json()).is_number()) {
                if (done) done(leaderboard_entry{link_.player_id, "", j["rank"].get<int>(), j["score"].get<double>()}, "");
                return;
            }
            if (done) done(std::nullopt, "malformed answer to the post");
            return;
        }
        if (a.status == 409 || a.status == 422 || a.status == 413) {
            // The run will never count: it leaves the queue.
            link_.items.remove(online_storage::item::queued_post);
            if (link_.log) link_.log->write("leaderboard: the server refused the posted run: " + why_not(a));
            if (done) done(std::nullopt, "the server refused the run: " + why_not(a));
            return;
        }
        // Other statuses, no server at all and a failed fresh sign-in end here with the item
        // untouched.
        if (link_.log) link_.log->write("leaderboard: post not answered (" + why_not(a) + "); it stays queued for the next menu start");
        if (done) done(std::nullopt, why_not(a));
    });
}

void online_leaderboard::refuse(entry_fn done) {
    // Deferred to tick so that done does not run inside the caller's own call.
    ready_.push_back([done = std::move(done)] {
        if (done) done(std::nullopt, "player is not signed in");
    });
}

void online_leaderboard::get_player_score(std::string_view leaderboard_id, entry_fn done) {
    if (link_.token.empty()) {
        refuse(std::move(done));
        return;
    }
    auto make = [this, path = "/v1/leaderboards/" + std::string(leaderboard_id) + "/me"] {
        return link_.request("GET", path, true);
    };
    link_.send_signed(make, [done = std::move(done)](http_response a) {
        // The body is parsed only for a 200; a 404 means a known player without a score and gets
        // its own text below.
        std::optional<leaderboard_entry> e = a.status == 200 ? entry_from(json::parse(a.body, nullptr, false)) : std::nullopt;
        if (!done) return;
        if (e) done(std::move(e), "");
        else done(std::nullopt, a.status == 404 ? std::string("player has no entry") : a.status == 200 ? std::string("malformed entry") : why_not(a));
    });
}

void online_leaderboard::get_scores(std::string_view leaderboard_id, int limit, entries_fn done) {
    // A limit of 0 or -5 asks for 1 row, and 250 asks for 100.
    int n = limit < 1 ? 1 : limit > 100 ? 100 : limit;
    // Sent without a token, so the board can be read before any sign-in and needs no 401 handling.
    http_request r = link_.request("GET", "/v1/leaderboards/" + std::string(leaderboard_id) + "/top?limit=" + std::to_string(n), false);
    link_.send(std::move(r), [done = std::move(done)](http_response a) {
        std::vector<leaderboard_entry> out;
        json j = a.status == 200 ? json::parse(a.body, nullptr, false) : json();
        bool ok = j.is_object() && j.contains("entries") && j["entries"].is_array();
        if (ok)
            for (const json& row : j["entries"])
                if (std::optional<leaderboard_entry> e = entry_from(row)) out.push_back(std::move(*e));
        if (!done) return;
        if (ok) done(std::move(out), "");
        else done({}, a.status == 200 ? std::string("malformed board") : why_not(a));
    });
}

void online_leaderboard::get_replay(std::string_view player_id, replay_fn done) {
    // Ids are the server's own; anything else would change the request's path.
    bool plain = !player_id.empty() && player_id.size() <= 64;
    // "../x" or "a?b" fails at its first punctuation mark. Plain ASCII ranges keep the test
    // independent of the locale.
    for (char c : player_id) plain = plain && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    if (!plain) {
        ready_.push_back([done = std::move(done)] {
            if (done) done({}, "not a player id of the server");
        });
        return;
    }
    link_.send(link_.request("GET", "/v1/replays/" + std::string(player_id), false), [done = std::move(done)](http_response a) {
        if (!done) return;
        if (a.status != 200) {
            done({}, a.status == 404 ? std::string("that entry has no replay") : why_not(a));
            return;
        }
        // The bytes are passed on undecoded; this method does not check that they form a replay.
        done(std::vector<std::uint8_t>(a.body.begin(), a.body.end()), "");
    });
}

void online_leaderboard::tick(eng::world&, float) {
    std::deque<std::function<void()>> due;
    // Swapped out first because a callback may queue another refusal, and growing the deque during
    // the loop would invalidate its iterators.
    due.swap(ready_);
    for (auto& d : due) d();
}
