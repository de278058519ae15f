// Each boss in the real campaign scene: the director's boss step makes it,
// the ship's missiles (the special button, pressed by key) wear it down,
// with the auto-fire's help, and its death shows the level-won panel and
// opens the next level.
#include <gtest/gtest.h>

#include <string>

#include "game/bosses/bosses.hpp"
#include "game/core/run_state.hpp"
#include "game/hud/barra_boss.hpp"
#include "game/hud/botoes.hpp"
#include "game/level/ondas.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/ship/personagem.hpp"
#include "platform/services/scripted_ad_network.hpp"
#include "platform/animator.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/world.hpp"
#include "scenes/boss_templates.hpp"
#include "scenes/level_scene.hpp"
#include "test_driver.hpp"
#include "test_world.hpp"

namespace {

constexpr float dt = 1.0f / 64;

class boss_level : public ::testing::TestWithParam<int>, public test::driver {
protected:
    boss_level() : driver(w, dt) {}
    eng::scripted_ad_network net;  // declared first: outlives the world
    eng::services svc;
    eng::world w;

    void SetUp() override {
        test::add_art(w);
        w.res.add_material("hit", eng::material::hit);
        register_boss_templates(w);
        svc.ads = &net;
        w.svc = &svc;
        w.service_tick = [this](float step) { net.tick(w, step); };
        w.register_scene("fase1", build_fase1_scene);
        w.load_scene_now("fase1");
        frames(1);
    }

    // The special key held for one frame.
    void press_special() {
        key(eng::key::special, true);
        frames(1);
        key(eng::key::special, false);
        frames(1);
    }

    respawinimigos& director() { return *w.find("respawinimigo")->get<respawinimigos>(); }

    // Puts the director on the boss step of `level`, due in the next frame.
    void jump_to_boss(int level) {
        const level_script* script = wave_script(level);
        ASSERT_NE(script, nullptr);
        ASSERT_TRUE(script->steps.back().boss);
        run_of(w).level.fase = level;
        director().onda = script->steps.back().k;
        run_of(w).level.timer = true;
        run_of(w).level.tempo = 1;
    }
};

TEST_P(boss_level, scripted_missiles_beat_the_boss_and_the_level_is_won) {
    const int level = GetParam();
    const boss_kind& k = boss_kinds[static_cast<std::size_t>(level - 1)];
    jump_to_boss(level);
    frames(1);
    eng::scene_object* o = w.find_with_tag("boss");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name, std::string(k.name) + "(Clone)");
    boss_frame* b = o->get<boss_frame>();
    eng::object_ref boss_ref = o->handle();
    EXPECT_FALSE(run_of(w).level.timer) << "the clock stops for the fight";

    for (int i = 0; i < 10 * 64 && !b->perder_vida; ++i) frames(1);
    ASSERT_TRUE(b->perder_vida) << "the boss reaches its place";

    run_of(w).specials.especial_i = 1;
    run_of(w).specials.especialint = 60;
    int pressed = 0;
    for (int i = 0; i < 60 && !run_of(w).level.ganhoub; ++i) {
        run_of(w).ship.vida = 3;  // the run is about the boss, not the ship's lives
        press_special();
        ++pressed;
        seconds(0.4f);
    }
    ASSERT_TRUE(run_of(w).level.ganhoub) << pressed << " missiles and the boss still has " << b->vida;
    EXPECT_TRUE(run_of(w).ship.final);
    EXPECT_GE(run_of(w).level.pontos, k.pontos);

    frames(2);
    // The panel and the HUD it hides belong to the HUD's builder; a scene
    // without them still shows the won state above.
    respawinimigos& d = director();
    if (eng::scene_object* panel = d.ganhou.get()) {
        EXPECT_TRUE(panel->active_self()) << "the level-won panel shows";
    }
    if (eng::scene_object* ui = d.ui.get()) {
        EXPECT_FALSE(ui->active_self());
    }

    seconds(3.1f);
    EXPECT_EQ(boss_ref.get(), nullptr) << "removed after 3 s";
    if (k.unlock_key) {
        EXPECT_EQ(w.store.get(*k.unlock_key), 1);
    }
    EXPECT_TRUE(run_of(w).level.ganhoub);
}

TEST_P(boss_level, the_top_bar_shows_its_health_a_hit_flashes_bright_and_a_sweep_hurts_it_once) {
    const int level = GetParam();
    const boss_kind& k = boss_kinds[static_cast<std::size_t>(level - 1)];
    eng::scene_object* bar = w.find("barra_boss");
    ASSERT_NE(bar, nullptr);
    eng::scene_object* frame = bar->find_child("quadro");
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->active_self()) << "no boss, no bar";
    jump_to_boss(level);
    frames(2);
    boss_frame* b = w.find_with_tag("boss")->get<boss_frame>();
    EXPECT_TRUE(frame->active_self()) << "the bar comes with the boss";
    eng::ui_rect* fill = frame->find_child("vida_boss")->get<eng::ui_rect>();
    const float full = bar->get<barra_boss>()->largura;
    EXPECT_FLOAT_EQ(fill->size.x, full);
    EXPECT_GT(fill->box().max.y, 300) << "at the top of the screen";

    for (int i = 0; i < 10 * 64 && !b->perder_vida; ++i) frames(1);
    ASSERT_TRUE(b->perder_vida);
    // The sweep from the left of the field: one hit of 200, not more.
    run_of(w).ship.vida = 3;
    w.find("Player")->set_position({-6, b->object().position().y, 0});
    const int before = b->vida;
    run_of(w).specials.especial_i = 2;
    run_of(w).specials.especialint = 1;
    press_special();
    seconds(0.6f);
    const int by_sweep = before - b->vida;
    EXPECT_GE(by_sweep, 200) << "the sweep reached the boss";
    EXPECT_LT(by_sweep, 400) << "once per sweep";
    EXPECT_EQ((by_sweep - 200) % 10, 0) << "the rest is the auto-fire's tens";
    EXPECT_NEAR(fill->size.x, full * static_cast<float>(b->vida) / static_cast<float>(k.vida), 0.01f);

    // A shot's hit: the body flashes bright with its own picture and keeps
    // its alpha, never fading to a grey shape.
    eng::scene_object& shot = w.create("tiro_de_teste");
    shot.tag = "tiro";
    w.deliver_contact(shot, b->object());
    frames(1);
    eng::sprite_renderer* body = b->sprite.get();
    EXPECT_EQ(body->mat, eng::material::hit);
    EXPECT_EQ(b->object().get<eng::animator>()->current_state(), "inimigo_hit");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(body->tint.a, 1) << i;
        frames(1);
    }
    b->vida = k.vida / 2;
    frames(1);
    EXPECT_NEAR(fill->size.x, full * static_cast<float>(b->vida) / static_cast<float>(k.vida), 0.01f);
    EXPECT_NEAR(fill->size.x, full / 2, 2);
    b->vida = 0;
    frames(2);
    EXPECT_FALSE(frame->active_in_hierarchy()) << "a beaten boss takes its bar along";
}

INSTANTIATE_TEST_SUITE_P(every_level, boss_level, ::testing::Range(1, 9),
                         [](const ::testing::TestParamInfo<int>& i) { return "boss" + std::to_string(i.param); });

} // namespace
