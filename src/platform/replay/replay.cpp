/*
 * Turns a replay into bytes and back, and makes the play form used to compare runs. write_head and
 * write_event fix the byte layout, and replay_parser reads the same fields in the same order, so a
 * change on one side needs its match on the other. Reading runs from checked_body, which strips
 * the frame around the body, to replay_parser, which fills a replay or passes events one by one to
 * a play_writer. Positions and ticks are stored as differences, so events must be written and read
 * strictly in sequence, with one event_context carried through the whole list.
 */
#include "platform/replay/replay.hpp"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/replay/byte_stream.hpp"

namespace eng {

namespace {

constexpr std::uint8_t magic[4] = {'P', 'P', 'R', 'Y'};
// Flags in the high half of an event's head byte; the kind fills the low four bits, so kinds must
// stay below 16. Bit 0x80 is unused, and read_events refuses an event that has it set.
constexpr std::uint8_t head_finger = 0x10, head_raw = 0x20, head_on = 0x40;
constexpr float grid = 16;  // touch steps are 1/16 pixel
// Counts on touch_cancel being the last kind: a kind placed after it would be written but refused
// on reading.
constexpr int kind_count = static_cast<int>(input_event::kind::touch_cancel) + 1;

bool has_position(input_event::kind k) {
    using K = input_event::kind;
    return k == K::touch_down || k == K::touch_move || k == K::touch_up || k == K::axis;
}
bool has_key(input_event::kind k) { return k == input_event::kind::key_down || k == input_event::kind::key_up; }
bool has_text(input_event::kind k) {
    return k == input_event::kind::text || k == input_event::kind::press_button;
}
bool has_finger(input_event::kind k) {
    using K = input_event::kind;
    return k == K::touch_down || k == K::touch_move || k == K::touch_up || k == K::touch_cancel;
}

// A coordinate on the 1/16 pixel grid (and not huge) as whole steps.
bool on_grid(float v, std::int64_t& q) {
    // 10.25 gives 164 steps and passes, while 0.1 gives 1.6 and has to be stored raw. The
    // comparison is negated so that NaN fails it too. The bound of 1e9 steps is 62.5 million
    // pixels, inside the reader's replay_max_coordinate.
    const float s = v * grid;
    if (!(std::fabs(s) < 1e9f) || std::floor(s) != s) return false;
    q = static_cast<std::int64_t>(s);
    // Negative zero equals zero but has other bits. As step 0 it would come back as +0, so it is
    // sent raw to keep the replay bit for bit.
    return static_cast<float>(q) / grid == v && std::bit_cast<std::uint32_t>(v) != 0x80000000u;
}

// Writer and reader each keep one of these and must move it at the same events, or later grid
// positions decode wrongly.
struct event_context {
    std::int64_t qx = 0, qy = 0;  // last grid position
};

void write_event(byte_writer& out, const input_event& e, event_context& ctx) {
    std::uint8_t head = static_cast<std::uint8_t>(e.type);
    std::int64_t qx = 0, qy = 0;
    const bool pos = has_position(e.type);
    // Both coordinates must fit the grid, since one flag covers the pair. A stick position is
    // always raw.
    const bool grid_pos = pos && e.type != input_event::kind::axis && on_grid(e.position.x, qx) &&
                          on_grid(e.position.y, qy);
    // Finger 0 costs no byte: without the flag the reader leaves the finger of a fresh event as it
    // is.
    if (has_finger(e.type) && e.finger != 0) head |= head_finger;
    if (pos && !grid_pos) head |= head_raw;
    if (e.on) head |= head_on;
    out.u8(head);
    if (head & head_finger) out.zigzag(e.finger);
    if (pos) {
        if (grid_pos) {
            out.zigzag(qx - ctx.qx);
            out.zigzag(qy - ctx.qy);
            // Moves only for grid positions. After a grid touch at step 164, a raw one and then a
            // grid touch at 170, the last is written as +6, and read_position skips raw ones in
            // the same way.
            ctx.qx = qx;
            ctx.qy = qy;
        } else {
            out.f32(e.position.x);
            out.f32(e.position.y);
        }
    }
    if (has_key(e.type)) out.u8(static_cast<std::uint8_t>(e.k));
    if (has_text(e.type)) out.text(e.text);
}

void write_setting(byte_writer& out, const replay_setting& s) {
    out.text(s.key);
    // The type bytes 0, 1 and 2 are part of the file format and are matched by read_settings; they
    // don't depend on the order of the enum.
    switch (s.type) {
        case settings_store::kind::integer: out.u8(0); out.zigzag(s.i); break;
        case settings_store::kind::real: out.u8(1); out.f32(s.f); break;
        case settings_store::kind::text: out.u8(2); out.text(s.s); break;
    }
}

// Clocks a level's entry can have: no device runs a game for 30 years, and
// the physics owes less than one step (a step is taken a hair early).
bool clocks_in_range(const replay_start& s) {
    auto clock = [](double t) { return t >= 0 && t <= replay_max_clock; };  // false for NaN
    // The frame limit comes to 1e12, a thousand frames for each second of the longest clock. NaN
    // in fixed_owed fails its comparisons as well.
    return clock(s.game_time) && clock(s.unscaled_time) && s.frame <= replay_max_clock * 1000 &&
           s.fixed_owed >= -1e-6 && s.fixed_owed < static_cast<double>(game_fixed_delta);
}

// Shared by encode_replay and play_writer, so a change here alters both the file and the play
// form. It ends after the tick count; the events are left to the caller.
void write_head(byte_writer& out, const replay& r) {
    for (std::uint8_t m : magic) out.u8(m);
    // Low byte first: version 3 is written as 03 00. With the magic this makes six bytes, which
    // checked_body cuts off before parsing.
    out.u8(replay_format_version & 0xff);
    out.u8(replay_format_version >> 8);
    out.text(r.game_version);
    const replay_start& s = r.start;
    out.text(s.scene);
    out.u64(s.random_state);
    out.u64(s.random_inc);
    out.u64(s.fx_state);
    out.u64(s.fx_inc);
    out.f64(s.game_time);
    out.f64(s.unscaled_time);
    out.u64(s.frame);
    out.f64(s.fixed_owed);
    out.varint(s.touches.size());
    for (const touch& t : s.touches) {
        out.zigzag(t.finger);
        out.f32(t.position.x);
        out.f32(t.position.y);
    }
    out.varint(s.held_keys);
    out.f32(s.stick.x);
    out.f32(s.stick.y);
    out.varint(r.carried.size());
    for (const replay_value& v : r.carried) {
        out.text(v.name);
        out.text(v.value);
    }
    out.varint(r.settings.size());
    for (const replay_setting& st : r.settings) write_setting(out, st);
    out.zigzag(r.claim.score);
    out.text(r.claim.final_scene);
    out.varint(r.claim.frames);
    out.u64(r.claim.state_hash);
    // Stored as exact float bits, because read_ticks compares bits and not values.
    out.f32(game_tick);
    out.varint(r.ticks);
}

// Writes events in order, each as a step from the one before.
class event_writer {
public:
    void write(byte_writer& out, const replay_event& e) {
        // Frames must not go down from one event to the next. The subtraction is unsigned, so
        // frame 5 after frame 7 would be written as a step of 4294967294.
        out.varint(e.frame - frame_);
        frame_ = e.frame;
        write_event(out, e.event, ctx_);
    }

private:
    event_context ctx_;
    std::uint32_t frame_ = 0;
};

// The play form (see replay.hpp): the head of a replay with what play
// never reads set to one value and its ticks cut at the claimed end, then
// its events before that end, each as the file writes it. No event count:
// the form is never read back, only compared.
class play_writer {
public:
    using sink = std::function<void(std::span<const std::uint8_t>)>;
    // Without a sink the whole form gathers in memory and finish returns it. With one, the sink
    // must outlive the writer, which keeps only the pointer.
    explicit play_writer(const sink* out = nullptr) : sink_(out) {}

