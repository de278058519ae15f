/*
 * Gives a replay a SHA-256 name that depends on its play form where one can be read, and hands out
 * shares of a common byte budget.
 */
#include "server/replay_digest.hpp"

#include "server/secrets.hpp"

#include <cstdint>
#include <span>

namespace srv {

std::string run_digest(std::string_view replay, const eng::replay_limits& limits) {
    sha256_stream play;
    // The different first lines keep a play form and a raw file with the same bytes from sharing a
    // digest.
    play.add("play form\n");
    const std::string refused = eng::read_play_form(
        {reinterpret_cast<const std::uint8_t*>(replay.data()), replay.size()}, limits,
        [&](std::span<const std::uint8_t> piece) {
            play.add({reinterpret_cast<const char*>(piece.data()), piece.size()});
        });
    if (refused.empty()) return play.hex();
    sha256_stream file;
    file.add("file\n");
    file.add(replay);
    return file.hex();
}

std::optional<decode_budget::lease> decode_budget::take(std::size_t bytes) {
    std::size_t left = left_.load();
    do {
        if (left < bytes) return std::nullopt;
    } while (!left_.compare_exchange_weak(left, left - bytes));
    return lease(this, bytes);
}

} // namespace srv
