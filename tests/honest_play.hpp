#pragma once
// Random plays of the whole game from the splash, as players make them: menu
// waits of any length (so paced ads come up), levels flown by the autopilot
// with pauses, focus losses, classic switches, retries, continues by video,
// next levels and quick taps while scenes fade, and kept runs watched from
// the menu. Every level run the host recorded is collected; each must then
// verify on a fresh host. Seeded: a seed gives the same play every time.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/bot/autopilot.hpp"
#include "game/host/game_host.hpp"
#include "game/host/replay_check.hpp"
#include "platform/random_source.hpp"
#include "platform/replay/replay.hpp"
#include "platform/settings_store.hpp"

struct honest_play {
    std::uint64_t seed = 0;
    std::vector<eng::replay> runs;
    std::string story;  // what the play did, to read beside a failure
};

struct honest_failure {
    std::size_t run = 0;
    std::string why;
};

namespace honest_detail {

// Buttons anywhere in the game; a press of one not on screen (or covered)
// does nothing, as a tap there would.
constexpr std::array<const char*, 23> anywhere = {
    "fase1",      "bt_modo",     "bt_assistir", "bt_naves",   "bt_fechar_nave", "bt_opcoes",
    "bt_voltarop", "bt_ranking", "bt_fechar_nick", "bt_fechar_ranking", "bt_retry", "bt_menu",
    "ad_close",   "ad_body",     "bt_pause",    "bt_resume",  "retro_togle",    "bt_desistir",
    "bt_vidaextra", "proximafase", "bt_especial", "bt_mutar", "fase2"};
// What a player in a level reaches for.
constexpr std::array<const char*, 11> in_level = {"bt_pause",    "bt_resume", "retro_togle", "bt_retry",
                                                  "bt_menu",     "bt_desistir", "bt_vidaextra", "proximafase",
                                                  "ad_close",    "bt_especial", "ad_body"};

inline eng::input_event press(const char* name) {
    eng::input_event e;
    e.type = eng::input_event::kind::press_button;
    e.text = name;
    return e;
}

inline eng::input_event flag(eng::input_event::kind k, bool on) {
    eng::input_event e;
    e.type = k;
    e.on = on;
    return e;
}

inline eng::input_event key(eng::key k, bool down) {
    eng::input_event e;
    e.type = down ? eng::input_event::kind::key_down : eng::input_event::kind::key_up;
    e.k = k;
    return e;
}

inline eng::input_event touch(eng::input_event::kind k, float x, float y) {
    eng::input_event e;
    e.type = k;
    e.position = {x, y};
    return e;
}

class player {
public:
    player(game_host& host, std::uint64_t seed, std::string& story)
        : host_(host), rng_(seed * 2654435761u + 17), story_(story), jitter_(rng_.range_int(0, 3) == 0) {}

    // Plays about `seconds` of the front-end's time.
    void play(double seconds) {
        while (clock_ < seconds) step();
    }

private:
    float frame_length() {
        if (!jitter_) return 1.0f / 60;
        return eng::frame_length_us(static_cast<std::uint32_t>(rng_.range_int(6944, 50001)));
    }

    void frame(bool bot) {
        if (bot && !host_.watching() && is_level_scene(host_.w.scene_name())) bot_.play(host_.w);
        const float dt = frame_length();
        host_.run_frame(dt);
        clock_ += dt;
    }

    void frames(int n, bool bot) {
        for (int i = 0; i < n; ++i) frame(bot);
    }

    void note(const std::string& what) {
        char at[32];
        std::snprintf(at, sizeof at, "%.2f ", clock_);
        story_ += at + what + "; ";
    }

    void push(const eng::input_event& e) { host_.push(e); }

