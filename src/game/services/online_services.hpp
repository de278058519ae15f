#pragma once
// The game-services client and the leaderboard "ranking" over the
// leaderboard server's HTTP API, for every front-end: the desktop gives it
// libcurl, the browser fetch(), each through an http_transport, and a place
// to keep its items (online_storage). Calls return at once; answers arrive
// from the services' tick on the frame loop, as they do from the local
// stand-in.
//
// A sign-in is kept for each server address (the account item) and reused
// by later starts, which first swap its token for a new one; a 401 (the
// server no longer knows the token) signs in afresh once and makes the call
// again. The replay of the run that made the high score is queued (the
// queued-post item) and posted at the next menu start; it leaves the queue
// only when the server's own answer decides it (taken, or refused as a run
// that does not verify). Anything else (no server, a busy one, a page that
// is not the server's) keeps it, and it is posted again after a while, a
// longer while after each try. The token goes only to the configured server
// and is never logged.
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

    struct account {
        std::string server, player_id, token;
    };

    std::string server;  // "http://127.0.0.1:8787", no trailing slash
    eng::http_transport& http;
    online_storage& items;
    std::string player_id, token;
    int accounts = 0;          // sign-ins this run: a new account has no name yet
    bool unreachable = false;  // the last request got no answer from a server
    eng::debug_log* log = nullptr;
    // Called after each new sign-in (a new player has no entry yet).
    std::function<void()> on_new_account;

    // Reads the kept sign-in for this server; true when there is one.
    bool load_account();

    eng::http_request request(std::string method, std::string path, bool with_token) const;
    // Every request goes out here: its answer tells whether the server is
    // there. An answer of the server is JSON (or, where json is false, any
    // 200); a page of something else in between (a portal, a proxy) is no
    // answer of the server.
    void send(eng::http_request r, eng::http_transport::done_fn done, bool json = true);

    // Asks the server for a new player id and token and keeps them; every
    // caller while one is in flight shares its answer (error text, empty on
    // success).
    void sign_in(std::function<void(std::string_view error)> done);
    // Sends a request with the token that make() puts in. A 401 means the
    // server no longer knows the token (its database was reset, say): the
    // link signs in afresh and sends the request once more, and whatever
    // that answers is the answer. Waits while the token is being swapped.
    void send_signed(std::function<eng::http_request()> make, eng::http_transport::done_fn done);
    // Swaps the token for a new one (the old one stops working at once);
    // a server that cannot, or no answer, keeps the old one.
    void rotate_token();

private:
    void save_account();
    void end_rotation();
    std::vector<std::function<void(std::string_view)>> signing_in_;
    std::vector<account> others_;  // other servers' sign-ins, kept as they are
    bool rotating_ = false;
    std::vector<std::function<void()>> held_;  // signed requests waiting on the swap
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
    std::string display_name_refusal() const override { return refused_; }
    void tick(eng::world& w, float dt) override;

private:
    void send_name();

    online_link& link_;
    std::deque<done_fn> ready_;  // answered on the next tick
    bool account_loaded_ = false;
    std::string name_, name_sent_;
    int name_account_ = 0;  // the sign-in name_sent_ went to
    bool name_in_flight_ = false;
    std::string refused_;   // why the server refused the last name sent
};

class online_leaderboard final : public eng::leaderboard_service {
public:
    explicit online_leaderboard(online_link& link) : link_(link) {}
    void add_score(std::string_view leaderboard_id, double score, entry_fn done) override;
    void get_player_score(std::string_view leaderboard_id, entry_fn done) override;
    void get_scores(std::string_view leaderboard_id, int limit, entries_fn done) override;
    void get_around_me(std::string_view leaderboard_id, int radius, entries_fn done) override;
    // "ranking", "weekly", "daily" and "level-N": the server's boards.
    bool has_board(std::string_view leaderboard_id) const override;
    bool keeps_replays() const override { return true; }
    bool tags_names() const override { return true; }
    std::string watch_origin() const override { return link_.server; }
    void get_replay(std::string_view player_id, replay_fn done) override;
    void get_run(std::string_view run_id, replay_fn done) override;
    bool offline() const override { return link_.unreachable; }
    void tick(eng::world& w, float dt) override;

    // A finished run with the high score it leaves: the run that made the
    // high score is queued for posting (over a queued run of a lower score).
    void run_done(const eng::replay& r, int highscore);
    bool post_queued() const;
    // The best run the front-end keeps (its replay file), if any: a new
    // player (the first start against a server, or one that forgot us)
    // queues it, so a best made before going online reaches the board.
    std::function<std::optional<std::string>()> kept_best_run;
    void queue_kept_best();

    // Seconds before a post that did not land is tried again; the wait
    // doubles with each try up to the last.
    static constexpr float first_retry_s = 30, last_retry_s = 600;

private:
    void refuse(entry_fn done);
    // Answers `why` on the next tick, as a refusal of the server would.
    void refuse_entries(entries_fn done, std::string why);
    void refuse_replay(replay_fn done, std::string why);
    // The answer of a GET for a replay file.
    void fetch_replay(std::string path, replay_fn done);
    // The queued run's bytes when it is a replay worth posting; damage is
    // set aside, an empty item dropped, each with a log line.
    std::optional<std::string> queued_run();
    void post(std::string leaderboard_id, std::string body, entry_fn done);
    void try_later();

    online_link& link_;
    std::deque<std::function<void()>> ready_;  // refusals, answered on the next tick
    bool posting_ = false;
    float retry_in_ = -1;  // seconds to the next try; negative: none planned
    float backoff_ = first_retry_s;
};

// Both, over one link; install() points the world's services at them and
// moves the transport on from the world's service tick.
class online_services {
public:
    online_services(std::string server, eng::http_transport& http, online_storage& items)
        : link(std::move(server), http, items) {
        link.on_new_account = [this] { board.queue_kept_best(); };
    }
    void install(eng::world& w, eng::services& svc);

    online_link link;
    online_game_services games{link};
    online_leaderboard board{link};
};

// "http://host:port" or "https://...", without a path's trailing slash;
// empty when the text is not such an address.
std::string normalized_server_url(std::string_view text);

// What a post's answer decides about the queued run.
struct post_verdict {
    enum kind { taken, refused, kept } what = kept;
    std::optional<eng::leaderboard_entry> entry;  // taken: the player's entry after the post
    std::string why;                              // refused, kept: what the log says
};
post_verdict judge_post_answer(const eng::http_response& a);
// A page of entries ({"entries": [...]}, at most `most`), or none when any
// row is not an entry of the server.
std::optional<std::vector<eng::leaderboard_entry>> entries_in(const eng::http_response& a, int most);