    // Must run once, before the first event: it sets kept_, which starts at 0 and would make event
    // drop everything. Settings are left empty in the copy, so their count is written as 0.
    void begin(const replay& r) {
        replay head;
        head.game_version = r.game_version;
        head.start = r.start;
        head.start.fx_state = head.start.fx_inc = 0;
        head.start.unscaled_time = 0;
        head.start.random_inc |= 1;
        head.carried = r.carried;
        head.claim = r.claim;
        // A run of 500 ticks that claims 300 is kept to 300, so events of ticks 0 to 299 stay and
        // one of tick 300 is dropped.
        head.ticks = kept_ = std::min(r.ticks, r.claim.frames);
        write_head(out_, head);
        pass();
    }
    void event(const replay_event& e) {
        if (e.frame >= kept_) return;  // never given to the world
        // Encoding the event afresh is what makes the form canonical: a touch at 10.25 that a file
        // holds as raw floats comes out as the same grid step as one stored on the grid.
        replay_event c{e.frame, {}};
        c.event.type = e.event.type;
        c.event.finger = e.event.finger;
        c.event.position = e.event.position;
        c.event.k = e.event.k;
        c.event.on = reads_on(e.event.type) && e.event.on;
        c.event.text = e.event.text;
        events_.write(out_, c);
        // Hands on a piece once 64 KiB have gathered, which bounds the buffer when there is a
        // sink. Without a sink pass does nothing and the buffer grows on.
        if (out_.bytes().size() >= 64u << 10) pass();
    }
    // Ends the writer's use, since its buffer is moved out. With a sink the result is empty,
    // because pass has just delivered the rest.
    std::vector<std::uint8_t> finish() {
        pass();
        return std::move(out_.bytes());
    }

private:
    static bool reads_on(input_event::kind k) { return k == input_event::kind::focus || k == input_event::kind::pause; }
    void pass() {
        // Without a sink the bytes must stay for finish to return.
        if (!sink_ || out_.bytes().empty()) return;
        (*sink_)(out_.bytes());
        // The span given to the sink points into this buffer, so the sink has to use or copy the
        // bytes before it returns.
        out_.bytes().clear();
    }
    const sink* sink_;
    byte_writer out_;
    event_writer events_;
    std::uint32_t kept_ = 0;
};

// Reading keeps the first fault: later reads of a failed reader are zeros.
// With a play writer, events go to it instead of the replay.
class replay_parser {
public:
    // Only a reference to the limits is kept, so they must outlive the parser. file_bytes is the
    // size of the whole file, not of the body.
    replay_parser(std::span<const std::uint8_t> body, std::size_t file_bytes, const replay_limits& lim,
                  play_writer* play = nullptr)
        : in_(body), file_bytes_(file_bytes), lim_(lim), play_(play) {}

