#pragma once
// A leaderboard service for tests. Each call is answered on the next tick:
// with the failure queued for that kind of call, in call order, or from the
// scripted table. It records every call the game made.
//
//   board.top = {{"id1", "Ace#4821", 0, 1200}};  // what get_scores answers
//   board.own = board.top[0];                    // what get_player_score answers
//   board.fail_next_scores("no network");
//   board.hold = true;                           // answers wait until hold is cleared
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/leaderboard_service.hpp"

namespace eng {

class scripted_leaderboard final : public leaderboard_service {
public:
    // Every call, in order: "add_score <id> <score>", "get_player_score <id>",
    // "get_scores <id> <limit>", "get_around_me <id> <radius>",
    // "get_replay <player>", "get_run <run id>".
    std::vector<std::string> calls;
    std::vector<leaderboard_entry> top;    // best first; get_scores answers the first `limit`
    std::optional<leaderboard_entry> own;  // none: get_player_score answers an error
    // Other boards by id ("weekly", "level-3"): their top lists and the
    // player's entry there; a board in neither map answers as "ranking" does.
    std::map<std::string, std::vector<leaderboard_entry>, std::less<>> tops;
    std::map<std::string, std::optional<leaderboard_entry>, std::less<>> owns;
    // What get_around_me answers (none: the player has no entry).
    std::optional<std::vector<leaderboard_entry>> around;
    // Boards has_board() names; empty: every board.
    std::vector<std::string> boards;
    // add_score answers with `own` given the posted score (and sets own);
    // without an own entry yet it answers this player at rank 0.
    std::string player_id = "scripted-player";
    std::string player_name = "scripted-player";
    bool hold = false;
    bool unreachable = false;  // what offline() says
    // Replays by player id; keeps_replays() says whether there are any.
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> replays;

    void fail_next_add_score(std::string message);
    void fail_next_player_score(std::string message);
    void fail_next_scores(std::string message);
    void fail_next_around_me(std::string message);
    int answers_pending() const { return static_cast<int>(answers_.size()); }

    void add_score(std::string_view leaderboard_id, double score, entry_fn done) override;
    void get_player_score(std::string_view leaderboard_id, entry_fn done) override;
    void get_scores(std::string_view leaderboard_id, int limit, entries_fn done) override;
    void get_around_me(std::string_view leaderboard_id, int radius, entries_fn done) override;
    bool has_board(std::string_view leaderboard_id) const override;
    bool keeps_replays() const override { return !replays.empty(); }
    std::string origin;  // watch_origin()
    std::string watch_origin() const override { return origin; }
    // "get_replay <player id>"; an id without a replay answers an error.
    void get_replay(std::string_view player_id, replay_fn done) override;
    // Looks the run id up among `replays` too.
    void get_run(std::string_view run_id, replay_fn done) override;
    bool offline() const override { return unreachable; }
    void tick(world& w, float dt) override;

private:
    enum class kind { add, own, top, around, replay };
    struct answer {
        kind what = kind::add;
        std::string board;
        std::optional<std::string> error;
        double score = 0;
        int limit = 0;
        entry_fn entry_done;
        entries_fn entries_done;
        std::string player;
        replay_fn replay_done;
    };
    void answer_one(answer& a);

    std::deque<std::optional<std::string>> add_script_, own_script_, top_script_, around_script_;
    std::deque<answer> answers_;
};

} // namespace eng
