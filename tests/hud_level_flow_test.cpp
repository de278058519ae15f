// A level won from the start of "fase1" with the whole game, headless and
// at a fixed frame time: the waves, the boss, the level-won panel with its
// stars and bonus, the next-level button, and level 2 starting.
//
// First in this process, where nothing hurts the ship (its layer touches no
// enemy), so the run is about the win, not the dodging; its checks read
// dumps of the statics by their public names and of named objects. Then the
// real executable with the autopilot flying, read from the runner's dumps.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/game_session.hpp"
#include "game/core/run_state.hpp"
#include "game/host/run_state_fields.hpp"
#include "game/core/layers.hpp"
#include "game/hud/botoes.hpp"
#include "game/level/respawinimigos.hpp"
#include "platform/audio_source.hpp"
#include "platform/input_events.hpp"
#include "runner_fixture.hpp"

namespace {

using json = nlohmann::json;

constexpr float dt = 1.0f / 64;

// Only objects with these names reach a dump, so a name must be added here before a check can ask
// for it.
const char* const watched[] = {"Player", "botoes", "ui", "bt_pause", "ganhou", "estrela1", "estrela2",
                               "estrela3", "proximafase", "somfundo"};

json dump(eng::world& w) {
    json d;
    d["scene"] = w.scene_name();
    const run_state& run = run_of(w);
    for (const run_state_field& f : run_state_fields()) d["statics"][f.name] = json::parse(f.value(run), nullptr, false);
    w.for_each_object([&](eng::scene_object& o) {
        for (const char* n : watched)
            if (o.name == n) {
                eng::vec3 p = o.position();
                d["objects"][n] = {{"active", o.active_in_hierarchy()}, {"x", p.x}, {"y", p.y}};
            }
    });
    return d;
}

class level_flow : public ::testing::Test {
protected:
    std::unique_ptr<eng::game_session> session;
    eng::world* w = nullptr;
    double t = 0;

    void SetUp() override {
        std::string error;
        session = eng::game_session::open({}, &error);
        ASSERT_TRUE(session) << error;
        w = &session->w;
        w->random.reseed(1);
        ASSERT_TRUE(w->load_scene_now("fase1"));
        w->layers.set(layers::inimigo, layers::nave, false);
        w->layers.set(layers::tiro_inimigo, layers::nave, false);
        w->layers.set(layers::nave, layers::limites, false);
    }

