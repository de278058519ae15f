// Where a level run starts from.
//   [SECTION] texts      how carried values are written
//   [SECTION] capture    the world as the level scene is about to be built
//   [SECTION] checks     what a real entry can carry, and nothing else
//   [SECTION] restore    a fresh world put where the run began
#include "game/host/level_entry.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/frontend/pinned_listener.hpp"
#include "game/services/ad_init.hpp"
#include "game/options/controls.hpp"
#include "game/services/ads.hpp"
#include "game/services/local_services.hpp"
#include "platform/log_text.hpp"
#include "platform/world.hpp"

namespace {

using carried_net = house_ad_network::carried;

// Settings that only change how the game sounds, looks or feels in the
// hand, or who the player is: they leave a run as it is and stay out of
// replays, so a run plays the same whatever the watcher chose.
constexpr std::array<std::string_view, 8> not_in_play = {
    keys::volumefundo.name,     keys::volumetiro.name,   keys::mutado.name,     keys::vibrar.name,
    keys::nome.name,            keys::reduce_flashing.name, keys::screen_shake.name, keys::large_text.name};

// Every value a replay carries, each exactly once.
namespace carried_names {
constexpr std::string_view score = "score";
constexpr std::string_view manager = "ads";
constexpr std::string_view tempo = "ads.tempo";
constexpr std::string_view pop_nick = "pop_nick";
constexpr std::string_view audio_paused = "audio_paused";  // the menu's mute holds every sound, and sounds time play
constexpr std::string_view initialized = "ad_network.initialized";
constexpr std::string_view test_mode = "ad_network.test_mode";
constexpr std::string_view clock = "ad_network.clock";
constexpr std::string_view loaded = "ad_network.loaded";
constexpr std::string_view inits = "ad_network.inits";
constexpr std::string_view loads = "ad_network.loads";
constexpr std::string_view shows = "ad_network.shows";
constexpr std::string_view on_screen = "ad_network.on_screen";
constexpr std::array all = {score, manager, tempo, pop_nick, audio_paused, initialized, test_mode,
                            clock, loaded, inits, loads, shows, on_screen};
} // namespace carried_names

// The parts a listener of the network can play in a level: the interstitial
// manager, the intro interstitial's show (it puts the time scale back), the
// splash's client still waiting for the network (it then loads its unit).
constexpr std::string_view role_manager = "ads";
constexpr std::string_view role_intro_show = "intro";
constexpr std::string_view role_intro_client = "splash_logo ";  // followed by its unit

// Bounds of what a real run reaches, so a forged start cannot go past them.
constexpr float most_tempo = 91;               // the timer stops at the first value of 90 or more
constexpr double most_clock = 1e9;            // seconds; decades of play
constexpr std::size_t most_requests = 64;      // every load and show a menu and a level make, many times over
constexpr std::size_t most_game_id = 64;
constexpr float most_on_screen = 1e7f;        // seconds an ad has been up
constexpr int most_clicks = 64;

// ============================================================================
// [SECTION] texts
// ============================================================================

std::string hex(std::uint64_t v) {
    char buf[17];
    auto r = std::to_chars(buf, buf + 16, v, 16);
    return std::string(buf, r.ptr);
}

bool read_hex(std::string_view s, std::uint64_t& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string f64_text(double v) { return hex(std::bit_cast<std::uint64_t>(v)); }
std::string f32_text(float v) { return hex(std::bit_cast<std::uint32_t>(v)); }

std::optional<double> read_f64(std::string_view s) {
    std::uint64_t bits = 0;
    if (!read_hex(s, bits)) return std::nullopt;
    const double v = std::bit_cast<double>(bits);
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

std::optional<float> read_f32(std::string_view s) {
    std::uint64_t bits = 0;
    if (!read_hex(s, bits) || bits > 0xffffffffu) return std::nullopt;
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    return std::isfinite(v) ? std::optional<float>(v) : std::nullopt;
}

std::optional<bool> read_flag(std::string_view s) {
    if (s == "1") return true;
    if (s == "0") return false;
    return std::nullopt;
}

std::string join(const std::vector<std::string>& items, char sep) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    if (s.empty()) return out;
    for (;;) {
        const std::size_t at = s.find(sep);
        out.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return out;
        s = s.substr(at + 1);
    }
}

// A request as "name,test,role,due".
std::string request_text(const house_ad_network::request& q) {
    return q.name + ',' + (q.test_mode ? '1' : '0') + ',' + q.to + ',' + f64_text(q.due);
}

std::string requests_text(const std::vector<house_ad_network::request>& qs) {
    std::vector<std::string> items;
    for (const auto& q : qs) items.push_back(request_text(q));
    return join(items, ';');
}

// The ad on screen as "unit,role,elapsed,closed,clicks"; "" when none is.
std::string screen_text(const house_ad_network::screen& s) {
    if (!s.active) return "";
    return s.unit + ',' + s.to + ',' + f32_text(s.elapsed) + ',' + (s.close_pressed ? '1' : '0') + ',' +
           std::to_string(s.clicks);
}

} // namespace

// ============================================================================
// [SECTION] capture
// ============================================================================

bool is_entry_scene(std::string_view scene) { return scene == "fase1"; }

namespace {

house_ad_network::roles listener_roles(const ads* manager) {
    house_ad_network::roles r;
    r.init = [](eng::ad_init_listener* l) -> std::string {
        if (auto* c = dynamic_cast<splash_logo_ad_client*>(l)) return std::string(role_intro_client) + c->unit();
        return "";  // the splash's own only writes to the log
    };
    // What a loaded unit does besides is the log's or the gone scene's.
    r.load = [manager](eng::ad_load_listener* l) -> std::string {
        return l && l == static_cast<const eng::ad_load_listener*>(manager) ? std::string(role_manager) : "";
    };
    r.show = [manager](eng::ad_show_listener* l) -> std::string {
        if (l && l == static_cast<const eng::ad_show_listener*>(manager)) return std::string(role_manager);
        if (dynamic_cast<intro_show_listener*>(l)) return std::string(role_intro_show);
        return "";
    };
    return r;
}

} // namespace

void capture_level_entry(const eng::world& w, const local_services& local, std::string_view scene,
                         eng::replay& out) {
    eng::replay_start& s = out.start;
    s.scene = std::string(scene);
    const auto rs = w.random.save(), fx = w.random_fx.save();
    s.random_state = rs.state;
    s.random_inc = rs.inc;
    s.fx_state = fx.state;
    s.fx_inc = fx.inc;
    s.game_time = w.time.game_time;
    s.unscaled_time = w.time.unscaled_time;
    s.frame = w.time.frame;
    s.fixed_owed = w.fixed_time_owed();
    s.touches = w.input.touches;
    s.held_keys = 0;
    for (int k = 0; k < static_cast<int>(eng::key::count); ++k)
        if (w.input.held[static_cast<std::size_t>(k)]) s.held_keys |= std::uint64_t{1} << k;
    s.stick = w.input.stick;

    out.settings.clear();
    for (const eng::settings_store::entry& e : w.store.entries()) {
        if (std::find(not_in_play.begin(), not_in_play.end(), e.key) != not_in_play.end()) continue;
        if (is_binding_setting(e.key)) continue;  // a replay holds actions, never the keys behind them
        out.settings.push_back({e.key, e.type, e.i, e.f, e.s});
    }

    namespace n = carried_names;
    const carried_net net = local.ads.carry(listener_roles(run_of(w).ad_manager));
    std::vector<std::string> loaded(net.loaded.begin(), net.loaded.end());
    out.carried = {
        {std::string(n::score), std::to_string(run_of(w).level.pontos)},
        {std::string(n::manager), run_of(w).ad_manager ? "1" : "0"},
        {std::string(n::tempo), f32_text(run_of(w).ad_tempo)},
        {std::string(n::pop_nick), run_of(w).pop_nick ? "1" : "0"},
        {std::string(n::audio_paused), w.audio_paused ? "1" : "0"},
        {std::string(n::initialized), net.initialized ? "1" : "0"},
        {std::string(n::test_mode), net.test_mode ? "1" : "0"},
        {std::string(n::clock), f64_text(net.clock)},
        {std::string(n::loaded), join(loaded, ',')},
        {std::string(n::inits), requests_text(net.inits)},
        {std::string(n::loads), requests_text(net.loads)},
        {std::string(n::shows), requests_text(net.shows)},
        {std::string(n::on_screen), screen_text(net.on_screen)},
    };
}

// ============================================================================
// [SECTION] checks
// ============================================================================

namespace {

// What a start read from a replay holds, each value checked.
struct entry {
    float tempo = 0;
    bool pop_nick = false;
    bool audio_paused = false;
    carried_net net;
};

struct reader {
    const eng::replay& r;
    std::string error;

    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    const std::string* value(std::string_view name) {
        for (const eng::replay_value& v : r.carried)
            if (v.name == name) return &v.value;
        return nullptr;
    }

