// The online clients: the link and its items, sign-in and name, then the
// leaderboard calls.
//
// [SECTION] answers    [SECTION] link and items   [SECTION] game services
// [SECTION] leaderboard
#include "game/services/online_services.hpp"

#include <algorithm>
#include <cmath>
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

constexpr std::size_t max_replay_bytes = std::size_t{2} << 20;  // what the server takes
constexpr long post_timeout_ms = 60000;  // the server plays the run again before it answers
constexpr std::size_t max_accounts = 16;  // servers whose sign-ins are kept
// What an answer's numbers may be before the game uses them: a rank past a
// billion or a score past what the game counts is not the server's.
constexpr std::int64_t max_rank = 1'000'000'000;
constexpr double max_score = 2147483647.0;
// Error texts from outside are cut before they reach the log.
constexpr std::size_t max_reason_bytes = 160;

// ============================================================================
// [SECTION] answers
// ============================================================================

json parsed(const http_response& r) { return json::parse(r.body, nullptr, false); }

// The server's {"error": "why"}, when the answer carries one.
std::optional<std::string> server_error(const json& j) {
    // A body that is not JSON parses to a discarded value instead of throwing, and it fails this
    // test like any other non-object. Callers use the empty result to tell the server's own
    // refusals from a page sent by something in between.
    if (!j.is_object()) return std::nullopt;
    auto e = j.find("error");
    if (e == j.end() || !e->is_string()) return std::nullopt;
    std::string why = e->get<std::string>();
    if (why.size() > max_reason_bytes) why = why.substr(0, max_reason_bytes) + "...";
    return why;
}

// The server's error text, or the status when it gave none.
std::string why_not(const http_response& r) {
    if (r.status == 0) return "server unreachable (" + r.error + ")";
    if (std::optional<std::string> e = server_error(parsed(r)))
        return *e + " (HTTP " + std::to_string(r.status) + ")";
    return "HTTP " + std::to_string(r.status) + " without an answer of the server";
}

bool has_string(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string();
}