    // All time in these tests passes through here, so t stays in step with the world; run_until
    // measures its limit by it.
    void frame() {
        w->run_frame(dt);
        t += dt;
    }
    void seconds(float s) {
        // Rounds to the nearest frame: 0.9 s is 57.6 frames and runs 58, and 3.2 s is 204.8 and
        // runs 205.
        for (int i = 0; i < static_cast<int>(s / dt + 0.5f); ++i) frame();
    }
    // The condition is tested before each frame and once more at the end, so one already true
    // costs no frame and one met by the last frame still counts. The limit is in game seconds, not
    // real ones.
    bool run_until(const std::function<bool()>& done, float limit) {
        for (double end = t + limit; t < end;) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void press(const char* name) {
        // The press is only queued; the frame after it lets the game act on it.
        w->push_event(eng::events::press(name));
        frame();
    }
    // The name must be in the watched list and its object present in the scene, because a lookup
    // in a const json cannot add a missing key.
    static bool active(const json& d, const char* name) { return d["objects"][name]["active"].get<bool>(); }
};

TEST_F(level_flow, a_won_level_shows_its_panel_and_the_next_level_button_starts_level_two) {
    bool boss_seen = false;
    ASSERT_TRUE(run_until(
        [&] {
            boss_seen = boss_seen || w->find_with_tag("boss");
            return run_of(*w).level.ganhoub;
        },
        300))
        << "level 1 not won by " << t << " s";
    EXPECT_TRUE(boss_seen);
    const int especial_antes = run_of(*w).specials.especialint;

    frame();
    json won = dump(*w);
    EXPECT_EQ(won["statics"]["respawinimigos.fase"], 1);
    EXPECT_EQ(won["statics"]["personagem.final"], true);
    EXPECT_TRUE(active(won, "ganhou"));
    EXPECT_FALSE(active(won, "ui")) << "the score hides behind the panel";
    EXPECT_FALSE(active(won, "bt_pause"));
    EXPECT_FALSE(active(won, "estrela1"));
    EXPECT_FALSE(active(won, "proximafase"));

    seconds(0.9f);
    const int before_stars = run_of(*w).level.pontos;
    seconds(3.2f);  // the panel's clock at about 4.1 s
    json panel = dump(*w);
    for (const char* s : {"estrela1", "estrela2", "estrela3"}) EXPECT_TRUE(active(panel, s)) << s << ": three lives";
    EXPECT_TRUE(active(panel, "proximafase"));
    EXPECT_EQ(panel["statics"]["respawinimigos.pontos"], before_stars + 1500);
    EXPECT_NEAR(panel["objects"]["ganhou"]["y"].get<double>(), 0, 12) << "slid in to the centre";
    EXPECT_GT(panel["objects"]["Player"]["x"].get<double>(), 9) << "the ship has flown off";
    EXPECT_FALSE(active(panel, "botoes")) << "the controls hide while the ship flies off";
    EXPECT_EQ(w->store.get_int("fase1"), 2);
    EXPECT_EQ(w->store.get_int("estrelas1"), 3);
    EXPECT_EQ(w->store.get_int("fase2"), 1) << "the boss unlocked level 2";

    press("proximafase");
    ASSERT_TRUE(run_until([&] { return run_of(*w).level.fase == 2; }, 3)) << "the fade never covered the screen";
    seconds(0.6f);  // the fade clears
    json next = dump(*w);
    EXPECT_EQ(next["scene"], "fase1");
    EXPECT_EQ(next["statics"]["respawinimigos.ganhoub"], false);
    EXPECT_EQ(next["statics"]["personagem.vida"], 3);
    EXPECT_EQ(next["statics"]["personagem.final"], false);
    EXPECT_EQ(next["statics"]["botoes.especialint"], especial_antes + 3);
    EXPECT_FALSE(active(next, "ganhou"));
    EXPECT_TRUE(active(next, "ui"));
    EXPECT_TRUE(active(next, "bt_pause"));
    EXPECT_TRUE(active(next, "botoes"));
    EXPECT_NEAR(next["objects"]["Player"]["x"].get<double>(), -5, 1e-3);
    EXPECT_EQ(w->store.get_int("pegouvida"), 0);
    EXPECT_EQ(w->store.get_int("vida"), 3);
    const eng::audio_source* music = w->find("somfundo")->get<eng::audio_source>();
    ASSERT_NE(music->clip, nullptr);
    EXPECT_EQ(music->clip->name, "v2/fundo2");
    EXPECT_TRUE(music->is_playing());

    const respawinimigos* director = w->find("respawinimigo")->get<respawinimigos>();
    EXPECT_EQ(director->onda, 1);
    ASSERT_TRUE(run_until([&] { return director->onda == 2; }, 6)) << "level 2's first wave";
    EXPECT_EQ(run_of(*w).level.fase, 2);
    EXPECT_EQ(w->store.get_int("estrelas2"), 0) << "level 2 not won yet";
}

// The back key on a paused level goes to the menu with the pause undone,
// as the pause panel's menu button does: the campaign's scene and a
// single-level one, whose spawner has the key to itself.
TEST_F(level_flow, the_back_key_on_a_paused_level_brings_the_menu_back_at_full_speed) {
    for (const char* scene : {"fase1", "fase3"}) {
        SetUp();  // a fresh game for each: the first one left for the menu
        ASSERT_TRUE(w->load_scene_now(scene));
        seconds(1);
        press("bt_pause");
        ASSERT_EQ(w->time.time_scale, 0) << scene;
        w->push_event(eng::events::key_down(eng::key::escape));
        frame();
        w->push_event(eng::events::key_up(eng::key::escape));
        frame();
        EXPECT_EQ(w->scene_name(), "menu") << scene;
        EXPECT_EQ(w->time.time_scale, 1) << scene << ": the menu must not run frozen";
        EXPECT_EQ(w->audio_volume, 1) << scene;
        const double clock = w->time.game_time;
        seconds(0.5f);
        EXPECT_GT(w->time.game_time, clock + 0.4) << scene;
    }
}

// ---- the executable ---------------------------------------------------------------

using flow_runner = runner_fixture;

// Builds the comma-separated list for --dump-at; times(20, 28, 4) gives
// "20.000000,24.000000,28.000000". The small slack keeps the last time from being lost when
// repeated steps of 0.1 add up to slightly more than the end.
std::string times(double from, double to, double step) {
    std::string out;
    for (double t = from; t <= to + 1e-9; t += step) out += (out.empty() ? "" : ",") + std::to_string(t);
    return out;
}

// The autopilot wins level 1 and presses the next-level button as a player
// would. A first run finds when the level is won (every 4 s is enough: the
// panel shows for over 4 s); a second, the same run frame for frame, dumps
// that stretch every tenth of a second.
TEST_F(flow_runner, the_autopilot_wins_level_one_and_the_next_level_button_starts_level_two) {
    const std::string base = "--headless --scene fase1 --bot --log " + path("log.txt") + " --dump " + path("d.json");
    ASSERT_EQ(run(base + " --seconds 200 --dump-at " + times(20, 200, 4)).exit_code, 0);
    double won_before = -1;
    // Finds the first dump at or after the win. The level number is checked too, in case the win
    // flag was already cleared again between two dumps. Both runs write to d.json, so this has to
    // be read before the second one starts.
    for (const auto& d : read_json_lines("d.json"))
        if (d["statics"]["respawinimigos.ganhoub"] == true || d["statics"]["respawinimigos.fase"] != 1) {
            won_before = d["t"].get<double>();
            break;
        }
    ASSERT_GT(won_before, 0) << "the autopilot did not win level 1 in 200 s";

    // Dumps come 4 s apart, so the win lies within the 4 s before the one found. The button
    // follows 4 s later, by from + 8 at the latest, which leaves 2 s of dense dumps for the press
    // and the fade. The single dump at from + 19 shows level 2 well under way.
    const double from = won_before - 4;
    ASSERT_EQ(run(base + " --seconds " + std::to_string(from + 20) + " --dump-at " + times(from, from + 10, 0.1) + "," +
                  std::to_string(from + 19))
                  .exit_code,
              0);
    const auto dumps = read_json_lines("d.json");
    // An object missing from a dump counts as not active.
    auto active = [&](const nlohmann::json& d, const char* name) {
        const auto* o = object_named(d, name);
        return o && (*o)["active"].get<bool>();
    };
    // The number of dumps stands for "not found". Each index is set once, at the first dump where
    // its condition holds.
    std::size_t shown = dumps.size(), button = dumps.size(), next = dumps.size();
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        if (shown == dumps.size() && active(dumps[i], "ganhou")) shown = i;
        if (button == dumps.size() && active(dumps[i], "proximafase")) button = i;
        if (next == dumps.size() && dumps[i]["statics"]["respawinimigos.fase"] == 2) next = i;
    }
    ASSERT_LT(shown, dumps.size()) << "no level-won panel";
    ASSERT_LT(button, dumps.size()) << "no next-level button";
    ASSERT_LT(next, dumps.size()) << "level 2 never began";
    const auto& at_show = dumps[shown];
    EXPECT_EQ(at_show["statics"]["respawinimigos.ganhoub"], true);
    EXPECT_FALSE(active(at_show, "ui"));
    EXPECT_FALSE(active(at_show, "bt_pause"));
    const double panel_t = dumps[button]["t"].get<double>() - at_show["t"].get<double>();
    // Each moment is seen up to 0.1 s late, so their difference can be off by as much either way;
    // 0.15 allows for that.
    EXPECT_NEAR(panel_t, 4, 0.15) << "the button comes 4 s after the panel";