    bool names_known() {
        for (std::size_t i = 0; i < r.carried.size(); ++i) {
            const std::string& name = r.carried[i].name;
            if (std::find(carried_names::all.begin(), carried_names::all.end(), name) == carried_names::all.end())
                return fail("the replay carries \"" + eng::printable_line(name) + "\", which no level entry carries");
            for (std::size_t j = 0; j < i; ++j)
                if (r.carried[j].name == name) return fail("the replay carries \"" + name + "\" twice");
        }
        for (std::string_view name : carried_names::all)
            if (!value(name)) return fail("the replay's start lacks \"" + std::string(name) + "\"");
        return true;
    }

    bool role_ok(std::string_view role, bool init, bool show) {
        if (role.empty()) return true;
        if (!init && role == role_manager) return true;
        if (show && role == role_intro_show) return true;
        if (init && role.starts_with(role_intro_client))
            return house_ad_network::is_unit(role.substr(role_intro_client.size()));
        return false;
    }

    bool requests(std::string_view name, std::vector<house_ad_network::request>& out, bool init, bool show,
                  double clock, double wait) {
        const std::vector<std::string_view> items = split(*value(name), ';');
        if (items.size() > most_requests) return fail("the replay's start holds too many " + std::string(name));
        for (std::string_view item : items) {
            const std::vector<std::string_view> f = split(item, ',');
            house_ad_network::request q;
            if (!parse_request(f, init, show, clock, wait, q)) return fail("the replay's " + std::string(name) + " are damaged");
            out.push_back(std::move(q));
        }
        return true;
    }

