#pragma once
// Watches a replay on a host of its own that stores nothing (no progress,
// high score or leaderboard): paused or not, at 1x, 2x or 4x. Its ticks
// run as the real time that passed asks for them, times the speed, so the
// run looks as it did; a long stall runs no burst of catching up. Statics are the process's: watch in a process (or at a
// time) where no other game runs.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "game/host/game_host.hpp"
#include "platform/replay/replay.hpp"

class replay_player {
public:
    // False with *error (one line) for a replay that cannot be played.
    bool open(std::span<const std::uint8_t> file, std::string* error);
    game_host& host() { return *host_; }

    void advance(double real_seconds);
    void toggle_pause() { paused_ = !paused_; }
    bool paused() const { return paused_; }
    // 1x, 2x, 4x and round again.
    void faster() { speed_ = speed_ >= 4 ? 1 : speed_ * 2; }
    int speed() const { return speed_; }
    // Every tick has run, or the run left its level.
    bool finished() const;
    std::size_t frames_played() const { return tick_; }

private:
    eng::replay replay_;
    std::unique_ptr<game_host> host_;
    std::uint32_t tick_ = 0;
    std::size_t next_event_ = 0;
    double owed_ = 0;
    bool paused_ = false;
    int speed_ = 1;
};