    bool parse(replay& r) {
        r.game_version = in_.text(lim_.max_text);
        read_start(r.start);
        read_values(r.carried);
        read_settings(r.settings);
        r.claim.score = in_.zigzag();
        r.claim.final_scene = in_.text(lim_.max_text);
        r.claim.frames = length(lim_.max_frames, "frames claimed");
        r.claim.state_hash = in_.u64();
        build(r.game_version.size() + r.start.scene.size() + r.claim.final_scene.size());
        read_ticks(r.ticks);
        check_size(r.ticks);
        // The head is passed on only after its own checks, but before the events are read, so a
        // sink can receive bytes of a file that is refused later.
        if (play_ && !bad()) play_->begin(r);
        read_events(r.events, r.ticks);
        // A short input reads as zeros and sets no message by itself, so it gets one here unless a
        // check has already named a fault.
        if (error_.empty() && in_.failed()) error_ = "it is cut short or damaged";
        if (error_.empty() && !in_.at_end()) error_ = "it has bytes after its end";
        return error_.empty();
    }
    const std::string& error() const { return error_; }
    bool too_long() const { return too_long_; }

private:
    void fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
    }
    // Refused for its length alone: the limits' longest run, not damage.
    void fail_too_long(std::string why) {
        if (error_.empty()) too_long_ = true;
        fail(std::move(why));
    }
    bool bad() const { return !error_.empty() || in_.failed(); }

    std::uint32_t count(std::uint64_t most, const char* what) {
        const std::uint64_t n = in_.varint();
        // Returning 0 on a refused count keeps the caller's loop from running. The cast below
        // loses nothing as long as the limit passed in fits 32 bits.
        if (n > most) {
            fail(std::string("it has more ") + what + " than any run could");
            return 0;
        }
        return static_cast<std::uint32_t>(n);
    }

    // A count of ticks, which only the limits' longest run bounds.
    std::uint32_t length(std::uint64_t most, const char* what) {
        // too_long_ is set only if this very count raised the first error, so an earlier fault is
        // not reported as mere length.
        const bool first = error_.empty();
        const std::uint32_t n = count(most, what);
        if (first && !error_.empty()) too_long_ = true;
        return n;
    }