std::optional<int> rank_in(const json& j) {
    auto r = j.find("rank");
    if (r == j.end() || !r->is_number_integer()) return std::nullopt;
    // Unsigned first: a huge unsigned value must not wrap into range.
    if (r->is_number_unsigned() && r->get<std::uint64_t>() >= static_cast<std::uint64_t>(max_rank)) return std::nullopt;
    std::int64_t v = r->get<std::int64_t>();
    // The upper bound is exclusive: 999999999 passes and 1000000000 does not, so whatever gets
    // through fits the cast to int.
    if (v < 0 || v >= max_rank) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<double> score_in(const json& j) {
    auto s = j.find("score");
    if (s == j.end() || !s->is_number()) return std::nullopt;
    double v = s->get<double>();
    // The finite test is needed beside the range: a NaN compares false with both bounds and would
    // pass them.
    if (!std::isfinite(v) || v < 0 || v > max_score) return std::nullopt;
    return v;
}

// Ids the server makes (player ids, run digests, board names): they go into
// a request's path, so nothing else may.
bool plain_id(std::string_view id, std::size_t most) {
    // The && chain keeps the last line sound: front() is reached only when the id is not empty.
    // "run-7" passes, while "../x" fails on its dots and slash and so cannot change the request's
    // path.
    bool plain = !id.empty() && id.size() <= most;
    for (char c : id) plain = plain && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-');
    return plain && id.front() != '-';
}

// The parts an entry may carry besides the four every board gives: a
// missing or odd one is left out, it never spoils the row.
void extras_into(const json& j, leaderboard_entry& e) {
    if (has_string(j, "run_id") && plain_id(j["run_id"].get<std::string>(), 64)) e.run_id = j["run_id"].get<std::string>();
    auto t = j.find("time_ms");
    // The JSON library calls unsigned numbers integers too, so the two kinds are split and each is
    // compared in its own type. The limit is ten days, 864000000 ms, itself left out.
    if (t != j.end() && t->is_number_integer() && !t->is_number_unsigned()) {
        const std::int64_t ms = t->get<std::int64_t>();
        if (ms >= 0 && ms < std::int64_t{10} * 24 * 3600 * 1000) e.time_ms = ms;
    } else if (t != j.end() && t->is_number_unsigned() && t->get<std::uint64_t>() < std::uint64_t{10} * 24 * 3600 * 1000) {
        e.time_ms = static_cast<long long>(t->get<std::uint64_t>());
    }
}

std::optional<leaderboard_entry> entry_from(const json& j) {
    if (!j.is_object() || !has_string(j, "player_id") || !has_string(j, "player_name")) return std::nullopt;
    std::optional<int> rank = rank_in(j);
    std::optional<double> score = score_in(j);
    if (!rank || !score) return std::nullopt;
    leaderboard_entry e{j["player_id"].get<std::string>(), j["player_name"].get<std::string>(), *rank, *score};
    extras_into(j, e);
    return e;
}

// "level-3": a level board's id, its level from 1.
bool level_board(std::string_view id) {
    // One to three digits without a leading zero: "level-3" and "level-999" pass, "level-0",
    // "level-07" and "level-1000" do not. The size tests come first, so the character after the
    // prefix exists when it is read.
    constexpr std::string_view prefix = "level-";
    if (id.rfind(prefix, 0) != 0 || id.size() == prefix.size() || id.size() > prefix.size() + 3) return false;
    if (id[prefix.size()] == '0') return false;
    return std::all_of(id.begin() + static_cast<long>(prefix.size()), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<eng::replay> replay_in(std::string_view bytes) {
    // A view of the caller's bytes, not a copy, so they must stay alive through the decoding. The
    // queue's methods use this as their test of whether stored bytes are a run worth posting.
    eng::replay_read r = eng::decode_replay(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!r.ok) return std::nullopt;
    return std::move(r.value);
}

// A token is text the server made: printable ASCII, of a sane length.
bool plausible_token(const std::string& t) {
    if (t.empty() || t.size() > 512) return false;
    // Leaving out spaces, CR and LF keeps the token within the one Authorization line that
    // online_link::request builds. Bytes from 0x80 up fail whether char is signed or not.
    return std::all_of(t.begin(), t.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

} // namespace

// Sorts the answer to a posted run into three ends, which online_leaderboard::post acts on: taken
// and refused both empty the queue, kept leaves the run there for another try. Kept is the
// fallback for whatever is not clearly one of the others, so a strange answer never costs the
// player a run. The entry of a taken post has blank id and name, and post fills in the id.
post_verdict judge_post_answer(const http_response& a) {
    json j = parsed(a);
    if (a.status == 200) {
        std::optional<int> rank = j.is_object() ? rank_in(j) : std::nullopt;
        std::optional<double> score = j.is_object() ? score_in(j) : std::nullopt;
        if (rank && score) return {post_verdict::taken, leaderboard_entry{"", "", *rank, *score}, ""};
        return {post_verdict::kept, std::nullopt, "an answer that is not the server's (HTTP 200)"};
    }
    // Only the server's own refusal of the run ends it: 409 already posted,
    // 422 it does not verify. The same statuses from a page in between do not.
    if ((a.status == 409 || a.status == 422) && server_error(j)) return {post_verdict::refused, std::nullopt, why_not(a)};
    if (a.status == 413)
        return {post_verdict::kept, std::nullopt,
                "the run is too large for something between here and the server (" + why_not(a) + ")"};
    return {post_verdict::kept, std::nullopt, why_not(a)};
}

// ============================================================================
// [SECTION] link and items
// ============================================================================

std::string normalized_server_url(std::string_view text) {
    std::string s(text);
    while (!s.empty() && s.back() == '/') s.pop_back();
    std::size_t host = s.rfind("https://", 0) == 0 ? 8 : s.rfind("http://", 0) == 0 ? 7 : 0;
    if (host == 0 || s.size() <= host) return {};
    for (char c : s)
        if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#' || c == '@' || c == 0x7f) return {};
    return s;
}

// The token is read when the request is built, not when it is answered. A request made before a
// token change keeps the old one, which is why send_signed takes a function that builds requests
// rather than a finished request.
http_request online_link::request(std::string method, std::string path, bool with_token) const {
    http_request r;
    r.method = std::move(method);
    r.url = server + path;
    if (with_token) r.headers.push_back("Authorization: Bearer " + token);
    return r;
}

void online_link::send(http_request r, eng::http_transport::done_fn done, bool json_answer) {
    http.send(std::move(r), [this, json_answer, done = std::move(done)](http_response a) {
        // With json_answer a JSON object of any status counts as the server speaking, so a 404
        // with an error object does and a 404 with an HTML page does not. Without it a 200 counts
        // whatever its body, as replay bytes are not JSON. unreachable is set before done runs, so
        // the callback sees the new state.
        bool from_server = a.status != 0 && (parsed(a).is_object() || (!json_answer && a.status == 200));
        unreachable = !from_server;
        if (done) done(std::move(a));
    });
}

// True only when a sign-in for the present server was found, with player_id and token then filled
// in. Sign-ins of other servers go to others_, so that the next save_account writes them back
// instead of losing them.
bool online_link::load_account() {
    std::optional<std::string> text = items.read(online_storage::item::account);
    if (!text) return false;
    json j = json::parse(*text, nullptr, false);
    // One sign-in as it stood before several servers were kept, or a list.
    json list = j.is_object() && j.contains("accounts") ? j["accounts"] : j.is_object() ? json::array({j}) : json();
    // Entries are gathered here first and applied only when the whole list is sound, so a damaged
    // one leaves player_id, token and others_ untouched.
    std::vector<account> found;
    bool sound = list.is_array();
    if (sound)
        for (const json& a : list) {
            if (!a.is_object() || !has_string(a, "server") || !has_string(a, "player_id") || !has_string(a, "token")) {
                sound = false;
                break;
            }
            found.push_back({a["server"].get<std::string>(), a["player_id"].get<std::string>(), a["token"].get<std::string>()});
        }
    if (!sound) {
        // The file may be all a player has of their entry: keep it aside.
        items.set_aside(online_storage::item::account, "the kept sign-ins are damaged; signing in afresh");
        return false;
    }
    bool mine = false;
    others_.clear();
    for (account& a : found) {
        // The first entry for this server wins. save_account writes the current sign-in first, so
        // it is also the one found again here should the list hold two for the same server.
        if (a.server == server && !mine) {
            player_id = a.player_id;
            token = a.token;
            mine = true;
        } else {
            others_.push_back(std::move(a));
        }
    }
    return mine;
}

void online_link::save_account() {
    json list = json::array();
    list.push_back({{"server", server}, {"player_id", player_id}, {"token", token}});
    // The list already holds the current sign-in, so at most 15 others fit under the limit of 16;
    // those further back are dropped from the stored item.
    for (const account& a : others_)
        if (list.size() < max_accounts) list.push_back({{"server", a.server}, {"player_id", a.player_id}, {"token", a.token}});
    json j = {{"accounts", list}};
    // The replace handler writes bytes that are not UTF-8 as U+FFFD, where dump would otherwise
    // throw.
    if (!items.write(online_storage::item::account, j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n") && log)
        log->write("game services: could not keep the sign-in; the next start signs in again");
}

// Makes one new account however many callers ask at once: signing_in_ is non-empty just while a
// request is in flight, and its answer goes to every waiting caller as an error text, empty on
// success. A failed sign-in leaves the player_id and token held before as they were.
void online_link::sign_in(std::function<void(std::string_view)> done) {
    signing_in_.push_back(std::move(done));
    if (signing_in_.size() > 1) return;  // the one in flight answers this too
    send(request("POST", "/v1/players", false), [this](http_response a) {
        json j = a.status == 200 ? parsed(a) : json();
        std::string error;
        if (j.is_object() && has_string(j, "player_id") && has_string(j, "token") &&
            plausible_token(j["token"].get<std::string>())) {
            player_id = j["player_id"].get<std::string>();
            token = j["token"].get<std::string>();
            // online_game_services::tick compares this count with the one it last sent a name for,
            // so raising it makes the nickname go out again for the new account.
            accounts += 1;
            save_account();
            if (on_new_account) on_new_account();
        } else {
            error = a.status == 200 ? std::string("malformed sign-in answer") : why_not(a);
        }
        std::vector<std::function<void(std::string_view)>> waiting;
        // Emptied before the callbacks run: one that calls sign_in again then starts a new
        // request, instead of growing the list being walked and waiting for an answer that has
        // already come.
        waiting.swap(signing_in_);
        for (auto& d : waiting)
            if (d) d(error);
    });
}

// Sends a request that needs the token and gets over a 401 by signing in afresh and sending once
// more. make runs once for each sending, so the second request carries the new token. The second
// answer goes straight to done, even if it is another 401, so there is no endless loop.
void online_link::send_signed(std::function<http_request()> make, eng::http_transport::done_fn done) {
    if (rotating_) {
        // Sent with the old token now, it would be refused once the swap lands.
        held_.push_back([this, make = std::move(make), done = std::move(done)]() mutable {
            send_signed(std::move(make), std::move(done));
        });
        return;
    }
    // Kept to tell, when a 401 comes, whether the token has changed since this request was built.
    std::string used = token;
    send(make(), [this, used, make, done = std::move(done)](http_response a) mutable {
        if (a.status != 401) {
            if (done) done(std::move(a));
            return;
        }
        auto again = [this, make, done = std::move(done)](std::string_view error) mutable {
            if (!error.empty()) {
                // The failure is handed on as a response, so callers deal with it in the same path
                // as any other answer and why_not can word it.
                http_response failed;
                failed.error = "signing in afresh failed: " + std::string(error);
                if (done) done(std::move(failed));
                return;
            }
            send(make(), std::move(done));
        };
        // Say two calls go out with token A and both get a 401. The first signs in and gets B; if
        // the second's 401 comes after that, A differs from B and it just sends again. If it comes
        // earlier, the token is still A and sign_in lets it wait for the same answer. Either way
        // one new account is made, not two.
        if (token != used) {
            again("");  // another call has signed in afresh (or swapped the token) meanwhile
            return;
        }
        if (log) log->write("game services: the server does not know the kept sign-in; signing in afresh");
        sign_in(std::move(again));
    });
}

// Swaps the token for a new one on the same account. While the request is out, rotating_ makes
// send_signed hold new calls back in held_.
void online_link::rotate_token() {
    if (rotating_ || token.empty()) return;
    rotating_ = true;
    // Goes through send, not send_signed: with rotating_ set, send_signed would put this request
    // in held_, which is emptied only when this very request is answered.
    send(request("POST", "/v1/players/me/token", true), [this, old = token](http_response a) {
        json j = a.status == 200 ? parsed(a) : json();
        // A call sent before the rotation may have met a 401 and signed in as a new player
        // meanwhile. The answer then belongs to the former account, and the token and player id
        // tests keep it from overwriting the new sign-in.
        if (token == old && j.is_object() && has_string(j, "token") && has_string(j, "player_id") &&
            j["player_id"].get<std::string>() == player_id && plausible_token(j["token"].get<std::string>())) {
            token = j["token"].get<std::string>();
            save_account();
        } else if (log && a.status != 401) {
            // A 401 is the next call's to handle (a new sign-in).
            log->write("game services: the sign-in's token was not renewed (" +
                       (a.status == 200 ? std::string("malformed answer") : why_not(a)) + "); the old one stays");
        }
        // Runs whatever the outcome, since the held calls would otherwise wait for good. After a
        // failed renewal they go out with the token in place.
        end_rotation();
    });
}

void online_link::end_rotation() {
    // Cleared before the held calls run, because each goes through send_signed again and would be
    // held anew. The swap lets calls held during the loop collect in a fresh list.
    rotating_ = false;
    std::vector<std::function<void()>> due;
    due.swap(held_);
    for (auto& d : due) d();
}

void online_services::install(eng::world& w, eng::services& svc) {
    link.log = &w.log;
    svc.games = &games;
    svc.leaderboard = &board;
    // The tick already installed is kept and runs first, so services set up earlier go on
    // answering. The games and leaderboard pointers are overwritten, so this has to come after
    // whatever else sets them. The hook keeps references to w and this object, and both must
    // outlive its use.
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

void online_game_services::initialize(done_fn done) { ready_.push_back(std::move(done)); }

void online_game_services::sign_in_anonymously(done_fn done) {
    // The stored sign-ins are read once in a run, at the first call. Later calls go by the state
    // in memory, so a failed first sign-in can be tried again without another read or token
    // renewal.
    if (!account_loaded_) {
        account_loaded_ = true;
        // A kept sign-in gets a fresh token once a start: a token copied
        // off the device stops working by the next start.
        if (link_.load_account()) link_.rotate_token();
        else if (link_.log && link_.items.read(online_storage::item::account))
            link_.log->write("game services: no sign-in kept for " + link_.server + "; signing in as a new player");
    }
    if (is_signed_in()) {
        // Even with a sign-in at hand the answer waits for the next tick, so done never runs
        // inside the caller's own call.
        ready_.push_back(std::move(done));
        return;
    }
    link_.sign_in(std::move(done));
}

void online_game_services::set_display_name(std::string_view name) { name_ = std::string(name); }

void online_game_services::send_name() {
    name_in_flight_ = true;
    // A copy, since name_ may change while the request is out. name_sent_ gets this copy, so tick
    // then sees that the two differ and sends the newer name.
    std::string name = name_;
    auto make = [this, name] {
        http_request r = link_.request("PUT", "/v1/players/me/name", true);
        r.headers.push_back("Content-Type: application/json");
        r.body = json{{"name", name}}.dump(-1, ' ', false, json::error_handler_t::replace);
        return r;
    };
    link_.send_signed(make, [this, name](http_response a) {
        name_in_flight_ = false;
        // Recorded for failures as well as successes, or tick would send the same name again on
        // the next frame. The account count is read now and not at the sending, because
        // send_signed may have made a new account on the way and sent the name with its token.
        name_account_ = link_.accounts;
        name_sent_ = name;
        if (a.status == 200) {
            refused_.clear();
            return;
        }
        if (a.status != 400 || !server_error(parsed(a))) {
            // Not the server saying no to the name (no answer, busy, a page in
            // between): the name goes again with a later change.
            if (link_.log) link_.log->write("game services: the nickname did not reach the server: " + why_not(a));
            return;
        }
        // The server's rules may be stricter than the game's: the board shows
        // the player's "Pilot#" name then, and the nickname pop-up says why.
        refused_ = server_error(parsed(a)).value_or("refused");
        if (link_.log) link_.log->write("game services: the server did not take the nickname as display name: " + why_not(a));
    });
}

void online_game_services::tick(eng::world& w, float) {
    if (name_.empty()) name_ = w.store.get(keys::nome);
    bool unsent = name_ != name_sent_ || name_account_ != link_.accounts;  // a new account has no name
    if (is_signed_in() && !name_.empty() && unsent && !name_in_flight_) send_name();
    std::deque<done_fn> due;
    // Swapped out before the calls, so a callback that adds to ready_ is answered on the next tick
    // and does not disturb this loop.
    due.swap(ready_);
    for (done_fn& d : due)
        if (d) d("");
}

// ============================================================================
// [SECTION] leaderboard
// ============================================================================

bool online_leaderboard::post_queued() const { return link_.items.read(online_storage::item::queued_post).has_value(); }

// Gives the queued run's bytes only when they decode, and gives them as stored, since that is what
// gets posted. An empty item is removed and an unreadable one set aside, so neither is met again
// at each later try.
std::optional<std::string> online_leaderboard::queued_run() {
    std::optional<std::string> bytes = link_.items.read(online_storage::item::queued_post);
    if (!bytes) return std::nullopt;
    if (bytes->empty()) {
        link_.items.remove(online_storage::item::queued_post);
        if (link_.log) link_.log->write("leaderboard: the queued run was empty (a save cut short); dropped");
        return std::nullopt;
    }
    if (!replay_in(*bytes)) {
        link_.items.set_aside(online_storage::item::queued_post, "the queued run is not a replay this game reads");
        return std::nullopt;
    }
    return bytes;
}

void online_leaderboard::run_done(const eng::replay& r, int highscore) {
    if (r.claim.score <= 0 || r.claim.score < highscore) return;  // not the run that made the high score
    std::optional<std::string> kept = link_.items.read(online_storage::item::queued_post);
    std::optional<eng::replay> queued = kept ? replay_in(*kept) : std::nullopt;
    // The queue has one slot, and the better run keeps it. With 5000 queued, another 5000 changes
    // nothing and 6200 replaces it. A queued item that does not decode leaves queued empty, so it
    // is overwritten.
    if (queued && queued->claim.score >= r.claim.score) return;
    std::vector<std::uint8_t> bytes = eng::encode_replay(r);
    if (bytes.size() > max_replay_bytes) return;
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!link_.items.write(online_storage::item::queued_post, view) && link_.log)
        link_.log->write("leaderboard: could not keep the best run's replay for posting");
}

void online_leaderboard::queue_kept_best() {
    // A run already queued is left alone, whatever its score. The kept run has to meet the same
    // terms as in run_done: it decodes, has a score above zero and fits the size limit.
    if (!kept_best_run || link_.items.read(online_storage::item::queued_post)) return;
    std::optional<std::string> best = kept_best_run();
    std::optional<eng::replay> r = best ? replay_in(*best) : std::nullopt;
    if (!r || r->claim.score <= 0 || best->size() > max_replay_bytes) return;
    if (link_.items.write(online_storage::item::queued_post, *best)) {
        if (link_.log) link_.log->write("leaderboard: a new player here: the kept best run is queued for posting");
    }
}

// The score argument is not used: what gets posted is the replay that run_done queued, so run_done
// has to come first for a new best to reach the board. When there is nothing to post, the caller
// gets the player's present entry instead.
void online_leaderboard::add_score(std::string_view leaderboard_id, double, entry_fn done) {
    if (link_.token.empty()) {
        refuse(std::move(done));
        return;
    }
    std::optional<std::string> queued = posting_ ? std::nullopt : queued_run();
    if (!queued) {
        // Nothing new to post (or the post is on its way): the board holds
        // the player's best.
        get_player_score(leaderboard_id, std::move(done));
        return;
    }
    post(std::string(leaderboard_id), std::move(*queued), std::move(done));
}

void online_leaderboard::post(std::string leaderboard_id, std::string body, entry_fn done) {
    posting_ = true;
    // A negative retry_in_ means that no retry is planned; this cancels one still counting down,
    // as this post takes its place.
    retry_in_ = -1;
    auto make = [this, path = "/v1/leaderboards/" + leaderboard_id + "/scores",
                 shared = std::make_shared<std::string>(std::move(body))] {
        http_request r = link_.request("POST", path, true);
        r.headers.push_back("Content-Type: application/octet-stream");
        r.body = *shared;
        r.timeout_ms = post_timeout_ms;
        return r;
    };
    link_.send_signed(make, [this, done = std::move(done)](http_response a) {
        posting_ = false;
        post_verdict v = judge_post_answer(a);
        switch (v.what) {
            case post_verdict::taken:
                link_.items.remove(online_storage::item::queued_post);
                // A success puts the waiting time back to its shortest, so the next failure starts
                // the doubling over.
                backoff_ = first_retry_s;
                v.entry->player_id = link_.player_id;
                // Without a callback the post came from the retry in tick, and the log is the only
                // place that can tell of it.
                if (!done && link_.log) link_.log->write("leaderboard: the queued run was posted on a later try");
                if (done) done(std::move(v.entry), "");
                return;
            case post_verdict::refused:
                // The run will never count: it leaves the queue.
                link_.items.remove(online_storage::item::queued_post);
                if (link_.log) link_.log->write("leaderboard: the server refused the posted run: " + v.why);
                if (done) done(std::nullopt, "the server refused the run: " + v.why);
                return;
            case post_verdict::kept: break;
        }
        if (link_.log) link_.log->write("leaderboard: post not taken (" + v.why + "); it stays queued and is tried again later");
        try_later();
        if (done) done(std::nullopt, v.why);
    });
}

// Plans the next try and doubles the wait after it: starting from first_retry_s the waits are one,
// two, then four times that, never above last_retry_s.
void online_leaderboard::try_later() {
    retry_in_ = backoff_;
    backoff_ = std::min(backoff_ * 2, last_retry_s);
}

// Queued for the next tick, so a refused call answers later, as one that went over the network
// does.
void online_leaderboard::refuse(entry_fn done) {
    ready_.push_back([done = std::move(done)] {
        if (done) done(std::nullopt, "player is not signed in");
    });
}

void online_leaderboard::get_player_score(std::string_view leaderboard_id, entry_fn done) {
    if (link_.token.empty()) {
        refuse(std::move(done));
        return;
    }
    if (!has_board(leaderboard_id)) {
        ready_.push_back([done = std::move(done), why = "no leaderboard named \"" + std::string(leaderboard_id) + "\""] {
            if (done) done(std::nullopt, why);
        });
        return;
    }
    auto make = [this, path = "/v1/leaderboards/" + std::string(leaderboard_id) + "/me"] {
        return link_.request("GET", path, true);
    };
    link_.send_signed(make, [done = std::move(done)](http_response a) {
        // A 404 with the server's error object means that the player has no entry yet, which
        // callers get as no_entry_error. A 404 without one came from something else and is
        // reported like any other failure.
        std::optional<leaderboard_entry> e = a.status == 200 ? entry_from(parsed(a)) : std::nullopt;
        if (!done) return;
        if (e) done(std::move(e), "");
        else if (a.status == 404 && server_error(parsed(a))) done(std::nullopt, eng::no_entry_error);
        else done(std::nullopt, a.status == 200 ? std::string("malformed entry") : why_not(a));
    });
}

// An empty list is a valid result and differs from no result, which means the answer cannot be
// used. The count is tested before each row is added, so with most at 3 a fourth row rejects the
// whole page.
std::optional<std::vector<leaderboard_entry>> entries_in(const http_response& a, int most) {
    json j = a.status == 200 ? parsed(a) : json();
    if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) return std::nullopt;
    std::vector<leaderboard_entry> out;
    for (const json& row : j["entries"]) {
        std::optional<leaderboard_entry> e = entry_from(row);
        // One odd row makes the whole page suspect.
        if (!e || static_cast<int>(out.size()) >= most) return std::nullopt;
        out.push_back(std::move(*e));
    }
    return out;
}

bool online_leaderboard::has_board(std::string_view id) const {
    // The read calls ask this before they put the id into a path unescaped, so a name added here
    // must be fit for a URL.
    return id == "ranking" || id == "weekly" || id == "daily" || level_board(id);
}

void online_leaderboard::refuse_entries(entries_fn done, std::string why) {
    ready_.push_back([done = std::move(done), why = std::move(why)] {
        if (done) done({}, why);
    });
}

void online_leaderboard::refuse_replay(replay_fn done, std::string why) {
    ready_.push_back([done = std::move(done), why = std::move(why)] {
        if (done) done({}, why);
    });
}

void online_leaderboard::get_scores(std::string_view leaderboard_id, int limit, entries_fn done) {
    if (!has_board(leaderboard_id)) {
        refuse_entries(std::move(done), "no leaderboard named \"" + std::string(leaderboard_id) + "\"");
        return;
    }
    // 0 becomes 1 and 250 becomes 100. entries_in gets the same n, so a board longer than the one
    // asked for counts as malformed.
    int n = limit < 1 ? 1 : limit > 100 ? 100 : limit;
    http_request r = link_.request("GET", "/v1/leaderboards/" + std::string(leaderboard_id) + "/top?limit=" + std::to_string(n), false);
    // Needs no token, so it goes through send: it works before sign-in and is not held back by a
    // token renewal.
    link_.send(std::move(r), [n, done = std::move(done)](http_response a) {
        std::optional<std::vector<leaderboard_entry>> out = entries_in(a, n);
        if (!done) return;
        if (out) done(std::move(*out), "");
        else done({}, a.status == 200 ? std::string("malformed board") : why_not(a));
    });
}

void online_leaderboard::get_around_me(std::string_view leaderboard_id, int radius, entries_fn done) {
    if (link_.token.empty()) {
        refuse_entries(std::move(done), "player is not signed in");
        return;
    }
    if (!has_board(leaderboard_id)) {
        refuse_entries(std::move(done), "no leaderboard named \"" + std::string(leaderboard_id) + "\"");
        return;
    }
    const int k = std::clamp(radius, 0, 50);  // what the server takes
    auto make = [this, path = "/v1/leaderboards/" + std::string(leaderboard_id) + "/around-me?radius=" + std::to_string(k)] {
        return link_.request("GET", path, true);
    };
    link_.send_signed(make, [k, done = std::move(done)](http_response a) {
        // The player's own row and up to k on each side: a radius of 2 allows 5 rows, and the
        // largest, 50, allows 101.
        std::optional<std::vector<leaderboard_entry>> out = entries_in(a, 2 * k + 1);
        if (!done) return;
        // An empty page means the same as the server's 404, a player without an entry, so both end
        // in no_entry_error.
        if (out && !out->empty()) done(std::move(*out), "");
        else if (out || (a.status == 404 && server_error(parsed(a)))) done({}, eng::no_entry_error);
        else done({}, a.status == 200 ? std::string("malformed board") : why_not(a));
    });
}

void online_leaderboard::fetch_replay(std::string path, replay_fn done) {
    link_.send(
        link_.request("GET", path, false),
        [done = std::move(done)](http_response a) {
            if (!done) return;
            if (a.status != 200) {
                done({}, a.status == 404 ? std::string("that entry has no replay") : why_not(a));
                return;
            }
            // The bytes are passed on undecoded, so whoever receives them has to check that they
            // are a replay. The false given to send below keeps such a body from marking the
            // server as unreachable.
            done(std::vector<std::uint8_t>(a.body.begin(), a.body.end()), "");
        },
        false);
}

void online_leaderboard::get_replay(std::string_view player_id, replay_fn done) {
    // The id becomes part of the path, so one with other characters is refused here without a
    // request.
    if (!plain_id(player_id, 64)) {
        refuse_replay(std::move(done), "not a player id of the server");
        return;
    }
    fetch_replay("/v1/replays/" + std::string(player_id), std::move(done));
}

void online_leaderboard::get_run(std::string_view run_id, replay_fn done) {
    if (!plain_id(run_id, 64)) {
        refuse_replay(std::move(done), "not a run id of the server");
        return;
    }
    fetch_replay("/v1/runs/" + std::string(run_id), std::move(done));
}

void online_leaderboard::tick(eng::world&, float dt) {
    std::deque<std::function<void()>> due;
    // Refusals queued by these callbacks land in the emptied list and wait for the next tick.
    due.swap(ready_);
    for (auto& d : due) d();
    // A post that did not land goes again by itself while signed in; a
    // sign-in that failed at start-up stays failed for the run.
    if (retry_in_ < 0 || posting_ || link_.token.empty()) return;
    // With 0.03 s left and frames of 0.016 s, the first leaves 0.014 and the second goes below
    // zero and posts.
    retry_in_ -= dt;
    if (retry_in_ > 0) return;
    // Back to no retry planned before the queue is read: if it turns out empty or unreadable, the
    // countdown ends here instead of firing on each frame. Otherwise post plans anew when it
    // fails.
    retry_in_ = -1;
    if (std::optional<std::string> queued = queued_run()) post("ranking", std::move(*queued), nullptr);
}
