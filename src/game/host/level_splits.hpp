#pragma once
// The levels a run won, each with the points gained in it and the time it
// took, read off the run state after every tick of a replay's play. It only
// reads, so play goes exactly as it would without it.
#include <cstdint>
#include <optional>
#include <vector>

struct run_state;

struct level_split {
    int fase = 0;              // the level, as the level table numbers it
    std::int64_t score = 0;    // points from the level's start to the next level's (its bonus included)
    std::uint32_t ticks = 0;   // from the level's start to its boss's fall
};

class level_splits {
public:
    // After a tick: the run state it left and the ticks played so far;
    // `left_with` is the run's score when that tick left the level scene
    // (the next scene may have cleared the state's).
    void observe(const run_state& s, std::uint32_t ticks, std::optional<std::int64_t> left_with);
    const std::vector<level_split>& won() const { return won_; }

private:
    void close(std::int64_t score_now);

    std::vector<level_split> won_;
    int fase_ = 0;
    std::int64_t start_score_ = 0;
    std::uint32_t start_tick_ = 0;
    std::optional<std::uint32_t> won_at_;
    bool left_ = false;
};

// Milliseconds of play in that many ticks.
std::int64_t ticks_to_ms(std::uint32_t ticks);
