/*
 * Cuts a run's tick-by-tick state into won levels: a new level number closes the open level and
 * starts the next from that same score and tick, so no points fall between two.
 */
#include "game/host/level_splits.hpp"

#include "game/core/run_state.hpp"
#include "platform/time_state.hpp"

#include <cmath>

void level_splits::close(std::int64_t score_now) {
    // Started at tick 300 and won at 900, a level takes 600 ticks, though its points count on
    // until this close.
    if (fase_ >= 1 && won_at_) won_.push_back({fase_, score_now - start_score_, *won_at_ - start_tick_});
    won_at_.reset();
}

void level_splits::observe(const run_state& s, std::uint32_t ticks, std::optional<std::int64_t> left_with) {
    if (left_) return;
    const std::int64_t score_now = left_with ? *left_with : s.level.pontos;
    if (s.level.fase != fase_) {
        close(score_now);
        fase_ = s.level.fase;
        start_score_ = score_now;
        start_tick_ = ticks;
    }
    if (!won_at_ && fase_ >= 1 && s.level.ganhoub) won_at_ = ticks;
    if (left_with) {
        // Left on the level-won panel (back to the menu): the level counts.
        close(score_now);
        left_ = true;
    }
}

std::int64_t ticks_to_ms(std::uint32_t ticks) {
    return static_cast<std::int64_t>(std::llround(static_cast<double>(ticks) * eng::game_tick * 1000.0));
}
