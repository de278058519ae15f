// The classic colour mode is two colours: every picture, text and particle
// black on the green. The autopilot plays the campaign in it and every few
// frames the picture on screen holds nothing off the line from black to the
// green (a part see-through over the green is a darker green), while no ad
// is on screen (the house ad keeps its own colours).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host_autopilot.hpp"
#include "platform/services/ad_network.hpp"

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

} // namespace
