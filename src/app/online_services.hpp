#pragma once
// The game-services client and the leaderboard "ranking" over the
// leaderboard server's HTTP API, for the desktop front-ends. Calls return at
// once; http_client moves the requests on from tick(), and answers arrive
// there, as they do from the local stand-in.
//
// In the data directory:
//   online_account.json  the player id and token from the first sign-in
//                        (mode 0600: the token is the player's key)
//   best_run.ppr         the replay of the best run played on this machine
//   online_post.ppr      that replay while it waits to be posted; a post
//                        that finds no server stays here and is sent again
//                        at the next menu start
// The token goes only to the configured server and is never logged.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/http_client.hpp"
#include "platform/debug_log.hpp"
#include "platform/replay/replay.hpp"
#include "platform/services/game_services.hpp"
#include "platform/services/leaderboard_service.hpp"

namespace eng {

struct online_link {
    std::string server;    // "http://127.0.0.1:8787", no trailing slash
    std::string data_dir;  // empty: the account lives in memory
    http_client http;
    std::string player_id, token;
    int accounts = 0;      // sign-ins this run: a new account has no name yet
    bool unreachable = false;  // the last request found no server
    debug_log* log = nullptr;

    http_request request(std::string method, std::string path, bool with_token) const;
    // Every request goes out here: its answer tells whether the server is there.
    void send(http_request r, http_client::done_fn done);

    // Asks the server for a new player id and token and keeps them; every
    // caller while one is in flight shares its answer (error text, empty on
    // success).
    void sign_in(std::function<void(std::string_view error)> done);
    // Sends a request with the token that make() puts in. A 401 means the
    // server no longer knows the token (its database was reset, say): the
    // link signs in afresh and sends the request once more, and whatever
    // that answers is the answer.
    void send_signed(std::function<http_request()> make, http_client::done_fn done);

private:
    void save_account();
    std::vector<std::function<void(std::string_view)>> signing_in_;
};

class online_game_services final : public game_services {
public:
    explicit online_game_services(online_link& link) : link_(link) {}
    void initialize(done_fn done) override;
    void sign_in_anonymously(done_fn done) override;
    bool is_signed_in() const override { return !link_.token.empty(); }
    std::string player_id() const override { return is_signed_in() ? link_.player_id : std::string(); }
    std::string display_name() const override { return name_; }
    void set_display_name(std::string_view name) override;
    void tick(world& w, float dt) override;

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

class online_leaderboard final : public leaderboard_service {
public:
    explicit online_leaderboard(online_link& link) : link_(link) {}
    void add_score(std::string_view leaderboard_id, double score, entry_fn done) override;
    void get_player_score(std::string_view leaderboard_id, entry_fn done) override;
    void get_scores(std::string_view leaderboard_id, int limit, entries_fn done) override;
    bool offline() const override { return link_.unreachable; }
    void tick(world& w, float dt) override;

    // A finished run: kept as the best run (and queued for posting) when it
    // beats the one kept.
    void run_done(const replay& r);
    bool post_queued() const;

private:
    void refuse(entry_fn done);

    online_link& link_;
    std::deque<std::function<void()>> ready_;  // refusals, answered on the next tick
};

// Both, over one link; install() points the world's services at them.
class online_services {
public:
    online_services(std::string server, std::string data_dir);
    void install(world& w, services& svc);
    // Lets the requests in flight finish, for at most ms (a closing front-end).
    void finish(int ms);

    online_link link;
    online_game_services games{link};
    online_leaderboard board{link};
};

// "http://host:port" or "https://...", without a path's trailing slash;
// empty when the text is not such an address.
std::string normalized_server_url(std::string_view text);

} // namespace eng
