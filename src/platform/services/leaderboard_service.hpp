#pragma once
// The leaderboard service, reached through the game-services client: post a
// score for the signed-in player, read the player's own entry, read the best
// entries. Every call returns at once; its answer comes later from tick() on
// the frame loop, with an error text that is empty on success. Calls are
// answered in the order they were made.
//
// An entry's player name is the player's display name at the service, which
// may carry a tag after a '#' ("Ace#4821"); ranks count from 0 for the best.
//
// Boards by id: "ranking" (all time), "weekly" and "daily" (the current
// week and day, UTC), "level-1" ... (the best run through each level). A
// service says which it keeps (has_board); a board kept on the device has
// "ranking" only.
//
// A routine waits for an answer through a shared slot that outlives it:
//
//   auto slot = std::make_shared<eng::answer_slot<std::vector<eng::leaderboard_entry>>>();
//   board->get_scores("ranking", 10, slot->filler());
//   auto ready = [s = slot.get()] { return s->done; };
//   co_await eng::wait_until(ready);
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/services.hpp"

namespace eng {

class world;

struct leaderboard_entry {
    leaderboard_entry() = default;
    leaderboard_entry(std::string id, std::string name, int rank_from_0, double points, std::string run = {},
                      long long level_ms = -1)
        : player_id(std::move(id)), player_name(std::move(name)), rank(rank_from_0), score(points),
          run_id(std::move(run)), time_ms(level_ms) {}

    std::string player_id;
    std::string player_name;
    int rank = 0;       // 0 for the best
    double score = 0;
    std::string run_id;  // the stored run that made it, where the board keeps runs
    long long time_ms = -1;  // level boards: time spent in the level; -1: none
    friend bool operator==(const leaderboard_entry&, const leaderboard_entry&) = default;
};

class leaderboard_service {
public:
    using entry_fn = std::function<void(std::optional<leaderboard_entry> entry, std::string_view error)>;
    using entries_fn = std::function<void(std::vector<leaderboard_entry> entries, std::string_view error)>;
    using replay_fn = std::function<void(std::vector<std::uint8_t> file, std::string_view error)>;

    virtual ~leaderboard_service() = default;

    // Keeps the better of this score and the player's best; answers with
    // the player's entry after the post.
    virtual void add_score(std::string_view leaderboard_id, double score, entry_fn done) = 0;
    // Answers with an error when the player has no entry yet.
    virtual void get_player_score(std::string_view leaderboard_id, entry_fn done) = 0;
    // The best `limit` entries, best first (no metadata).
    virtual void get_scores(std::string_view leaderboard_id, int limit, entries_fn done) = 0;
    // The player's entry with up to `radius` entries above and below it,
    // best first; an error (no_entry_error) when the player has none.
    virtual void get_around_me(std::string_view leaderboard_id, int radius, entries_fn done) = 0;

    // Whether the service keeps this board at all.
    virtual bool has_board(std::string_view leaderboard_id) const { return leaderboard_id == "ranking"; }

    // Whether the service tags names ("Ace#0421") so that equal names stay
    // apart: the tag is then part of what a player sees.
    virtual bool tags_names() const { return false; }

    // Whether entries come with the replay of the run that made them.
    virtual bool keeps_replays() const { return false; }
    // The replay file of a player's entry, to watch; a board that keeps no
    // replays answers with an error.
    virtual void get_replay(std::string_view player_id, replay_fn done) = 0;
    // The replay of one stored run (an entry's run_id); a board that keeps
    // none answers with an error.
    virtual void get_run(std::string_view run_id, replay_fn done) = 0;

    // The address of the server whose pages play this board's runs from a
    // link (SERVER/watch/...); empty where there is none.
    virtual std::string watch_origin() const { return {}; }

    // True while the service cannot be reached: its last request found no
    // server (refused, timed out). A board kept on the device never is.
    virtual bool offline() const { return false; }

    // Called once a frame with unscaled seconds; due answers are delivered here.
    virtual void tick(world& w, float dt) = 0;
};

// The error text of get_player_score and get_around_me when the player has
// no entry on that board (yet): a state, not a failure.
inline constexpr std::string_view no_entry_error = "player has no entry";

// The world's leaderboard service, or null when the front-end gave none.
inline leaderboard_service* leaderboard_of(const services* s) { return s ? s->leaderboard : nullptr; }

// Where an answer lands for a routine that waits on it (see above).
template <class T>
struct answer_slot : std::enable_shared_from_this<answer_slot<T>> {
    bool done = false;
    T value{};
    std::string error;  // empty: success

    std::function<void(T, std::string_view)> filler() {
        return [self = this->shared_from_this()](T v, std::string_view e) {
            self->value = std::move(v);
            self->error = std::string(e);
            self->done = true;
        };
    }
};

} // namespace eng
