// The replay file: what goes in comes out, and nothing a damaged, cut,
// foreign or hostile file holds gets past the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/random_source.hpp"
#include "platform/replay/byte_stream.hpp"
#include "platform/replay/replay.hpp"

namespace {

using eng::input_event;
using K = input_event::kind;

// Sets the kind alone; the other fields keep their defaults, and each caller fills in those its
// kind uses.
input_event ev(K k) {
    input_event e;
    e.type = k;
    return e;
}

// One replay with something in each part, so that a round trip covers them all. Other tests reach
// into it by index (events 0, 4 and 7, settings[1], carried[0], touches[0]), so new entries belong
// at the end of their lists.
eng::replay sample() {
    eng::replay r;
    r.game_version = "test 1";
    r.start.scene = "fase1";
    r.start.random_state = 0x123456789abcdef0ULL;
    r.start.random_inc = 0x0fedcba987654321ULL;
    r.start.fx_state = 7;
    r.start.fx_inc = 15;
    // More digits than a float can hold, so a clock narrowed on the way would come back different.
    r.start.game_time = 12.345678901234;
    r.start.unscaled_time = 13.5;
    r.start.frame = 777;
    r.start.fixed_owed = 0.0123;
    r.start.touches = {{0, {100.25f, 50.5f}, false}};
    r.start.held_keys = 0b1010;
    r.start.stick = {0.5f, -0.25f};
    r.carried = {{"score", "120"}, {"ads", "1"}};
    // One setting of each kind: integer, real and text, the last with quotes inside.
    r.settings = {{"controle", eng::settings_store::kind::integer, 1, 0, ""},
                  {"sensibilidade", eng::settings_store::kind::real, 0, 0.75f, ""},
                  {"skin_name", eng::settings_store::kind::text, 0, 0, "red \"ace\""}};
    r.claim = {48570, "fimjogo", 0, 0xcf1c30f3af9f2049ULL};
    r.ticks = 108;
    // The claimed end and the length agree here. Tests that move one without the other do so to
    // see how they are told apart.
    r.claim.frames = r.ticks;
    input_event down = ev(K::touch_down);
    // Both numbers are whole sixteenths of a pixel (320.0625 is 5121/16), so this position lies on
    // the grid.
    down.position = {320.0625f, 180.5f};
    input_event move = ev(K::touch_move);
    move.position = {321.1f, 179.3f};  // off the grid: raw
    input_event second = ev(K::touch_down);
    // A finger other than the default, so that its number has to be written out and read back.
    second.finger = 3;
    second.position = {10, 20};
    input_event up = ev(K::touch_up);
    up.position = {321.125f, 180};
    input_event kd = ev(K::key_down);
    kd.k = eng::key::space;
    input_event press = ev(K::press_button);
    press.text = "botaopause";
    input_event text = ev(K::text);
    text.text = "Zoë";
    input_event focus = ev(K::focus);
    focus.on = true;
    input_event axis = ev(K::axis);
    axis.position = {-0.7f, 0.31f};
    input_event cancel = ev(K::touch_cancel);
    cancel.finger = 3;
    // Frames never go down along the list, and two events may share one. The last is at 108, equal
    // to `ticks`, so input at that frame is still accepted.
    r.events = {{0, down}, {0, move}, {3, second}, {3, up}, {50, kd}, {51, press},
                {51, text}, {90, focus}, {107, axis}, {108, cancel}};
    return r;
}

// Compares field by field so that a failure names the field. The sizes are asserted before
// anything is indexed; of the touches only the first is compared.
void expect_same(const eng::replay& a, const eng::replay& b) {
    EXPECT_EQ(a.game_version, b.game_version);
    EXPECT_EQ(a.start.scene, b.start.scene);
    EXPECT_EQ(a.start.random_state, b.start.random_state);
    EXPECT_EQ(a.start.random_inc, b.start.random_inc);
    EXPECT_EQ(a.start.game_time, b.start.game_time);
    EXPECT_EQ(a.start.frame, b.start.frame);
    EXPECT_EQ(a.start.fixed_owed, b.start.fixed_owed);
    ASSERT_EQ(a.start.touches.size(), b.start.touches.size());
    EXPECT_EQ(a.start.touches[0].position, b.start.touches[0].position);
    EXPECT_EQ(a.start.held_keys, b.start.held_keys);
    EXPECT_EQ(a.start.stick, b.start.stick);
    EXPECT_EQ(a.carried, b.carried);
    EXPECT_EQ(a.settings, b.settings);
    EXPECT_EQ(a.claim, b.claim);
    EXPECT_EQ(a.ticks, b.ticks);
    ASSERT_EQ(a.events.size(), b.events.size());
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        const input_event &x = a.events[i].event, &y = b.events[i].event;
        EXPECT_EQ(a.events[i].frame, b.events[i].frame) << i;
        EXPECT_EQ(x.type, y.type) << i;
        EXPECT_EQ(x.finger, y.finger) << i;
        EXPECT_EQ(x.position, y.position) << i;
        EXPECT_EQ(x.k, y.k) << i;
        EXPECT_EQ(x.on, y.on) << i;
        EXPECT_EQ(x.text, y.text) << i;
    }
}