    // Stars by the lives the ship kept; the bonus is in the score.
    const auto& at_button = dumps[button];
    const int lives = at_button["statics"]["personagem.vida"].get<int>();
    const int stars = active(at_button, "estrela1") + active(at_button, "estrela2") + active(at_button, "estrela3");
    // The autopilot can be hit, so the stars are worked out from the lives left: three or more
    // give 3, two give 2, fewer give 1.
    EXPECT_EQ(stars, lives >= 3 ? 3 : lives >= 2 ? 2 : 1) << lives << " lives";
    // The score at the panel's first dump has no bonus yet. With two lives left, two stars must
    // have added 1000 by the time the button shows.
    EXPECT_EQ(at_button["statics"]["respawinimigos.pontos"].get<int>(),
              dumps[shown]["statics"]["respawinimigos.pontos"].get<int>() + 500 * stars);

    // The dump at from + 19, long after the fade, when the panel must be gone and the controls
    // back.
    const auto& level2 = dumps.back();
    EXPECT_EQ(level2["scene"], "fase1");
    EXPECT_EQ(level2["statics"]["respawinimigos.fase"], 2);
    EXPECT_EQ(level2["statics"]["respawinimigos.ganhoub"], false);
    EXPECT_FALSE(active(level2, "ganhou"));
    EXPECT_TRUE(active(level2, "ui"));
    EXPECT_TRUE(active(level2, "bt_pause"));
    EXPECT_TRUE(active(level2, "botoes"));
    EXPECT_EQ(level2["statics"]["personagem.vida"], 3);
}

} // namespace