    // Counts what reading builds in memory; false (and the replay refused)
    // once that is more than any run needs.
    bool build(std::size_t bytes) {
        // Compares with the room left instead of adding first, so the sum can't overflow. With 200
        // MiB built of 256, a request for 60 MiB is refused.
        if (bytes > lim_.max_decoded_bytes - std::min(built_, lim_.max_decoded_bytes)) {
            fail("it holds more than any run could");
            return false;
        }
        built_ += bytes;
        return true;
    }

    static bool finite_within(float v, float most) { return std::isfinite(v) && std::fabs(v) <= most; }
    static bool place_within(vec2 p) {
        return finite_within(p.x, replay_max_coordinate) && finite_within(p.y, replay_max_coordinate);
    }

    int finger() {
        const std::int64_t f = in_.zigzag();
        if (f < 0 || f > replay_max_finger) fail("it has a finger no screen numbers");
        // The result stays within 0 to 63 even when the finger was refused, so the narrowing to
        // int is well defined.
        return static_cast<int>(std::clamp<std::int64_t>(f, 0, replay_max_finger));
    }

    void read_start(replay_start& s) {
        s.scene = in_.text(lim_.max_text);
        s.random_state = in_.u64();
        s.random_inc = in_.u64();
        s.fx_state = in_.u64();
        s.fx_inc = in_.u64();
        s.game_time = in_.f64();
        s.unscaled_time = in_.f64();
        s.frame = in_.u64();
        s.fixed_owed = in_.f64();
        // Fingers are numbered 0 to 63 and must differ, so there can be at most 64, and comparing
        // each with those before it takes at most 2016 steps.
        const std::uint32_t n = count(replay_max_finger + 1, "fingers");
        for (std::uint32_t i = 0; i < n && !bad(); ++i) {
            touch t;
            t.finger = finger();
            t.position.x = in_.f32();
            t.position.y = in_.f32();
            if (!place_within(t.position)) fail("it has a finger out of any screen");
            for (const touch& other : s.touches)
                if (other.finger == t.finger) fail("it has a finger down twice");
            s.touches.push_back(t);
        }
        s.held_keys = in_.varint();
        // Any bit left after the shift belongs to no key. This needs key::count to stay below 64,
        // as shifting a 64-bit value by 64 is undefined.
        if (s.held_keys >> static_cast<int>(key::count)) fail("it holds an unknown key");
        s.stick.x = in_.f32();
        s.stick.y = in_.f32();
        if (!finite_within(s.stick.x, 1) || !finite_within(s.stick.y, 1)) fail("its stick is out of range");
        if (!clocks_in_range(s)) fail("its clocks make no sense");
    }

    void read_values(std::vector<replay_value>& out) {
        const std::uint32_t n = count(lim_.max_entries, "carried values");
        for (std::uint32_t i = 0; i < n && !bad(); ++i) {
            replay_value v;
            v.name = in_.text(lim_.max_text);
            v.value = in_.text(lim_.max_text);
            // Counts the size of the entry itself too, so that many entries with empty texts still
            // use up the allowance.
            if (!build(sizeof v + v.name.size() + v.value.size())) return;
            out.push_back(std::move(v));
        }
    }

    void read_settings(std::vector<replay_setting>& out) {
        const std::uint32_t n = count(lim_.max_entries, "settings");
        for (std::uint32_t i = 0; i < n && !bad(); ++i) {
            replay_setting s;
            s.key = in_.text(lim_.max_text);
            switch (in_.u8()) {
                case 0: {
                    s.type = settings_store::kind::integer;
                    const std::int64_t v = in_.zigzag();
                    // zigzag gives 64 bits while a setting holds 32, so the range is checked
                    // before narrowing. After a failure the entry may still be added, but the loop
                    // stops and decode_replay drops the whole value.
                    if (v < INT32_MIN || v > INT32_MAX) fail("it has a setting out of range");
                    s.i = static_cast<std::int32_t>(v);
                    break;
                }
                case 1:
                    s.type = settings_store::kind::real;
                    s.f = in_.f32();
                    if (!std::isfinite(s.f)) fail("it has a setting out of range");
                    break;
                case 2: s.type = settings_store::kind::text; s.s = in_.text(lim_.max_text); break;
                default: fail("it has a setting of an unknown type"); break;
            }
            if (!build(sizeof s + s.key.size() + s.s.size())) return;
            out.push_back(std::move(s));
        }
    }

