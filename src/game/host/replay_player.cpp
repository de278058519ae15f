#include "game/host/replay_player.hpp"

#include <algorithm>

namespace {

constexpr double most_owed = 0.25;  // real seconds of ticks run at once at most
// A tick runs when this little is still to come, as the world's own do: a
// display's 1/60 s frames run one tick each.
constexpr double early = eng::game_tick * 0.22;

} // namespace

bool replay_player::open(std::span<const std::uint8_t> file, std::string* error) {
    eng::replay_read r = eng::decode_replay(file);
    if (!r.ok) {
        if (error) *error = r.error;
        return false;
    }
    replay_ = std::move(r.value);
    host_ = std::make_unique<game_host>(host_storage{}, host_options{.record = false});
    tick_ = 0;
    next_event_ = 0;
    owed_ = 0;
    return host_->enter_replay(replay_, error);
}

bool replay_player::finished() const {
    return !host_ || tick_ >= replay_.ticks || host_->left_level().has_value();
}

void replay_player::advance(double real_seconds) {
    if (paused_ || finished() || !(real_seconds > 0)) return;
    owed_ = std::min(owed_ + real_seconds * speed_, most_owed * speed_);
    while (!finished() && owed_ + early >= eng::game_tick) {
        while (next_event_ < replay_.events.size() && replay_.events[next_event_].frame == tick_)
            host_->w.push_event(replay_.events[next_event_++].event);
        ++tick_;
        owed_ -= eng::game_tick;
        host_->run_tick();
    }
}