    bool parse_request(const std::vector<std::string_view>& f, bool init, bool show, double clock, double wait,
                       house_ad_network::request& q) {
        if (f.size() != 4) return false;
        const std::optional<bool> test = read_flag(f[1]);
        const std::optional<double> due = read_f64(f[3]);
        if (!test.has_value() || !due.has_value()) return false;
        q = {std::string(f[0]), test.value(), std::string(f[2]), due.value()};
        const bool named = init ? !q.name.empty() && q.name.size() <= most_game_id : house_ad_network::is_unit(q.name);
        if (!named || !role_ok(q.to, init, show) || (!init && q.test_mode)) return false;
        // Due when asked for plus the network's wait, asked for no later than now.
        return show ? q.due == 0 : q.due >= 0 && q.due <= clock + wait;
    }

    bool screen(house_ad_network::screen& out) {
        const std::string& text = *value(carried_names::on_screen);
        if (text.empty()) return true;
        const std::vector<std::string_view> f = split(text, ',');
        std::optional<float> elapsed = f.size() == 5 ? read_f32(f[2]) : std::nullopt;
        std::optional<bool> closed = f.size() == 5 ? read_flag(f[3]) : std::nullopt;
        int clicks = -1;
        if (f.size() == 5) {
            auto got = std::from_chars(f[4].data(), f[4].data() + f[4].size(), clicks);
            if (got.ec != std::errc() || got.ptr != f[4].data() + f[4].size()) clicks = -1;
        }
        if (!elapsed || !closed || !house_ad_network::is_unit(f[0]) || !role_ok(f[1], false, true) ||
            *elapsed < 0 || *elapsed > most_on_screen || clicks < 0 || clicks > most_clicks)
            return fail("the replay's ad on screen is damaged");
        out = {true, std::string(f[0]), std::string(f[1]), *elapsed, *closed, clicks};
        return true;
    }