    void read_ticks(std::uint32_t& ticks) {
        // A board's run is played in the game's ticks and nothing else.
        if (std::bit_cast<std::uint32_t>(in_.f32()) != std::bit_cast<std::uint32_t>(game_tick) && !bad()) {
            fail("its frames are not the game's ticks of 1/60 s");
            return;
        }
        ticks = length(lim_.max_frames, "ticks");
        if (!bad() && static_cast<double>(ticks) * game_tick > lim_.max_seconds)
            fail_too_long("it lasts longer than any run could");
    }

    // A file far larger than its run's length needs is no recorded run.
    void check_size(std::uint32_t ticks) {
        if (bad()) return;
        // With the default limits a run of one minute, 3600 ticks, may take about 65536 + 16384 *
        // 60 bytes, which is 1 MiB.
        const double most = static_cast<double>(lim_.bytes_allowance) +
                            static_cast<double>(lim_.max_bytes_per_second) * ticks * game_tick;
        if (static_cast<double>(file_bytes_) > most) fail("it is larger than any run of its length could be");
    }

    void read_events(std::vector<replay_event>& out, std::uint32_t ticks) {
        const std::uint32_t n = count(lim_.max_events, "events");
        // An event takes at least two bytes, a step and a head, so 10 bytes left can't hold more
        // than 5 events. This check comes before the reserve below, so a small file can't ask for
        // a huge list.
        if (!bad() && n > in_.left() / 2) fail("it is cut short or damaged");
        const double seconds = static_cast<double>(ticks) * game_tick;
        // By default one minute of play allows about 4096 + 2000 * 60 = 124096 events.
        if (!bad() && static_cast<double>(n) > lim_.max_events_per_tick + lim_.max_events_per_second * seconds)
            fail("it has more input than any run of its length could");
        if (bad()) return;
        if (!play_) {
            if (!build(static_cast<std::size_t>(n) * sizeof(replay_event))) return;
            out.reserve(n);
        }
        event_context ctx;
        std::uint64_t frame = 0;
        std::uint32_t in_tick = 0;
        for (std::uint32_t i = 0; i < n && !bad(); ++i) {
            const std::uint64_t step = in_.varint();
            // frame never passes ticks, so the subtraction can't wrap. With 100 ticks and frame at
            // 90, a step of 10 is accepted and gives frame 100, while 11 is refused.
            if (step > ticks - frame) {
                fail("it has input after its last tick");
                return;
            }
            // A step of 0 stays in the same tick and adds to its count; any other step starts a
            // new tick with this event as its first.
            in_tick = step == 0 ? in_tick + 1 : 1;
            if (in_tick > lim_.max_events_per_tick) {
                fail("it has more input in one tick than any run could");
                return;
            }
            frame += step;
            const std::uint8_t head = in_.u8();
            if ((head & 0x0f) >= kind_count || (head & 0x80)) {
                fail("it has input of an unknown kind");
                return;
            }
            replay_event re;
            re.frame = static_cast<std::uint32_t>(frame);
            input_event& e = re.event;
            e.type = static_cast<input_event::kind>(head & 0x0f);
            e.on = (head & head_on) != 0;
            // The finger is read whenever its flag is set, whatever the kind, because the flag
            // alone says that the bytes are there.
            if (head & head_finger) e.finger = finger();
            if (has_position(e.type)) read_position(head, e, ctx);
            if (has_key(e.type)) {
                const std::uint8_t k = in_.u8();
                if (k >= static_cast<std::uint8_t>(key::count)) fail("it has an unknown key");
                e.k = static_cast<key>(k);
            }
            if (has_text(e.type)) {
                e.text = in_.text(lim_.max_text);
                if (!play_ && !build(e.text.size())) return;
            }
            // Stops before the event is handed on, so neither the play writer nor the list gets
            // one that failed a check.
            if (bad()) return;
            if (play_) play_->event(re);
            else out.push_back(std::move(re));
        }
    }

    void read_position(std::uint8_t head, input_event& e, event_context& ctx) {
        if (head & head_raw || e.type == input_event::kind::axis) {
            // Braces evaluate from left to right, so x is read before y. As plain function
            // arguments the order of the two reads would not be fixed.
            e.position = {in_.f32(), in_.f32()};
            const float most = e.type == input_event::kind::axis ? 1 : replay_max_coordinate;
            if (!finite_within(e.position.x, most) || !finite_within(e.position.y, most))
                fail("it has input out of range");
            return;
        }
        // Steps on the grid, each and their sum kept within any screen, so
        // that the sums never overflow.
        constexpr std::int64_t most = static_cast<std::int64_t>(replay_max_coordinate) * 16;
        const std::int64_t dx = in_.zigzag(), dy = in_.zigzag();
        if (dx < -2 * most || dx > 2 * most || dy < -2 * most || dy > 2 * most) {
            fail("it has input out of range");
            return;
        }
        ctx.qx += dx;
        ctx.qy += dy;
        if (ctx.qx < -most || ctx.qx > most || ctx.qy < -most || ctx.qy > most) {
            fail("it has input out of range");
            return;
        }
        e.position = {static_cast<float>(ctx.qx) / grid, static_cast<float>(ctx.qy) / grid};
    }