    void step() {
        const bool level = !host_.watching() && is_level_scene(host_.w.scene_name());
        const int pick = rng_.range_int(0, 100);
        if (host_.watching()) {
            // A watched run: look a while, sometimes leave it with the back key.
            frames(rng_.range_int(10, 600), false);
            if (rng_.range_int(0, 3) == 0) tap_key(eng::key::escape, "back out of the watch");
        } else if (level && pick < 55) {
            frames(rng_.range_int(1, 900), true);
        } else if (level && pick < 80) {
            const char* name = in_level[static_cast<std::size_t>(rng_.range_int(0, static_cast<int>(in_level.size())))];
            note(std::string("press ") + name);
            push(press(name));
            frames(rng_.range_int(1, 40), rng_.range_int(0, 2) == 0);
        } else if (level && pick < 87) {
            note("focus lost");
            push(flag(eng::input_event::kind::focus, false));
            frames(rng_.range_int(1, 120), false);
            push(flag(eng::input_event::kind::focus, true));
            frames(1, false);
        } else if (level && pick < 90) {
            note("paused by the system");
            push(flag(eng::input_event::kind::pause, true));
            frames(rng_.range_int(1, 60), false);
            push(flag(eng::input_event::kind::pause, false));
        } else if (level && pick < 92) {
            tap_key(eng::key::escape, "back key");
        } else if (!level && pick < 45) {
            // Menu waits of any length, up to past a paced ad.
            const int n = rng_.range_int(0, 4) == 0 ? rng_.range_int(1500, 6500) : rng_.range_int(1, 300);
            note("wait " + std::to_string(n) + " frames");
            frames(n, false);
        } else if (!level && pick < 70) {
            // The ways into a level: the menu's level 1, the end screens' retry.
            const char* name = rng_.range_int(0, 3) == 0 ? "bt_retry" : "fase1";
            note(std::string("press ") + name);
            push(press(name));
            frames(rng_.range_int(0, 90), false);
        } else if (pick < 93) {
            const char* name = anywhere[static_cast<std::size_t>(rng_.range_int(0, static_cast<int>(anywhere.size())))];
            note(std::string("press ") + name);
            push(press(name));
            frames(rng_.range_int(0, 30), false);
        } else {
            // A quick tap anywhere, fades included.
            const float x = static_cast<float>(rng_.range_int(0, 640)), y = static_cast<float>(rng_.range_int(0, 360));
            note("tap " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
            push(touch(eng::input_event::kind::touch_down, x, y));
            frames(rng_.range_int(0, 8), false);
            push(touch(eng::input_event::kind::touch_up, x, y));
            frames(1, false);
        }
    }

    void tap_key(eng::key k, const char* what) {
        note(what);
        push(key(k, true));
        frames(rng_.range_int(1, 4), false);
        push(key(k, false));
        frames(1, false);
    }

    game_host& host_;
    eng::random_source rng_;
    std::string& story_;
    bool jitter_;
    autopilot bot_;
    double clock_ = 0;
};

} // namespace honest_detail

// One play of up to `seconds` of the front-end's time, from the splash, with
// kept runs in memory so the menu can offer one to watch.
inline honest_play play_honestly(std::uint64_t seed, double seconds) {
    honest_play out;
    out.seed = seed;
    {
        eng::memory_storage last, best;
        game_host host({.last_run = &last, .best_run = &best}, host_options{.seed = seed, .sound = false});
        host.w.log.set_sink([](std::string_view) {});
        host.on_run_done = [&out](const eng::replay& r) { out.runs.push_back(r); };
        host.start("splash");
        honest_detail::player p(host, seed, out.story);
        p.play(seconds);
        host.finish_run();
    }
    return out;
}

// Every run of the play verified on a fresh host; the ones that do not.
inline std::vector<honest_failure> verify_play(const honest_play& play) {
    std::vector<honest_failure> out;
    for (std::size_t i = 0; i < play.runs.size(); ++i) {
        const replay_result v = verify_replay(eng::encode_replay(play.runs[i]));
        if (v.read && v.matches) continue;
        honest_failure f{i, v.read ? "" : v.error};
        if (v.read)
            f.why = "claims score " + std::to_string(v.claimed.score) + " in " + v.claimed.final_scene + " after " +
                    std::to_string(v.claimed.frames) + " frames, played to " + std::to_string(v.got.score) + " in " +
                    v.got.final_scene + " after " + std::to_string(v.got.frames);
        out.push_back(f);
    }
    return out;
}