TEST(replay_file, what_goes_in_comes_out) {
    const eng::replay r = sample();
    const std::vector<std::uint8_t> bytes = eng::encode_replay(r);
    eng::replay_read got = eng::decode_replay(bytes);
    ASSERT_TRUE(got.ok) << got.error;
    expect_same(r, got.value);
    // Encoding the result again must give the same bytes. A field that is written but lost in
    // reading shows up here even if expect_same does not look at it.
    EXPECT_EQ(eng::encode_replay(got.value), bytes);
}

TEST(replay_file, small_moves_take_little_room) {
    eng::replay r = sample();
    r.events.clear();
    // Fifteen minutes (longer than a campaign) with the finger moving every
    // tick.
    eng::random_source rng(3);
    input_event move = ev(K::touch_move);
    move.position = {300, 180};
    // 54,000 ticks with one move each. The limit of 300 KiB leaves under 6 bytes an event, which
    // two raw floats alone would break.
    r.ticks = 60 * 900;
    for (std::uint32_t f = 0; f < r.ticks; ++f) {
        // Steps are whole sixteenths, which floats add without rounding at this size, so the
        // positions stay on the grid and the last one can be compared exactly.
        move.position.x += static_cast<float>(rng.range_int(-16, 17)) / 16;
        move.position.y += static_cast<float>(rng.range_int(-16, 17)) / 16;
        r.events.push_back({f, move});
    }
    const std::size_t size = eng::encode_replay(r).size();
    EXPECT_LT(size, 300u << 10);
    eng::replay_read got = eng::decode_replay(eng::encode_replay(r));
    ASSERT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got.value.events.back().event.position, r.events.back().event.position);
}

// `spoil` damages a good file in place, and `says` is a piece of the error the reader must then
// give.
struct bad_case {
    const char* name;
    void (*spoil)(std::vector<std::uint8_t>&);
    const char* says;
};

// The last four bytes are the CRC-32 of all before them, lowest byte first. The buffer must hold
// at least four bytes, or size() - 4 wraps round.
void fix_checksum(std::vector<std::uint8_t>& b) {
    const std::uint32_t c = eng::crc32(std::span<const std::uint8_t>(b).first(b.size() - 4));
    for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<std::uint8_t>(c >> (8 * i));
}

// The run's tick as the file gives it, rewritten to another frame length.
void frames_of(std::vector<std::uint8_t>& b, float length) {
    // The frame length is stored as the four bytes of a float, lowest first, so it is searched for
    // by its bits.
    const auto tick = std::bit_cast<std::uint32_t>(eng::game_tick);
    const std::uint8_t want[4] = {static_cast<std::uint8_t>(tick), static_cast<std::uint8_t>(tick >> 8),
                                  static_cast<std::uint8_t>(tick >> 16), static_cast<std::uint8_t>(tick >> 24)};
    auto at = std::search(b.begin(), b.end(), want, want + 4);
    ASSERT_NE(at, b.end());
    // With two matches the wrong field might be patched. A failed ASSERT leaves only this
    // function: the caller goes on with its bytes unchanged and then fails too.
    ASSERT_EQ(std::search(at + 1, b.end(), want, want + 4), b.end()) << "the sample holds the tick once";
    const auto bits = std::bit_cast<std::uint32_t>(length);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    // Without a matching checksum the file would be refused for that, and the frame length would
    // never be looked at.
    fix_checksum(b);
}

