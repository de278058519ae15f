// A level won from the start of "fase1" with the whole game, headless and
// at a fixed frame time: the waves, the boss, the level-won panel with its
// stars and bonus, the next-level button, and level 2 starting. Nothing
// hurts the ship here (its layer touches no enemy), so the run is about the
// win, not the dodging. The checks read dumps of the statics by their
// public names and of named objects, as the headless runner writes them.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/game_session.hpp"
#include "game/core/game_statics.hpp"
#include "game/core/layers.hpp"
#include "game/hud/botoes.hpp"
#include "game/level/respawinimigos.hpp"
#include "platform/audio_source.hpp"

namespace {

using json = nlohmann::json;

constexpr float dt = 1.0f / 64;

const char* const watched[] = {"Player", "botoes", "ui", "bt_pause", "ganhou", "estrela1", "estrela2",
                               "estrela3", "proximafase", "somfundo"};

json dump(eng::world& w) {
    json d;
    d["scene"] = w.scene_name();
    for (const static_entry& e : game_statics()) d["statics"][e.name] = json::parse(e.value(), nullptr, false);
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
        reset_game_statics();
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
    void TearDown() override { reset_game_statics(); }

    void frame() {
        w->run_frame(dt);
        t += dt;
    }
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / dt + 0.5f); ++i) frame();
    }
    bool run_until(const std::function<bool()>& done, float limit) {
        for (double end = t + limit; t < end;) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void press(const char* name) {
        eng::input_event e;
        e.type = eng::input_event::kind::press_button;
        e.text = name;
        w->push_event(e);
        frame();
    }
    static bool active(const json& d, const char* name) { return d["objects"][name]["active"].get<bool>(); }
};

TEST_F(level_flow, a_won_level_shows_its_panel_and_the_next_level_button_starts_level_two) {
    bool boss_seen = false;
    ASSERT_TRUE(run_until(
        [&] {
            boss_seen = boss_seen || w->find_with_tag("boss");
            return respawinimigos::ganhoub;
        },
        300))
        << "level 1 not won by " << t << " s";
    EXPECT_TRUE(boss_seen);
    const int especial_antes = botoes::especialint;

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
    const int before_stars = respawinimigos::pontos;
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
    ASSERT_TRUE(run_until([&] { return respawinimigos::fase == 2; }, 3)) << "the fade never covered the screen";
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
    EXPECT_EQ(respawinimigos::fase, 2);
    EXPECT_EQ(w->store.get_int("estrelas2"), 0) << "level 2 not won yet";
}

} // namespace
