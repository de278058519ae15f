#pragma once
// A replay: everything a host was given during one run of a level scene,
// enough for a fresh host to play the run again bit for bit, and what the
// run claims it came to.
//
// File format (version 3), little-endian, varints as in byte_stream.hpp:
//
//   "PPRY"  u16 format version
//   text    game version (a replay of another version is refused)
//   start   scene name; the game's and the effects' random states (4 x u64);
//           clocks: game and unscaled time (f64), frame number (u64),
//           physics time owed (f64); fingers down (varint count, then
//           finger varint, x y f32), held keys (varint bit mask), stick
//           (2 x f32). The time scale starts at 1 (0 under an interstitial
//           already up) and the clock constants are the game's own
//           (time_state.hpp), never the file's.
//   carried varint count, then name and value texts: what the game keeps
//           across scene loads that the level reads, each exactly once
//           (game/host/level_entry.cpp names and bounds them)
//   settings varint count, then key text, type u8 (0 integer, 1 float,
//           2 text) and value (zigzag, f32, text)
//   claim   score (zigzag), final scene (text), ticks (varint), state hash (u64)
//   ticks   the tick's length (f32; anything but game_tick is refused), then
//           the run's ticks (varint)
//   events  varint count, then each: ticks since the last event (varint),
//           a head byte (kind in bits 0-3; 0x10 finger follows as varint,
//           0x20 position as raw f32 x y, else as zigzag steps of 1/16
//           pixel from the last position; 0x40 the event's on flag), then
//           by kind: position (touches, stick), key u8, text
//   u32     CRC-32 of every byte before it
//
// The tick of an event is the tick it came before: an event of tick t is
// given to the world just before the run's tick t (counted from 0) runs.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/input_state.hpp"
#include "platform/settings_store.hpp"
#include "platform/time_state.hpp"

namespace eng {

constexpr std::uint16_t replay_format_version = 3;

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
    double fixed_owed = 0;
    std::vector<touch> touches;
    std::uint64_t held_keys = 0;  // bit k: key k is held
    vec2 stick{};
};

struct replay_claim {
    std::int64_t score = 0;
    std::string final_scene;
    std::uint32_t frames = 0;  // ticks run
    std::uint64_t state_hash = 0;
    friend bool operator==(const replay_claim&, const replay_claim&) = default;
};

struct replay_event {
    std::uint32_t frame = 0;  // the tick it came before
    input_event event;
};

struct replay {
    std::string game_version;
    replay_start start;
    std::vector<replay_value> carried;
    std::vector<replay_setting> settings;
    replay_claim claim;
    std::uint32_t ticks = 0;  // the run's length, in ticks of game_tick
    std::vector<replay_event> events;  // in the order they were given
};

// What a reader accepts; past these a replay is refused before anything
// big is made. The defaults hold any campaign with room to spare.
struct replay_limits {
    std::size_t max_bytes = 16u << 20;
    std::uint32_t max_frames = 3 * 3600 * 60;  // ticks: three hours
    double max_seconds = 3 * 3600;
    std::uint32_t max_events = 8'000'000;
    std::size_t max_text = 4096;
    std::uint32_t max_entries = 4096;  // settings, carried values, fingers
    // Input no player gives: more events in one tick (a late frame brings
    // all it had to its first tick), or more a second of play beyond one
    // tick's worth (a fast mouse sends 1000 moves a second).
    std::uint32_t max_events_per_tick = 4096;
    double max_events_per_second = 2000;
    // Bytes a second of play can take, beyond a first allowance (the game's
    // own runs take about 300, a fast mouse dragged all along 5000).
    std::size_t max_bytes_per_second = 16u << 10;
    std::size_t bytes_allowance = 64u << 10;
    // What reading may build in memory: events and texts.
    std::size_t max_decoded_bytes = 256u << 20;
};

// What a replay may hold at all: fingers are numbered from 0 as a phone
// numbers them, positions are framebuffer pixels (a script may touch far
// outside), the stick is within -1..1, clocks are at most this many seconds.
constexpr int replay_max_finger = 63;
constexpr float replay_max_coordinate = 1e8f;
constexpr double replay_max_clock = 1e9;

std::vector<std::uint8_t> encode_replay(const replay& r);

struct replay_read {
    bool ok = false;
    std::string error;  // one line, for the player or the log
    bool other_format = false;  // refused for its format: made by another version of the game
    bool too_long = false;      // refused for its length alone: longer than the limits' longest run
    replay value;
};
// Checks magic, version, checksum and limits; anything wrong gives ok =
// false and one clear error, never a partial replay.
replay_read decode_replay(std::span<const std::uint8_t> bytes, const replay_limits& limits = {});

// [SECTION] what play reads
// A replay's play form: what play reads of it, in one canonical encoding,
// so that two replays that play the same have the same form. Left out:
// the settings (a run posted again with a setting changed is the same run),
// the effects' random state and the unscaled clock (play never reads
// them), bit 0 of random_inc (the generator sets it), the on flag of
// input other than focus and pause, and every tick and input from the
// claimed end on (play never gets there). The claim stays: what a run came
// to tells runs apart where a left-out setting would not.
std::vector<std::uint8_t> play_form(const replay& r);

// The play form of a replay file, read as decode_replay reads it but
// without keeping its input: the form is handed to `out` in pieces as it
// is made, so a file of any size is read in little memory. Gives the
// reader's error for a file it refuses, else empty.
std::string read_play_form(std::span<const std::uint8_t> bytes, const replay_limits& limits,
                           const std::function<void(std::span<const std::uint8_t>)>& out);

} // namespace eng
