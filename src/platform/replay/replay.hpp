#pragma once
// A replay: everything a host was given during one run of a level scene,
// enough for a fresh host to play the run again bit for bit, and what the
// run claims it came to.
//
// File format (version 2), little-endian, varints as in byte_stream.hpp:
//
//   "PPRY"  u16 format version
//   text    game version (a replay of another version is refused)
//   start   scene name; the game's and the effects' random states (4 x u64);
//           clocks: game and unscaled time (f64), frame number (u64), time
//           scale, longest frame, longest step, physics step (f32), physics
//           time owed (f64); fingers down (varint count, then finger varint,
//           x y f32), held keys (varint bit mask), stick (2 x f32)
//   carried varint count, then name and value texts: what the game keeps
//           across scene loads that the level reads (see game_host)
//   settings varint count, then key text, type u8 (0 integer, 1 float,
//           2 text) and value (zigzag, f32, text)
//   claim   score (zigzag), final scene (text), frames (varint), state hash (u64)
//   frames  varint count, then codes, each a varint c:
//             c & 1 == 0   one frame of (last whole microseconds + zigzag(c >> 1))
//             c & 3 == 1   c >> 2 frames as long as the one before
//             c & 3 == 3   one frame whose f32 bits are the last such
//                          frame's bits (0 at first) + zigzag(c >> 2)
//           A frame in whole microseconds is the float nearest us / 1e6,
//           as frame_length_us() gives it.
//   events  varint count, then each: frames since the last event (varint),
//           a head byte (kind in bits 0-3; 0x10 finger follows as varint,
//           0x20 position as raw f32 x y, else as zigzag steps of 1/16
//           pixel from the last position; 0x40 the event's on flag), then
//           by kind: position (touches, stick), key u8, text
//   u32     CRC-32 of every byte before it
//
// A frame of events is the frame they came before: event frame f is given
// to the world just before frames[f] runs.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/input_state.hpp"
#include "platform/settings_store.hpp"
#include "platform/time_state.hpp"

namespace eng {

constexpr std::uint16_t replay_format_version = 2;

// The frame length a front-end gives for a frame measured in whole
// microseconds; such frames take two bytes or less in a replay.
float frame_length_us(std::uint32_t us);

struct replay_setting {
    std::string key;
    settings_store::kind type = settings_store::kind::integer;
    std::int32_t i = 0;
    float f = 0;
    std::string s;
    friend bool operator==(const replay_setting&, const replay_setting&) = default;
};

struct replay_value {
    std::string name, value;
    friend bool operator==(const replay_value&, const replay_value&) = default;
};

struct replay_start {
    std::string scene;
    std::uint64_t random_state = 0, random_inc = 0, fx_state = 0, fx_inc = 0;
    double game_time = 0, unscaled_time = 0;
    std::uint64_t frame = 0;
    float time_scale = 1, max_delta = 1.0f / 3, max_step = 0, fixed_delta = 0.02f;
    double fixed_owed = 0;
    std::vector<touch> touches;
    std::uint64_t held_keys = 0;  // bit k: key k is held
    vec2 stick{};
};

struct replay_claim {
    std::int64_t score = 0;
    std::string final_scene;
    std::uint32_t frames = 0;
    std::uint64_t state_hash = 0;
    friend bool operator==(const replay_claim&, const replay_claim&) = default;
};

struct replay_event {
    std::uint32_t frame = 0;
    input_event event;
};

struct replay {
    std::string game_version;
    replay_start start;
    std::vector<replay_value> carried;
    std::vector<replay_setting> settings;
    replay_claim claim;
    std::vector<float> frames;  // each frame's length, as the world was given it
    std::vector<replay_event> events;  // in the order they were given
};

// What a reader accepts; past these a replay is refused before anything
// big is made. The defaults hold any campaign with room to spare.
struct replay_limits {
    std::size_t max_bytes = 16u << 20;
    std::uint32_t max_frames = 3 * 3600 * 240;  // three hours at 240 frames a second
    double max_seconds = 3 * 3600;
    std::uint32_t max_events = 8'000'000;
    std::size_t max_text = 4096;
    std::uint32_t max_entries = 4096;  // settings, carried values, fingers
};

std::vector<std::uint8_t> encode_replay(const replay& r);

struct replay_read {
    bool ok = false;
    std::string error;  // one line, for the player or the log
    replay value;
};
// Checks magic, version, checksum and limits; anything wrong gives ok =
// false and one clear error, never a partial replay.
replay_read decode_replay(std::span<const std::uint8_t> bytes, const replay_limits& limits = {});

} // namespace eng