// The two format cases change byte 4 and leave the checksum wrong on purpose: the error must still
// name the format, so the version is judged before the checksum is.
const bad_case bad_cases[] = {
    {"empty", [](std::vector<std::uint8_t>& b) { b.clear(); }, "not a replay"},
    {"foreign", [](std::vector<std::uint8_t>& b) { std::memcpy(b.data(), "GIF8", 4); }, "not a replay"},
    {"newer_format", [](std::vector<std::uint8_t>& b) { b[4] = 9; }, "format 9"},
    {"older_format_of_measured_frames", [](std::vector<std::uint8_t>& b) { b[4] = 2; },
     "another version of the game (a replay in format 2"},
    {"frames_of_a_144_hz_display", [](std::vector<std::uint8_t>& b) { frames_of(b, 1.0f / 144); }, "ticks of 1/60 s"},
    {"frames_of_a_microsecond", [](std::vector<std::uint8_t>& b) { frames_of(b, 1e-6f); }, "ticks of 1/60 s"},
    {"frames_of_ten_seconds", [](std::vector<std::uint8_t>& b) { frames_of(b, 10.0f); }, "ticks of 1/60 s"},
    {"flipped_bit", [](std::vector<std::uint8_t>& b) { b[b.size() / 2] ^= 0x10; }, "checksum"},
    {"cut_short", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 9); }, "checksum"},
    {"bytes_after_the_end",
     [](std::vector<std::uint8_t>& b) {
         // Goes in ahead of the four checksum bytes, so the extra bytes are covered by the new
         // checksum and only the parser can notice them.
         b.insert(b.end() - 4, {1, 2, 3});
         fix_checksum(b);
     },
     "after its end"},
    {"cut_with_a_good_checksum",
     [](std::vector<std::uint8_t>& b) {
         // Takes ten bytes from the end of the events and keeps room for the checksum, so the
         // parser itself runs out of data.
         b.erase(b.end() - 14, b.end() - 4);
         fix_checksum(b);
     },
     "damaged"},
};

class replay_file_refuses : public ::testing::TestWithParam<bad_case> {};

TEST_P(replay_file_refuses, with_one_clear_error) {
    std::vector<std::uint8_t> bytes = eng::encode_replay(sample());
    GetParam().spoil(bytes);
    eng::replay_read got = eng::decode_replay(bytes);
    EXPECT_FALSE(got.ok);
    EXPECT_NE(got.error.find(GetParam().says), std::string::npos) << got.error;
    // The error is one line, whatever the file held.
    EXPECT_EQ(got.error.find('\n'), std::string::npos);
    // The sample has 108 ticks, so 0 shows that a refused file leaves nothing half read in the
    // result.
    EXPECT_EQ(got.value.ticks, 0u);
}