    bool read(entry& e, const house_ad_network::timing& t) {
        namespace n = carried_names;
        if (!names_known()) return false;
        // The director's destroy zeroes the score as a level scene is left,
        // and nothing else raises it: every level is entered with none.
        if (*value(n::score) != "0")
            return fail("the replay starts with a score of " + eng::printable_line(*value(n::score)) + ", not 0");
        // Every way into a level passes the menu, whose manager lives on.
        if (*value(n::manager) != "1") return fail("the replay starts in a level without the menu that leads there");
        std::optional<float> tempo = read_f32(*value(n::tempo));
        if (!tempo || *tempo < 0 || *tempo > most_tempo) return fail("the replay's ad timer is damaged");
        e.tempo = *tempo;
        std::optional<bool> pop = read_flag(*value(n::pop_nick));
        std::optional<bool> muted = read_flag(*value(n::audio_paused));
        std::optional<bool> up = read_flag(*value(n::initialized));
        std::optional<bool> test = read_flag(*value(n::test_mode));
        std::optional<double> clock = read_f64(*value(n::clock));
        if (!muted) return fail("the replay's sound pause is damaged");
        e.audio_paused = *muted;
        if (!pop || !up || !test || !clock || *clock < 0 || *clock > most_clock)
            return fail("the replay's ad network is damaged");
        e.pop_nick = *pop;
        e.net.initialized = *up;
        e.net.test_mode = *test;
        e.net.clock = *clock;
        for (std::string_view unit : split(*value(n::loaded), ',')) {
            if (!house_ad_network::is_unit(unit) ||
                std::find(e.net.loaded.begin(), e.net.loaded.end(), unit) != e.net.loaded.end())
                return fail("the replay's loaded ads are damaged");
            e.net.loaded.emplace_back(unit);
        }
        return requests(n::inits, e.net.inits, true, false, *clock, t.init_seconds) &&
               requests(n::loads, e.net.loads, false, false, *clock, t.load_seconds) &&
               requests(n::shows, e.net.shows, false, true, *clock, 0) && screen(e.net.on_screen);
    }
};

} // namespace

// ============================================================================
// [SECTION] restore
// ============================================================================

bool restore_level_entry(eng::world& w, local_services& local, const eng::replay& r, std::string* error) {
    entry e;
    reader rd{r, {}};
    if (!rd.read(e, local.ads.times())) {
        if (error) *error = rd.error;
        return false;
    }
    for (const eng::replay_setting& st : r.settings) {
        switch (st.type) {
            case eng::settings_store::kind::integer: w.store.set_int(st.key, st.i); break;
            case eng::settings_store::kind::real: w.store.set_float(st.key, st.f); break;
            case eng::settings_store::kind::text: w.store.set_string(st.key, st.s); break;
        }
    }
    // The manager first, as the menu made it before anything of the level;
    // its own first load is replaced by the network's carried requests.
    if (!run_of(w).ad_manager) w.create("ads").add<ads>();
    run_of(w).ad_tempo = e.tempo;
    run_of(w).pop_nick = e.pop_nick;
    w.audio_paused = e.audio_paused;
    run_of(w).level.pontos = 0;

    // Listeners that outlive their scene are made again; the network pins them.
    std::vector<std::shared_ptr<const void>> made;
    house_ad_network::listeners l;
    l.init = [&](std::string_view role) -> eng::ad_init_listener* {
        if (!role.starts_with(role_intro_client)) return nullptr;
        auto c = std::make_shared<pinned_listener<splash_logo_ad_client>>();
        c->wait_for_init(w, std::string(role.substr(role_intro_client.size())));
        made.push_back(c);
        return c.get();
    };
    l.load = [&w](std::string_view role) -> eng::ad_load_listener* {
        return role == role_manager ? run_of(w).ad_manager : nullptr;
    };
    l.show = [&](std::string_view role) -> eng::ad_show_listener* {
        if (role == role_manager) return run_of(w).ad_manager;
        if (role != role_intro_show) return nullptr;
        auto s = std::make_shared<intro_show_listener>(w);
        made.push_back(s);
        return s.get();
    };
    local.ads.restore(w, e.net, l);

    const eng::replay_start& s = r.start;
    w.random.restore({s.random_state, s.random_inc});
    w.random_fx.restore({s.fx_state, s.fx_inc});
    w.time.game_time = s.game_time;
    w.time.unscaled_time = s.unscaled_time;
    w.time.frame = s.frame;
    // The clocks run as the game runs them, never as a file says; an
    // interstitial up as the level loads holds the game still, as its
    // show's start did.
    const bool held = e.net.on_screen.active &&
                      (e.net.on_screen.to == role_manager || e.net.on_screen.to == role_intro_show);
    w.time.time_scale = held ? 0 : 1;
    w.time.tick = eng::game_tick;
    w.time.max_delta = eng::game_max_delta;
    w.time.fixed_delta = eng::game_fixed_delta;
    w.set_fixed_time_owed(s.fixed_owed);
    w.input.touches = s.touches;
    for (int k = 0; k < static_cast<int>(eng::key::count); ++k)
        w.input.held[static_cast<std::size_t>(k)] = (s.held_keys >> k) & 1;
    w.input.stick = s.stick;
    return true;
}
