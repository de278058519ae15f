/*
 * Hashes a replay in a normal form: it is decoded, its settings are emptied and it is encoded
 * again before hashing.
 */
#include "server/replay_digest.hpp"

#include "platform/replay/replay.hpp"
#include "server/secrets.hpp"

#include <cstdint>
#include <span>

namespace srv {

std::string run_digest(std::string_view replay, std::size_t max_bytes) {
    eng::replay_limits limits;
    limits.max_bytes = max_bytes;
    eng::replay_read read =
        eng::decode_replay({reinterpret_cast<const std::uint8_t*>(replay.data()), replay.size()}, limits);
    // Anything the decoder refuses, including input over max_bytes, is hashed byte for byte.
    if (!read.ok) return sha256_hex(replay);
    read.value.settings.clear();
    const std::vector<std::uint8_t> run = eng::encode_replay(read.value);
    return sha256_hex({reinterpret_cast<const char*>(run.data()), run.size()});
}

} // namespace srv
