#include "platform/replay/replay.hpp"

#include <bit>
#include <cmath>

#include "platform/replay/byte_stream.hpp"

namespace eng {

namespace {

constexpr std::uint8_t magic[4] = {'P', 'P', 'R', 'Y'};
constexpr std::uint8_t head_finger = 0x10, head_raw = 0x20, head_on = 0x40;
constexpr float grid = 16;  // touch steps are 1/16 pixel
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
    const float s = v * grid;
    if (!(std::fabs(s) < 1e9f) || std::floor(s) != s) return false;
    q = static_cast<std::int64_t>(s);
    return static_cast<float>(q) / grid == v && std::bit_cast<std::uint32_t>(v) != 0x80000000u;
}

struct event_context {
    std::int64_t qx = 0, qy = 0;  // last grid position
};

void write_event(byte_writer& out, const input_event& e, event_context& ctx) {
    std::uint8_t head = static_cast<std::uint8_t>(e.type);
    std::int64_t qx = 0, qy = 0;
    const bool pos = has_position(e.type);
    const bool grid_pos = pos && e.type != input_event::kind::axis && on_grid(e.position.x, qx) &&
                          on_grid(e.position.y, qy);
    if (has_finger(e.type) && e.finger != 0) head |= head_finger;
    if (pos && !grid_pos) head |= head_raw;
    if (e.on) head |= head_on;
    out.u8(head);
    if (head & head_finger) out.zigzag(e.finger);
    if (pos) {
        if (grid_pos) {
            out.zigzag(qx - ctx.qx);
            out.zigzag(qy - ctx.qy);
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
    switch (s.type) {
        case settings_store::kind::integer: out.u8(0); out.zigzag(s.i); break;
        case settings_store::kind::real: out.u8(1); out.f32(s.f); break;
        case settings_store::kind::text: out.u8(2); out.text(s.s); break;
    }
}

// Clocks a level's entry can have: no device runs a game for 30 years, and
// the physics owes less than one step (a step is taken a hair early).
constexpr double most_clock_seconds = 1e9;
bool clocks_in_range(const replay_start& s) {
    auto clock = [](double t) { return t >= 0 && t <= most_clock_seconds; };  // false for NaN
    return clock(s.game_time) && clock(s.unscaled_time) && s.fixed_owed >= -1e-6 &&
           s.fixed_owed < static_cast<double>(game_fixed_delta);
}

// Reading keeps the first fault: later reads of a failed reader are zeros.
class replay_parser {
public:
    replay_parser(std::span<const std::uint8_t> body, const replay_limits& lim) : in_(body), lim_(lim) {}

    bool parse(replay& r) {
        r.game_version = in_.text(lim_.max_text);
        read_start(r.start);
        read_values(r.carried);
        read_settings(r.settings);
        r.claim.score = in_.zigzag();
        r.claim.final_scene = in_.text(lim_.max_text);
        r.claim.frames = count(lim_.max_frames, "frames claimed");
        r.claim.state_hash = in_.u64();
        read_ticks(r.ticks);
        read_events(r.events, r.ticks);
        if (error_.empty() && in_.failed()) error_ = "it is cut short or damaged";
        if (error_.empty() && !in_.at_end()) error_ = "it has bytes after its end";
        return error_.empty();
    }
    const std::string& error() const { return error_; }

private:
    void fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
    }
    bool bad() const { return !error_.empty() || in_.failed(); }

    std::uint32_t count(std::uint64_t most, const char* what) {
        const std::uint64_t n = in_.varint();
        if (n > most) {
            fail(std::string("it has more ") + what + " than any run could");
            return 0;
        }
        return static_cast<std::uint32_t>(n);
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
        const std::uint32_t n = count(lim_.max_entries, "fingers");
        for (std::uint32_t i = 0; i < n && !bad(); ++i) {
            touch t;
            t.finger = static_cast<int>(in_.zigzag());
            t.position.x = in_.f32();
            t.position.y = in_.f32();
            s.touches.push_back(t);
        }
        s.held_keys = in_.varint();
        s.stick.x = in_.f32();
        s.stick.y = in_.f32();
        if (!clocks_in_range(s)) fail("its clocks make no sense");
    }

    void read_values(std::vector<replay_value>& out) {
        const std::uint32_t n = count(lim_.max_entries, "carried values");
        for (std::uint32_t i = 0; i < n && !bad(); ++i) {
            replay_value v;
            v.name = in_.text(lim_.max_text);
            v.value = in_.text(lim_.max_text);
            out.push_back(std::move(v));
        }
    }

    void read_settings(std::vector<replay_setting>& out) {
        const std::uint32_t n = count(lim_.max_entries, "settings");
        for (std::uint32_t i = 0; i < n && !bad(); ++i) {
            replay_setting s;
            s.key = in_.text(lim_.max_text);
            switch (in_.u8()) {
                case 0: s.type = settings_store::kind::integer; s.i = static_cast<std::int32_t>(in_.zigzag()); break;
                case 1: s.type = settings_store::kind::real; s.f = in_.f32(); break;
                case 2: s.type = settings_store::kind::text; s.s = in_.text(lim_.max_text); break;
                default: fail("it has a setting of an unknown type"); break;
            }
            out.push_back(std::move(s));
        }
    }

    void read_ticks(std::uint32_t& ticks) {
        // A board's run is played in the game's ticks and nothing else.
        if (std::bit_cast<std::uint32_t>(in_.f32()) != std::bit_cast<std::uint32_t>(game_tick) && !bad()) {
            fail("its frames are not the game's ticks of 1/60 s");
            return;
        }
        ticks = count(lim_.max_frames, "ticks");
        if (!bad() && static_cast<double>(ticks) * game_tick > lim_.max_seconds)
            fail("it lasts longer than any run could");
    }

    void read_events(std::vector<replay_event>& out, std::uint32_t ticks) {
        const std::uint32_t n = count(lim_.max_events, "events");
        if (!bad() && n > in_.left() / 2) fail("it is cut short or damaged");
        if (bad()) return;
        out.reserve(n);
        event_context ctx;
        std::uint64_t frame = 0;
        for (std::uint32_t i = 0; i < n && !bad(); ++i) {
            frame += in_.varint();
            if (frame > ticks) {
                fail("it has input after its last tick");
                return;
            }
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
            if (head & head_finger) e.finger = static_cast<int>(in_.zigzag());
            if (has_position(e.type)) {
                if (head & head_raw || e.type == input_event::kind::axis) {
                    e.position = {in_.f32(), in_.f32()};
                } else {
                    ctx.qx += in_.zigzag();
                    ctx.qy += in_.zigzag();
                    e.position = {static_cast<float>(ctx.qx) / grid, static_cast<float>(ctx.qy) / grid};
                }
            }
            if (has_key(e.type)) {
                const std::uint8_t k = in_.u8();
                if (k >= static_cast<std::uint8_t>(key::count)) fail("it has an unknown key");
                e.k = static_cast<key>(k);
            }
            if (has_text(e.type)) e.text = in_.text(lim_.max_text);
            out.push_back(std::move(re));
        }
    }

    byte_reader in_;
    const replay_limits& lim_;
    std::string error_;
};

} // namespace

std::vector<std::uint8_t> encode_replay(const replay& r) {
    byte_writer out;
    for (std::uint8_t m : magic) out.u8(m);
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
    out.f32(game_tick);
    out.varint(r.ticks);
    out.varint(r.events.size());
    event_context ctx;
    std::uint32_t frame = 0;
    for (const replay_event& e : r.events) {
        out.varint(e.frame - frame);
        frame = e.frame;
        write_event(out, e.event, ctx);
    }
    out.u32(crc32(out.bytes()));
    return std::move(out.bytes());
}

replay_read decode_replay(std::span<const std::uint8_t> bytes, const replay_limits& limits) {
    replay_read got;
    if (bytes.size() > limits.max_bytes) {
        got.error = "not a replay: the file is larger than any replay";
        return got;
    }
    if (bytes.size() < 10 || !std::equal(magic, magic + 4, bytes.begin())) {
        got.error = "not a replay of this game";
        return got;
    }
    const std::uint32_t version = bytes[4] | (static_cast<std::uint32_t>(bytes[5]) << 8);
    if (version != replay_format_version) {
        got.error = "a replay in format " + std::to_string(version) + ", this game reads format " +
                    std::to_string(replay_format_version);
        return got;
    }
    const std::size_t body_end = bytes.size() - 4;
    byte_reader tail(bytes.subspan(body_end));
    if (tail.u32() != crc32(bytes.first(body_end))) {
        got.error = "the replay is damaged (its checksum does not match)";
        return got;
    }
    replay_parser p(bytes.subspan(6, body_end - 6), limits);
    if (!p.parse(got.value)) {
        got.error = "the replay is damaged: " + p.error();
        got.value = {};
        return got;
    }
    got.ok = true;
    return got;
}

} // namespace eng