// GoogleTest allows only letters, digits and underscores in these names, which is why the cases
// are spelled that way.
INSTANTIATE_TEST_SUITE_P(cases, replay_file_refuses, ::testing::ValuesIn(bad_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The clocks of a start no level entry has: physics owed far ahead or
// behind (none or a burst of steps), times no device reaches or below 0.
TEST(replay_file, clocks_no_level_entry_has_are_refused) {
    struct clock_case {
        const char* name;
        void (*spoil)(eng::replay_start&);
    };
    // What physics owes must be less than one step: game_fixed_delta itself is already refused.
    // The not-a-number row matters because every ordered comparison with it is false, so a test
    // written as "too small or too large" would let it by.
    const clock_case cases[] = {
        {"physics_owed_forever", [](eng::replay_start& s) { s.fixed_owed = -1e300; }},
        {"physics_owed_a_second", [](eng::replay_start& s) { s.fixed_owed = 1; }},
        {"physics_owed_a_step", [](eng::replay_start& s) { s.fixed_owed = eng::game_fixed_delta; }},
        {"game_time_below_zero", [](eng::replay_start& s) { s.game_time = -1; }},
        {"game_time_past_any_float", [](eng::replay_start& s) { s.game_time = 1e300; }},
        {"game_time_nan", [](eng::replay_start& s) { s.game_time = std::numeric_limits<double>::quiet_NaN(); }},
        {"unscaled_time_infinite", [](eng::replay_start& s) { s.unscaled_time = std::numeric_limits<double>::infinity(); }},
        {"frame_number_past_any_run", [](eng::replay_start& s) { s.frame = ~std::uint64_t{0}; }},
    };
    for (const clock_case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::replay r = sample();
        c.spoil(r.start);
        // The encoder writes what it is given without judging it; refusing is the decoder's work.
        // Other tests here build their bad files in the same way.
        const eng::replay_read got = eng::decode_replay(eng::encode_replay(r));
        EXPECT_FALSE(got.ok);
        EXPECT_NE(got.error.find("clocks"), std::string::npos) << got.error;
    }
    eng::replay r = sample();
    // The near side of the limits: a hair below zero is accepted where -1e300 is not, and so is a
    // game clock of 31,536,000 seconds, a full year.
    r.start.fixed_owed = -1e-7;  // a step taken a hair early
    r.start.game_time = 86400.0 * 365;
    EXPECT_TRUE(eng::decode_replay(eng::encode_replay(r)).ok);
}

// A replay with events of our own making: the sample's head and ticks,
// then `events` as the file would hold them.
std::vector<std::uint8_t> with_events(std::uint32_t count, const std::vector<std::uint8_t>& events) {
    // The encoder cannot be asked for malformed events, so the file is encoded without any and the
    // list is put in by hand. The run keeps the sample's 108 ticks, against which the amount of
    // input is judged.
    eng::replay r = sample();
    r.events.clear();
    std::vector<std::uint8_t> b = eng::encode_replay(r);
    // An empty list is its count, one zero byte, followed by the four bytes of the checksum, hence
    // 5.
    b.resize(b.size() - 5);  // no events (one byte), checksum
    eng::byte_writer w;
    w.varint(count);
    b.insert(b.end(), w.bytes().begin(), w.bytes().end());
    b.insert(b.end(), events.begin(), events.end());
    // Room for the checksum, which fix_checksum writes over the last four bytes.
    b.insert(b.end(), {0, 0, 0, 0});
    fix_checksum(b);
    return b;
}

// A touch move on the grid by (dx, dy) steps of 1/16 pixel.
std::vector<std::uint8_t> grid_move(std::int64_t dx, std::int64_t dy, std::uint64_t ticks_since = 0) {
    eng::byte_writer w;
    // The order on file is the ticks since the event before, the kind, then the two steps. With
    // ticks_since left at 0, repeated moves all fall in one tick.
    w.varint(ticks_since);
    w.u8(static_cast<std::uint8_t>(K::touch_move));
    w.zigzag(dx);
    w.zigzag(dy);
    return w.bytes();
}

// Each copy counts from the one before it, both in ticks and in steps, so n copies move n times as
// far.
std::vector<std::uint8_t> repeated(const std::vector<std::uint8_t>& one, std::size_t n) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < n; ++i) out.insert(out.end(), one.begin(), one.end());
    return out;
}

// `make` is a plain function pointer, so the lambdas in the table may capture nothing.
struct hostile_case {
    const char* name;
    std::vector<std::uint8_t> (*make)();
    const char* says;
};

// Spoils a value before encoding, for faults the encoder can still write. Those it cannot write
// are put together byte by byte.
eng::replay with_start(void (*edit)(eng::replay&)) {
    eng::replay r = sample();
    edit(r);
    return r;
}

