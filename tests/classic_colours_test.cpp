// The classic colour mode is two colours: every picture, text and particle
// black on the green. The autopilot plays the campaign in it and every few
// frames the picture on screen holds nothing off the line from black to the
// green (a part see-through over the green is a darker green), while no ad
// is on screen (the house ad keeps its own colours).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host_autopilot.hpp"
#include "platform/input_events.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/services/scripted_leaderboard.hpp"

namespace {

// How far a pixel lies off the line from black to the classic green, in
// steps of 1/255.
float off_the_line(eng::rgba8 p) {
    const eng::color g = eng::colors::retro_green;
    const float r = p.r / 255.0f, gg = p.g / 255.0f, b = p.b / 255.0f;
    const float t = (r * g.r + gg * g.g + b * g.b) / (g.r * g.r + g.g * g.g + g.b * g.b);
    if (t > 1.04f) return 255;  // lighter than the green: white, or a colour
    return 255 * std::max({std::fabs(r - t * g.r), std::fabs(gg - t * g.g), std::fabs(b - t * g.b)});
}

TEST(classic_colours, a_campaign_in_the_classic_mode_is_black_on_the_green_throughout) {
    game_host host({}, host_options{.seed = 3, .sound = false});
    host.w.log.set_sink([](std::string_view) {});
    host.w.store.set_int("visual_retro", 1);
    ASSERT_TRUE(host.start("splash"));
    autopilot bot;
    int looked = 0, worst_frame = -1;
    float worst = 0;
    std::string worst_scene;
    eng::rgba8 worst_pixel{};
    std::size_t worst_at = 0;
    for (int f = 0; f < 60 * 900 && host.w.scene_name() != "fimjogo" && host.w.scene_name() != "gameover"; ++f) {
        bot.play(host.w);
        host.run_frame(1.0f / 60);
        if (f % 23 != 0) continue;
        const eng::ad_network* net = eng::ad_network_of(host.w.svc);
        if (net && net->is_showing()) continue;
        const eng::framebuffer& fb = host.draw();
        ++looked;
        for (std::size_t i = 0; i < fb.pixels.size(); ++i) {
            const float d = off_the_line(fb.pixels[i]);
            if (d > worst) worst = d, worst_frame = f, worst_scene = host.w.scene_name(), worst_pixel = fb.pixels[i], worst_at = i;
        }
    }
    EXPECT_GT(looked, 500);
    EXPECT_LE(worst, 14) << "a colour at frame " << worst_frame << " in " << worst_scene << ": " << int(worst_pixel.r)
                         << "," << int(worst_pixel.g) << "," << int(worst_pixel.b) << " at pixel " << worst_at % 640
                         << "," << worst_at / 640;
}

// The ranking pop-up in the classic mode: every view of it (the top list
// with its watch buttons, the around-me view and its pages, a level board
// with its times, an empty board) is black on the green, chosen tab and
// the player's own row included.
TEST(classic_colours, every_view_of_the_ranking_pop_up_is_black_on_the_green) {
    game_host host({}, host_options{.seed = 1, .sound = false});
    host.w.log.set_sink([](std::string_view) {});
    host.w.store.set_int("visual_retro", 1);
    host.w.store.set_string("nome", "ACE");
    host.w.store.set_int("gravou", 1);
    host.w.store.set_int("highscore", 4978);
    eng::scripted_leaderboard board;
    host.svc.leaderboard = &board;
    for (int i = 0; i < 10; ++i) board.top.push_back({"p" + std::to_string(i), "PILOT" + std::to_string(i), i, 9000.0 - i});
    board.tops["level-1"] = {{"a", "A#1", 0, 900, "00ff", 65300}, {"b", "B#2", 1, 800, "00fe", 71000}};
    board.tops["daily"] = {};
    board.replays = {{"p0", {1}}};
    ASSERT_TRUE(host.start("menu"));
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            host.run_frame(1.0f / 60);
            board.tick(host.w, 1.0f / 60);
        }
    };
    auto press = [&](const char* name) {
        host.push(eng::events::press(name));
        frames(40);  // the answers, and the pop-up fully open
    };
    host.svc.games->initialize(nullptr);
    host.svc.games->sign_in_anonymously(nullptr);
    frames(90);
    // The player 23rd, among the entries round it (its row wears the band).
    const std::string me = host.svc.games->player_id();
    ASSERT_FALSE(me.empty());
    board.around.emplace();
    for (int i = 17; i < 28; ++i)
        board.around->push_back({i == 22 ? me : "p" + std::to_string(i), "PILOT" + std::to_string(i), i, 5000.0 - i});
    board.own = eng::leaderboard_entry{me, "ACE", 22, 4978};
    int looked = 0;
    auto look = [&](const char* view) {
        SCOPED_TRACE(view);
        const eng::ad_network* net = eng::ad_network_of(host.w.svc);
        if (net && net->is_showing()) return;  // the house ad keeps its own colours
        const eng::framebuffer& fb = host.draw();
        ++looked;
        float worst = 0;
        std::size_t at = 0;
        for (std::size_t i = 0; i < fb.pixels.size(); ++i)
            if (float d = off_the_line(fb.pixels[i]); d > worst) worst = d, at = i;
        EXPECT_LE(worst, 14) << "a colour at pixel " << at % 640 << "," << at / 640;
    };
    press("bt_ranking");
    look("the top list");
    press("bt_ao_redor");
    look("around me");
    press("bt_pagina_cima");
    look("around me, the page above");
    press("aba_fase");
    look("level 1 with times");
    press("aba_hoje");
    look("an empty board");
    EXPECT_GE(looked, 4);
}

} // namespace