    byte_reader in_;
    std::size_t file_bytes_;
    const replay_limits& lim_;
    play_writer* play_;
    std::string error_;
    bool too_long_ = false;
    std::size_t built_ = 0;
};

// The file around the body: size, magic, version and checksum. Gives the
// body, or nothing with the error set.
std::span<const std::uint8_t> checked_body(std::span<const std::uint8_t> bytes, const replay_limits& limits,
                                           std::string& error, bool* other_format = nullptr) {
    // Checked first, so that no checksum is computed over an oversized file.
    if (bytes.size() > limits.max_bytes) {
        error = "not a replay: the file is larger than any replay";
        return {};
    }
    // Ten bytes are the least a file can have: four of magic, two of version and four of checksum.
    // The subtraction for body_end relies on this.
    if (bytes.size() < 10 || !std::equal(magic, magic + 4, bytes.begin())) {
        error = "not a replay of this game";
        return {};
    }
    const std::uint32_t version = bytes[4] | (static_cast<std::uint32_t>(bytes[5]) << 8);
    // Tested before the checksum, so a file in another format is reported as such whatever else it
    // holds.
    if (version != replay_format_version) {
        error = "made by another version of the game (a replay in format " + std::to_string(version) +
                ", this game reads format " + std::to_string(replay_format_version) + ")";
        if (other_format) *other_format = true;
        return {};
    }
    const std::size_t body_end = bytes.size() - 4;
    byte_reader tail(bytes.subspan(body_end));
    if (tail.u32() != crc32(bytes.first(body_end))) {
        error = "the replay is damaged (its checksum does not match)";
        return {};
    }
    // Can be empty with no error, for a file of just ten bytes, so callers must test the error
    // text and not the span.
    return bytes.subspan(6, body_end - 6);
}

} // namespace

std::vector<std::uint8_t> encode_replay(const replay& r) {
    byte_writer out;
    write_head(out, r);
    out.varint(r.events.size());
    event_writer events;
    for (const replay_event& e : r.events) events.write(out, e);
    // The checksum is computed before u32 appends it, so it covers all the bytes written so far,
    // magic and version included, as checked_body expects.
    out.u32(crc32(out.bytes()));
    return std::move(out.bytes());
}

replay_read decode_replay(std::span<const std::uint8_t> bytes, const replay_limits& limits) {
    replay_read got;
    const std::span<const std::uint8_t> body = checked_body(bytes, limits, got.error, &got.other_format);
    if (!got.error.empty()) return got;
    replay_parser p(body, bytes.size(), limits);
    if (!p.parse(got.value)) {
        got.error = "the replay is damaged: " + p.error();
        got.too_long = p.too_long();
        // Parsing fills the value as it goes, so a refused file leaves part of a replay there,
        // which must not reach the caller.
        got.value = {};
        return got;
    }
    got.ok = true;
    return got;
}

std::vector<std::uint8_t> play_form(const replay& r) {
    play_writer play;
    play.begin(r);
    for (const replay_event& e : r.events) play.event(e);
    return play.finish();
}

std::string read_play_form(std::span<const std::uint8_t> bytes, const replay_limits& limits,
                           const std::function<void(std::span<const std::uint8_t>)>& out) {
    std::string error;
    const std::span<const std::uint8_t> body = checked_body(bytes, limits, error);
    if (!error.empty()) return error;
    // Goes through the same play_writer as play_form, so the pieces put together equal the play
    // form of the decoded replay.
    play_writer play(&out);
    replay head;
    replay_parser p(body, bytes.size(), limits, &play);
    // A caller must discard the pieces it was given if an error comes back, since some may have
    // gone out before the fault was found.
    if (!p.parse(head)) return "the replay is damaged: " + p.error();
    play.finish();
    return {};
}

} // namespace eng