// Whatever a file holds is bounded before the game uses it, and what
// cannot be a real run is refused before much is built from it.
const hostile_case hostile_cases[] = {
    {"grid_steps_that_would_overflow",
     [] {
         // Two steps of INT64_MAX / 2 add up to INT64_MAX - 1, the very edge of 64 bits. The
         // reader has to answer "out of range" rather than go on adding.
         std::vector<std::uint8_t> e = grid_move(INT64_MAX / 2, 0);
         const auto again = grid_move(INT64_MAX / 2, 0);
         e.insert(e.end(), again.begin(), again.end());
         return with_events(2, e);
     },
     "out of range"},
    {"grid_sum_past_any_screen",
     [] { return with_events(40, repeated(grid_move(1'000'000'000, -1'000'000'000), 40)); }, "out of range"},
    {"raw_position_not_a_number",
     [] {
         eng::byte_writer w;
         w.varint(0);
         // With 0x20 in the kind's byte two plain floats follow, where grid_move writes steps. A
         // float can be NaN, so this form needs a check of its own.
         w.u8(static_cast<std::uint8_t>(K::touch_down) | 0x20);
         w.f32(std::nanf(""));
         w.f32(3);
         return with_events(1, w.bytes());
     },
     "out of range"},
    {"stick_past_its_end",
     [] {
         eng::byte_writer w;
         w.varint(0);
         w.u8(static_cast<std::uint8_t>(K::axis));
         // A finite number, so testing for NaN and infinity alone would let it through; the stick
         // needs a real range.
         w.f32(1e30f);
         w.f32(0);
         return with_events(1, w.bytes());
     },
     "out of range"},
    {"negative_finger",
     [] {
         eng::byte_writer w;
         w.varint(0);
         // With 0x10 in the kind's byte a finger's number follows. It is written as a signed
         // value, so a file can hold -1.
         w.u8(static_cast<std::uint8_t>(K::touch_cancel) | 0x10);
         w.zigzag(-1);
         return with_events(1, w.bytes());
     },
     "finger"},
    {"finger_past_any_screen",
     [] {
         eng::byte_writer w;
         w.varint(0);
         w.u8(static_cast<std::uint8_t>(K::touch_cancel) | 0x10);
         // The low 32 bits of 2^40 are all zero. Narrowed before the check, it would pass for
         // finger 0.
         w.zigzag(std::int64_t{1} << 40);
         return with_events(1, w.bytes());
     },
     "finger"},
    {"more_input_in_a_tick_than_anyone_gives",
     [] { return with_events(5000, repeated(grid_move(1, 1), 5000)); }, "in one tick"},
    {"more_input_than_the_run_is_long",
     [] { return with_events(20000, repeated(grid_move(1, 1, 1), 20000)); }, "than any run of its length"},
    {"far_larger_than_its_length", [] {
         // Adds 4,000 characters of carried value and 40 settings of 4,000 each, some 164,000 in
         // all, to a run of 108 ticks.
         eng::replay r = sample();
         r.carried.push_back({"padding", std::string(4000, 'x')});
         for (int i = 0; i < 40; ++i) r.settings.push_back({"pad" + std::to_string(i), eng::settings_store::kind::text, 0, 0, std::string(4000, 'y')});
         return eng::encode_replay(r);
     }, "larger than any run of its length"},
    {"start_finger_down_twice",
     [] {
         // The same finger is put in twice. push_back of the vector's own element is allowed even
         // if the vector has to grow.
         return eng::encode_replay(with_start([](eng::replay& r) { r.start.touches.push_back(r.start.touches[0]); }));
     },
     "twice"},
    {"start_finger_out_of_any_screen",
     [] {
         return eng::encode_replay(
             with_start([](eng::replay& r) { r.start.touches[0].position.x = std::numeric_limits<float>::infinity(); }));
     },
     "out of any screen"},
    {"start_holds_an_unknown_key",
     [] { return eng::encode_replay(with_start([](eng::replay& r) { r.start.held_keys |= std::uint64_t{1} << 40; })); },
     "unknown key"},
    {"start_stick_past_its_end",
     [] { return eng::encode_replay(with_start([](eng::replay& r) { r.start.stick.y = -1.5f; })); }, "stick"},
    {"setting_past_its_range", [] {
         eng::byte_writer w;  // a setting's integer is 32 bits: patch one in by hand
         eng::replay r = sample();
         // INT32_MAX is the largest value the field can take, and its bytes are distinct enough to
         // be found again in the file.
         r.settings = {{"controle", eng::settings_store::kind::integer, INT32_MAX, 0, ""}};
         std::vector<std::uint8_t> b = eng::encode_replay(r);
         w.zigzag(INT32_MAX);
         const std::vector<std::uint8_t> small = w.bytes();
         eng::byte_writer big;
         // The new number need not take as many bytes as the old one, so it replaces those bytes
         // instead of being written over them.
         big.zigzag(std::int64_t{1} << 40);
         const auto at = std::search(b.begin(), b.end(), small.begin(), small.end());
         b.erase(at, at + static_cast<std::ptrdiff_t>(small.size()));
         b.insert(at, big.bytes().begin(), big.bytes().end());
         fix_checksum(b);
         return b;
     }, "setting out of range"},
    {"setting_not_a_number",
     [] {
         // settings[1] is the one of kind real, whose value is kept in `f`.
         return eng::encode_replay(with_start([](eng::replay& r) { r.settings[1].f = std::nanf(""); }));
     },
     "setting out of range"},
};

