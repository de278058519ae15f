#include "game/host/level_entry.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <string>
#include <string_view>

#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/services/ads.hpp"
#include "game/services/local_services.hpp"
#include "platform/world.hpp"

namespace {

// Settings that only change how the game sounds or feels in the hand, or
// who the player is: they leave a run as it is and stay out of replays.
constexpr std::array<std::string_view, 5> not_in_play = {keys::volumefundo.name, keys::volumetiro.name,
                                                         keys::mutado.name, keys::vibrar.name, keys::nome.name};

std::string hex(std::uint64_t v) {
    char buf[17];
    auto r = std::to_chars(buf, buf + 16, v, 16);
    return std::string(buf, r.ptr);
}

bool read_hex(std::string_view s, std::uint64_t& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& i : items) {
        if (!out.empty()) out += ',';
        out += i;
    }
    return out;
}

std::vector<std::string> split(std::string_view s) {
    std::vector<std::string> out;
    while (!s.empty()) {
        std::size_t at = s.find(',');
        out.emplace_back(s.substr(0, at));
        s = at == std::string_view::npos ? std::string_view() : s.substr(at + 1);
    }
    return out;
}

const eng::replay_value* value_of(const eng::replay& r, std::string_view name) {
    for (const eng::replay_value& v : r.carried)
        if (v.name == name) return &v;
    return nullptr;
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
        out.settings.push_back({e.key, e.type, e.i, e.f, e.s});
    }

    out.carried.clear();
    out.carried.push_back({"score", std::to_string(run_of(w).level.pontos)});
    if (run_of(w).ad_manager) {
        out.carried.push_back({"ads", "1"});
        out.carried.push_back({"ads.tempo", hex(std::bit_cast<std::uint32_t>(run_of(w).ad_tempo))});
    }
    const house_ad_network::carried net = local.ads.carry();
    out.carried.push_back({"ad_network.initialized", net.initialized ? "1" : "0"});
    out.carried.push_back({"ad_network.clock", hex(std::bit_cast<std::uint64_t>(net.clock))});
    out.carried.push_back({"ad_network.loaded", join(net.loaded)});
}

bool restore_level_entry(eng::world& w, local_services& local, const eng::replay& r, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    for (const eng::replay_setting& st : r.settings) {
        switch (st.type) {
            case eng::settings_store::kind::integer: w.store.set_int(st.key, st.i); break;
            case eng::settings_store::kind::real: w.store.set_float(st.key, st.f); break;
            case eng::settings_store::kind::text: w.store.set_string(st.key, st.s); break;
        }
    }
    if (const eng::replay_value* v = value_of(r, "ads"); v && v->value == "1") {
        std::uint64_t bits = 0;
        const eng::replay_value* t = value_of(r, "ads.tempo");
        if (!t || !read_hex(t->value, bits) || bits > 0xffffffffu) return fail("the replay's ad timer is damaged");
        if (!run_of(w).ad_manager) w.create("ads").add<ads>();
        run_of(w).ad_tempo = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    }
    house_ad_network::carried net;
    if (const eng::replay_value* v = value_of(r, "ad_network.initialized")) net.initialized = v->value == "1";
    if (const eng::replay_value* v = value_of(r, "ad_network.clock")) {
        std::uint64_t bits = 0;
        if (!read_hex(v->value, bits)) return fail("the replay's ad clock is damaged");
        net.clock = std::bit_cast<double>(bits);
    }
    if (const eng::replay_value* v = value_of(r, "ad_network.loaded")) net.loaded = split(v->value);
    local.ads.restore(net);
    if (const eng::replay_value* v = value_of(r, "score")) {
        int score = 0;
        auto got = std::from_chars(v->value.data(), v->value.data() + v->value.size(), score);
        if (got.ec != std::errc() || got.ptr != v->value.data() + v->value.size())
            return fail("the replay's starting score is damaged");
        run_of(w).level.pontos = score;
    }

    const eng::replay_start& s = r.start;
    w.random.restore({s.random_state, s.random_inc});
    w.random_fx.restore({s.fx_state, s.fx_inc});
    w.time.game_time = s.game_time;
    w.time.unscaled_time = s.unscaled_time;
    w.time.frame = s.frame;
    // The clocks run as the game runs them, never as a file says.
    w.time.time_scale = 1;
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
