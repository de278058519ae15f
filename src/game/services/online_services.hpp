#pragma once
// The game-services client and the leaderboard "ranking" over the
// leaderboard server's HTTP API, for every front-end: the desktop gives it
// libcurl, the browser fetch(), each through an http_transport, and a place
// to keep its items (online_storage). Calls return at once; answers arrive
// from the services' tick on the frame loop, as they do from the local
// stand-in.
//
// The sign-in is kept (the account item) and reused by later starts; a 401
// (the server no longer knows the token) signs in afresh once and makes the
// call again. The replay of the run that made the high score is queued (the
// queued-post item) and posted at the next menu start; a post that finds
// no server stays queued for the one after. The token goes only to the
// configured server and is never logged.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/services/online_storage.hpp"
#include "platform/replay/replay.hpp"
#include "platform/services/game_services.hpp"
#include "platform/services/http_transport.hpp"
#include "platform/services/leaderboard_service.hpp"
#include "platform/world.hpp"

struct online_link {
    online_link(std::string server_url, eng::http_transport& transport, online_storage& storage)
        : server(std::move(server_url)), http(transport), items(storage) {}

    std::string server;  // "http://127.0.0.1:8787", no trailing slash
    eng::http_transport& http;
    online_storage& items;
    std::string player_id, token;
    int accounts = 0;          // sign-ins this run: a new account has no name yet
    bool unreachable = false;  // the last request found no server
    eng::debug_log* log = nullptr;

    eng::http_request request(std::string method, std::string path, bool with_token) const;
    // Every request goes out here: its answer tells whether the server is there.
    void send(eng::http_request r, eng::http_transport::done_fn done);

    // Asks the server for a new player id and token and keeps them; every
    // caller while one is in flight shares its answer (error text, empty on
    // success).
    void sign_in(std::function<void(std::string_view error)> done);
    // Sends a request with the token that make() puts in. A 401 means the
    // server no longer knows the token (its database was reset, say): the
    // link signs in afresh and sends the request once more, and whatever
    // that answers is the answer.
    void send_signed(std::function<eng::http_request()> make, eng::http_transport::done_fn done);

private:
    void save_account();
    std::vector<std::function<void(std::string_view)>> signing_in_;
};

class online_game_services final : public eng::game_services {
public:
    explicit online_game_services(online_link& link) : link_(link) {}
    void initialize(done_fn done) override;
    void sign_in_anonymously(done_fn done) override;
    bool is_signed_in() const override { return !link_.token.empty(); }
    std::string player_id() const override { return is_signed_in() ? link_.player_id : std::string(); }
    std::string display_name() const override { return name_; }
    void set_display_name(std::string_view name) override;
    void tick(eng::world& w, float dt) override;

private:
    void load_account();
    void send_name();

    online_link& link_;
    std::deque<done_fn> ready_;  // answered on the next tick
    bool account_loaded_ = false;
    std::string name_, name_sent_;
    int name_account_ = 0;  // the sign-in name_sent_ went to
    bool name_in_flight_ = false;
};

class online_leaderboard final : public eng::leaderboard_service {
public:
    explicit online_leaderboard(online_link& link) : link_(link) {}
    void add_score(std::string_view leaderboard_id, double score, entry_fn done) override;
    void get_player_score(std::string_view leaderboard_id, entry_fn done) override;
    void get_scores(std::string_view leaderboard_id, int limit, entries_fn done) override;
    bool keeps_replays() const override { return true; }
    void get_replay(std::string_view player_id, replay_fn done) override;
    bool offline() const override { return link_.unreachable; }
    void tick(eng::world& w, float dt) override;

    // A finished run with the high score it leaves: the run that made the
    // high score is queued for posting (over a queued run of a lower score).
    void run_done(const eng::replay& r, int highscore);
    bool post_queued() const;

private:
    void refuse(entry_fn done);

    online_link& link_;
    std::deque<std::function<void()>> ready_;  // refusals, answered on the next tick
};

// Both, over one link; install() points the world's services at them and
// moves the transport on from the world's service tick.
class online_services {
public:
    online_services(std::string server, eng::http_transport& http, online_storage& items)
        : link(std::move(server), http, items) {}
    void install(eng::world& w, eng::services& svc);

    online_link link;
    online_game_services games{link};
    online_leaderboard board{link};
};

// "http://host:port" or "https://...", without a path's trailing slash;
// empty when the text is not such an address.
std::string normalized_server_url(std::string_view text);