class replay_file_bounds : public ::testing::TestWithParam<hostile_case> {};

// Each file has a good checksum, so what refuses it is the check of the value itself, and the
// error has to say which.
TEST_P(replay_file_bounds, refuse_what_no_run_holds) {
    const std::vector<std::uint8_t> bytes = GetParam().make();
    eng::replay_read got = eng::decode_replay(bytes);
    EXPECT_FALSE(got.ok);
    EXPECT_NE(got.error.find(GetParam().says), std::string::npos) << got.error;
    // The play form's reading refuses it alike.
    EXPECT_EQ(eng::read_play_form(bytes, {}, [](std::span<const std::uint8_t>) {}), got.error);
}

INSTANTIATE_TEST_SUITE_P(cases, replay_file_bounds, ::testing::ValuesIn(hostile_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// What reading may build is bounded: a file of many small events is
// refused before its events are made.
TEST(replay_file, what_reading_builds_is_bounded) {
    eng::replay r = sample();
    r.ticks = r.claim.frames = 60 * 60;
    r.events.clear();
    input_event tap = ev(K::key_down);
    // 3,600 ticks with 20 events each make 72,000 events. The claim was moved along with the
    // ticks, so the amount of input is all that can be wrong.
    for (std::uint32_t f = 0; f < 60 * 60; ++f)
        for (int i = 0; i < 20; ++i) r.events.push_back({f, tap});
    const std::vector<std::uint8_t> bytes = eng::encode_replay(r);
    eng::replay_limits tight;
    // One byte less than the 72,000 decoded events take, so the reader must count their size in
    // memory and not their size on file.
    tight.max_decoded_bytes = sizeof(eng::replay_event) * 60 * 60 * 20 - 1;
    eng::replay_read got = eng::decode_replay(bytes, tight);
    EXPECT_FALSE(got.ok);
    EXPECT_NE(got.error.find("holds more than any run could"), std::string::npos) << got.error;
    // too_long is kept for length in time; this run lasts a minute.
    EXPECT_FALSE(got.too_long) << "too much input is no long run";
    tight.max_decoded_bytes = 64u << 20;
    EXPECT_TRUE(eng::decode_replay(bytes, tight).ok);
    // The play form keeps no events: it reads in the tight bound.
    tight.max_decoded_bytes = 1u << 20;
    std::size_t form = 0;
    // The form arrives in pieces through the callback. In 1 MiB the events themselves would not
    // fit, so success shows that they are not kept.
    EXPECT_EQ(eng::read_play_form(bytes, tight, [&](std::span<const std::uint8_t> p) { form += p.size(); }), "");
    EXPECT_EQ(form, eng::play_form(r).size());
}

// The play form read from a file is the play form of the decoded replay,
// and it leaves out exactly what play never reads.
TEST(replay_play_form, is_what_play_reads_in_one_encoding) {
    const eng::replay r = sample();
    const std::vector<std::uint8_t> bytes = eng::encode_replay(r);
    std::vector<std::uint8_t> read;
    // The pieces are joined in the order they come, and only the whole is compared.
    ASSERT_EQ(eng::read_play_form(bytes, {}, [&](std::span<const std::uint8_t> p) { read.insert(read.end(), p.begin(), p.end()); }),
              "");
    const std::vector<std::uint8_t> form = eng::play_form(r);
    EXPECT_EQ(read, form);
    struct row {
        const char* what;
        void (*edit)(eng::replay&);
        // True if the edit must leave the play form as it was, false if it must change it.
        bool same;
    };
    // Most edits come in pairs that mark the border: bit 0 of random_inc is left out while bit 1
    // counts, and the on flag means nothing for a touch but does for focus.
    const row rows[] = {
        {"effects' random state", [](eng::replay& x) { x.start.fx_state ^= 99; }, true},
        {"effects' increment", [](eng::replay& x) { x.start.fx_inc ^= 6; }, true},
        {"bit 0 of random_inc", [](eng::replay& x) { x.start.random_inc ^= 1; }, true},
        {"unscaled clock", [](eng::replay& x) { x.start.unscaled_time = 99; }, true},
        {"settings", [](eng::replay& x) { x.settings.clear(); }, true},
        {"a tick after the claimed end", [](eng::replay& x) { ++x.ticks; }, true},
        {"input after the claimed end",
         [](eng::replay& x) {
             // The run is made one tick longer so that the input lies past the claimed end but
             // still inside the recorded ticks.
             ++x.ticks;
             x.events.push_back({x.claim.frames + 1, ev(K::key_up)});
         },
         true},
        {"the on flag of a touch", [](eng::replay& x) { x.events[0].event.on = true; }, true},
        {"the random state", [](eng::replay& x) { x.start.random_state ^= 1; }, false},
        {"random_inc above bit 0", [](eng::replay& x) { x.start.random_inc ^= 2; }, false},
        {"a carried value", [](eng::replay& x) { x.carried[0].value = "121"; }, false},
        {"the on flag of focus", [](eng::replay& x) { x.events[7].event.on = false; }, false},
        {"the claimed end", [](eng::replay& x) { --x.claim.frames; }, false},
        {"a tick less", [](eng::replay& x) { x.claim.frames = --x.ticks; }, false},
        {"an input's frame", [](eng::replay& x) { x.events[4].frame += 1; }, false},
        {"an input's place", [](eng::replay& x) { x.events[0].event.position.x += 1.0f / 16; }, false},
    };
    for (const row& c : rows) {
        // A fresh copy for each row, so that the edits do not add up.
        eng::replay x = r;
        c.edit(x);
        EXPECT_EQ(eng::play_form(x) == form, c.same) << c.what;
    }
}

// A run longer than the limits allow is refused as too long (the server's
// "longer than a campaign" answer), not as damage; a run within them reads.
TEST(replay_file, a_run_longer_than_any_campaign_is_refused) {
    eng::replay four_hours = sample();
    four_hours.ticks = 4 * 3600 * 60;  // a few bytes, but too long
    // 864,000 ticks in under 400 bytes: the file's size says nothing about how long the run is, so
    // the tick count has to be checked by itself.
    EXPECT_LT(eng::encode_replay(four_hours).size(), 400u);
    eng::replay_limits frames;
    // The limit itself is allowed: rows below try 1001 ticks and then a claim of 1001, each of
    // which must be refused alone. The sample's 108 pass.
    frames.max_frames = 1000;
    eng::replay_limits seconds;
    // Ten seconds are 600 ticks, so the last row with its 601 is one over.
    seconds.max_seconds = 10;
    struct row {
        const char* what;
        eng::replay_limits limits;
        void (*edit)(eng::replay&);
        bool ok;
    } rows[] = {
        {"four hours", {}, [](eng::replay& r) { r.ticks = 4 * 3600 * 60; }, false},
        {"within the ticks allowed", frames, [](eng::replay&) {}, true},
        {"a tick over those allowed", frames, [](eng::replay& r) { r.ticks = 1001; }, false},
        {"a claim over the ticks allowed", frames, [](eng::replay& r) { r.claim.frames = 1001; }, false},
        {"longer than the seconds allowed", seconds, [](eng::replay& r) { r.ticks = 10 * 60 + 1; }, false},
    };
    for (const row& c : rows) {
        eng::replay r = sample();
        c.edit(r);
        const eng::replay_read got = eng::decode_replay(eng::encode_replay(r), c.limits);
        EXPECT_EQ(got.ok, c.ok) << c.what << ": " << got.error;
        // The flag, and not the wording of the error, is what tells a long run from a damaged one,
        // so it must be set in each refused row and clear in the accepted one.
        EXPECT_EQ(got.too_long, !c.ok) << c.what;
        if (!c.ok) {
            EXPECT_NE(got.error.find("than any run could"), std::string::npos) << c.what << ": " << got.error;
        }
    }
}

// Every cut, every flipped byte, and random bodies under a good checksum
// (so the parser itself is what meets them): refused or read, never a
// crash, a hang or a big allocation.
TEST(replay_file, fuzzed_input_is_read_or_refused) {
    const std::vector<std::uint8_t> good = eng::encode_replay(sample());
    // Stops one short of the full size, so each cut really lacks something and must be refused.
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(eng::decode_replay(cut).ok) << n;
        // Ten bytes are a six-byte head and room for a checksum. The checksum goes over the cut's
        // last four bytes, so the parser now meets a short file that looks whole.
        if (n >= 10) {
            cut.resize(n);
            fix_checksum(cut);
            EXPECT_FALSE(eng::decode_replay(cut).ok) << n;
        }
    }
    // A fixed seed, so that a failing round comes back the same on the next run.
    eng::random_source rng(11);
    int read = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<std::uint8_t> b = good;
        const int flips = rng.range_int(1, 6);
        for (int i = 0; i < flips; ++i) {
            // Begins after the six bytes of the head, which a change would get refused before the
            // body was read.
            const auto at = static_cast<std::size_t>(rng.range_int(6, static_cast<int>(b.size()) - 4));
            b[at] = static_cast<std::uint8_t>(rng.next_u32());
        }
        // Even rounds get a matching checksum and reach the parser; odd ones keep the old one and
        // meet the checksum test.
        if (round % 2 == 0) fix_checksum(b);
        eng::replay_read got = eng::decode_replay(b);
        // When the file is read both errors are empty, so this also holds the two readers to the
        // same yes or no.
        EXPECT_EQ(eng::read_play_form(b, {}, [](std::span<const std::uint8_t>) {}), got.error);
        if (got.ok) {
            ++read;
            // Random bytes may still make a valid file. That is fine as long as what comes out
            // keeps to the default limits.
            EXPECT_LE(got.value.ticks, eng::replay_limits{}.max_frames);
        } else {
            EXPECT_FALSE(got.error.empty());
        }
    }
    for (int round = 0; round < 5000; ++round) {
        // A correct head followed by up to about 200 random bytes: here the parser starts on noise
        // instead of on a nearly good file.
        std::vector<std::uint8_t> b = {'P', 'P', 'R', 'Y', eng::replay_format_version, 0};
        const int n = rng.range_int(0, 200);
        for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(rng.next_u32()));
        b.insert(b.end(), {0, 0, 0, 0});
        fix_checksum(b);
        eng::replay_read got = eng::decode_replay(b);
        // Being read is no failure here either; a refusal only has to say why.
        if (!got.ok) {
            EXPECT_FALSE(got.error.empty());
        }
    }
    (void)read;
}

} // namespace
