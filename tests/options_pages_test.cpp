// The options' second page and the comfort it holds: the pages and their
// buttons, the switches stored and read back (a damaged value logs and
// reads as its default), how each comfort setting draws (dim flashes, a
// still camera, larger text where it fits, in both colour modes), and that
// none of them changes a run: the same play recorded under other comfort
// settings is the same run, and its replay carries none of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/bot/autopilot.hpp"
#include "game/game.hpp"
#include "game/host/game_host.hpp"
#include "game/host/replay_check.hpp"
#include "game/options/options_pages.hpp"
#include "platform/animator.hpp"
#include "platform/assets_loader.hpp"
#include "platform/camera.hpp"
#include "platform/input_events.hpp"
#include "platform/raster/font.hpp"
#include "platform/raster/scene_renderer.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/standard_clips.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "runner_fixture.hpp"

namespace {

// ---- the pages, in the whole game ---------------------------------------------------

struct options_menu : ::testing::Test {
    // w refers into host, so host must stay declared first. The fixed seed makes each start alike.
    game_host host{{}, host_options{.seed = 1, .sound = false}};
    eng::world& w = host.w;

    void SetUp() override { w.log.set_sink([](std::string_view) {}); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) host.run_frame(1.0f / 60);
    }
    // The event is only queued here; the two frames let the menu take it and show the result
    // before the caller looks.
    void press(const char* name) {
        host.push(eng::events::press(name));
        frames(2);
    }
    // An object that is not found counts as hidden, so a misspelt name passes an EXPECT_FALSE;
    // pair such checks with a positive one.
    bool shows(const char* name) {
        eng::scene_object* o = w.find(name);
        return o && o->active_in_hierarchy();
    }
    void open_page2() {
        ASSERT_TRUE(host.start("menu"));
        // Ninety frames are a second and a half, time for the menu to settle before the first
        // press.
        frames(90);
        press("bt_opcoes");
        press("bt_mais_opcoes");
        ASSERT_TRUE(shows("opcoes_pagina2"));
    }
    std::string title() { return w.find("opcoes_titulo")->get<eng::ui_text>()->text; }
};

TEST_F(options_menu, more_turns_to_the_second_page_back_returns_and_the_panel_opens_on_the_first) {
    open_page2();
    EXPECT_FALSE(shows("opcoes_pagina1"));
    EXPECT_FALSE(shows("vibrar")) << "the first page's switch is not under the second";
    EXPECT_EQ(title(), "MORE OPTIONS");
    for (const char* n : {"reduce_flashing", "screen_shake", "large_text", "bt_comandos", "bt_voltar_opcoes"})
        EXPECT_TRUE(shows(n)) << n;
    press("bt_voltar_opcoes");
    EXPECT_TRUE(shows("vibrar"));
    EXPECT_EQ(title(), "OPTIONS");
    press("bt_mais_opcoes");
    // Closing while the second page shows makes the next check mean something: the panel must turn
    // back to the first page by itself.
    press("bt_voltarop");  // closed on the second page
    press("bt_opcoes");
    EXPECT_TRUE(shows("opcoes_pagina1")) << "the panel opens on its first page";
    EXPECT_FALSE(shows("opcoes_pagina2"));
}

TEST_F(options_menu, the_second_page_has_the_first_pages_touch_sizes) {
    open_page2();
    // The first page is switched off while the second is open, so its switch has to be looked up
    // among inactive objects too.
    const eng::vec2 first = w.find_even_inactive("vibrar")->get<eng::ui_rect>()->box().size();
    for (const char* n : {"reduce_flashing", "screen_shake", "large_text"})
        EXPECT_EQ(w.find(n)->get<eng::ui_rect>()->box().size(), first) << n;
    const eng::vec2 scheme = w.find_even_inactive("touch")->get<eng::ui_rect>()->box().size();
    EXPECT_EQ(w.find("bt_comandos")->get<eng::ui_rect>()->box().size(), scheme);
}

// ---- switches stored and read back, through the runner ---------------------------

struct comfort_runner : runner_fixture {
    // Each script line is a time in seconds, then the action. The page is open from 2 s and the
    // run ends at 3.5 s, so the callers' presses have to fall between the two.
    nlohmann::json run_page2(const std::string& presses, const std::string& extra) {
        write("in.txt", "1.5 press bt_opcoes\n2 press bt_mais_opcoes\n" + presses);
        const run_result r = run("--headless --scene menu --seconds 3.5 --input " + path("in.txt") + " --report " +
                                 path("r.json") + " --log " + path("log.txt") + " " + extra);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // A missing or broken report makes parse throw, which gtest records as a failure of the
        // test.
        return nlohmann::json::parse(read("r.json"));
    }
};

TEST_F(comfort_runner, each_switch_stores_its_setting_and_a_later_start_shows_it) {
    // The three runs share this folder, and it alone carries the settings from one process to the
    // next.
    const std::string data = "--data-dir " + path("data");
    // The defaults are 0, 1 and 0, so one press on each switch must give 1, 0 and 1.
    nlohmann::json r = run_page2("2.5 press reduce_flashing\n2.7 press screen_shake\n2.9 press large_text\n", data);
    EXPECT_EQ(r["settings"]["reduce_flashing"], 1);
    EXPECT_EQ(r["settings"]["screen_shake"], 0);
    EXPECT_EQ(r["settings"]["large_text"], 1);
    // The next start shows what was stored: the switches write back what they show.
    r = run_page2("", data);
    EXPECT_EQ(r["settings"]["reduce_flashing"], 1);
    EXPECT_EQ(r["settings"]["screen_shake"], 0);
    EXPECT_EQ(r["settings"]["large_text"], 1);
    // From the stored 0 one press gives 1; had the switch started from its default of 1, the press
    // would have given 0.
    r = run_page2("2.5 press screen_shake\n", data);
    EXPECT_EQ(r["settings"]["screen_shake"], 1);
}

TEST_F(comfort_runner, a_damaged_stored_value_logs_a_line_and_reads_as_its_default) {
    nlohmann::json r = run_page2("", "--set reduce_flashing=7 --set screen_shake=-3 --set large_text=2");
    // The chosen values tell a default from a clamp: clamped to 0..1, the stored 7, -3 and 2 would
    // read 1, 0 and 1, the opposite of what is expected in all three.
    EXPECT_EQ(r["settings"]["reduce_flashing"], 0);
    EXPECT_EQ(r["settings"]["screen_shake"], 1) << "shaking is on unless turned off";
    EXPECT_EQ(r["settings"]["large_text"], 0);
    const std::string log = read("log.txt");
    for (const char* line : {"\"reduce_flashing\" of 7", "\"screen_shake\" of -3", "\"large_text\" of 2"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in " << log;
}

// ---- how each setting draws ---------------------------------------------------------

struct drawn : ::testing::Test {
    eng::world w;
    std::unique_ptr<eng::font> f = eng::load_font(w.log);
    eng::sprite pic;

    drawn() {
        // Eight pixels at eight to the unit make a one-unit square, placed at the origin where the
        // camera looks.
        pic.width = pic.height = 8;
        pic.pixels_per_unit = 8;
        // The channels add up to 300 with red well ahead of blue; the flash test's limits rest on
        // both facts.
        pic.pixels.assign(64, eng::rgba8{200, 60, 40, 255});
        eng::scene_object& cam = w.create("Main Camera");
        cam.tag = eng::main_camera_tag;
        cam.local_position = {0, 0, -10};
        cam.add<eng::camera>().background = eng::colors::black;
        // This controller supplies the "shakeloop" state that the camera test plays.
        cam.add<eng::animator>().controller = eng::camera_controller();
    }
    // Records and rasterises the world as it stands without running a frame, so one moment can be
    // drawn under several styles and the pictures compared.
    eng::framebuffer draw(const eng::view_style& style) {
        eng::draw_list list;
        list.reset(eng::screen_width, eng::screen_height);
        eng::record_scene(w, *f, style, list);
        eng::framebuffer fb;
        list.draw(fb);
        return fb;
    }
    // Column 320 of row 180, for a picture 640 pixels wide; another screen width would make this
    // index a different pixel.
    eng::rgba8 centre(const eng::framebuffer& fb) { return fb.pixels[static_cast<std::size_t>(180 * 640 + 320)]; }
};

TEST_F(drawn, a_hit_flash_is_white_and_with_reduced_flashing_a_dim_pulse_in_either_colour_mode) {
    auto& r = w.create("inimigo").add<eng::sprite_renderer>();
    r.image = &pic;
    r.mat = eng::material::hit;
    w.run_frame(0.016f);
    const eng::rgba8 flash = centre(draw({})), soft = centre(draw({.soft_flashes = true}));
    // The plain picture adds up to only 300, so passing 500 shows that the flash replaced its
    // colours.
    EXPECT_GT(flash.r + flash.g + flash.b, 500) << "the bright flash";
    EXPECT_LT(soft.r, 200);
    EXPECT_LT(soft.r + soft.g + soft.b, 200 + 60 + 40) << "darker than the picture itself";
    EXPECT_GT(soft.r, soft.b) << "the picture's own colours, dimmed";
    const eng::rgba8 classic = centre(draw({.classic = true})), classic_soft = centre(draw({.classic = true, .soft_flashes = true}));
    // Adding a half before the cast rounds to the nearest byte instead of cutting down.
    const int green_g = static_cast<int>(eng::colors::retro_green.g * 255 + 0.5f);
    EXPECT_NEAR(classic.g, green_g, 1) << "the classic blink: the black shape goes green";
    // Together with the next check this leaves a band between black and the background green, so
    // the shape neither blinks out nor stays solid black.
    EXPECT_LT(classic_soft.g, green_g - 20) << "softened: a dim shape, not a blink to the background";
    EXPECT_GT(classic_soft.g, 0);
}

TEST_F(drawn, with_the_shake_off_the_camera_is_drawn_at_rest) {
    auto& r = w.create("nave").add<eng::sprite_renderer>();
    r.image = &pic;
    w.run_frame(0.016f);
    // The reference is drawn before the shake starts; each later picture is compared with it pixel
    // by pixel.
    const eng::framebuffer rest = draw({});
    w.find("Main Camera")->get<eng::animator>()->play("shakeloop");
    int moved = 0;
    for (int i = 0; i < 12; ++i) {
        w.run_frame(0.02f);
        // A shaking camera may pass through its rest position, so a single differing frame is
        // enough here, while the steady picture must match in all twelve.
        moved += draw({}).pixels != rest.pixels;
        EXPECT_EQ(draw({.steady_camera = true}).pixels, rest.pixels) << "frame " << i;
    }
    EXPECT_GT(moved, 0) << "the shake moves the picture when it is on";
}

TEST_F(drawn, larger_text_grows_a_text_a_size_where_it_fits_its_box_and_nowhere_else) {
    eng::scene_object& screen = w.create("Canvas");
    screen.add<eng::canvas>();
    screen.add<eng::ui_rect>().stretch = true;
    // Builds a text in a box of the given width and hands back a reference, so the test can later
    // narrow the box or forbid growth on the same label.
    auto label = [&](const char* name, float width, bool can_grow) -> eng::ui_text& {
        eng::scene_object& o = w.create(name, &screen);
        o.add<eng::ui_rect>(eng::ui_element_def{.size = {width, 40}});
        auto& t = o.add<eng::ui_text>();
        t.text = "WIDE";
        t.scale = 2;
        t.can_grow = can_grow;
        return t;
    };
    // Measures text size as the number of rows holding a bright pixel. The break counts a row once
    // however wide its letters are, and the black background adds nothing.
    auto ink_rows = [&](const eng::framebuffer& fb) {
        int rows = 0;
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x)
                if (fb.pixels[static_cast<std::size_t>(y * fb.width + x)].r > 128) {
                    ++rows;
                    break;
                }
        return rows;
    };
    eng::ui_text& t = label("wide", 300, true);
    w.run_frame(0.016f);
    const int normal = ink_rows(draw({}));
    EXPECT_GT(ink_rows(draw({.large_text = true})), normal);
    // The box is narrowed from 300 to 60 with the text unchanged, so the lost room alone must keep
    // it at its normal size.
    t.object().get<eng::ui_rect>()->size.x = 60;  // a size up would not fit
    EXPECT_EQ(ink_rows(draw({.large_text = true})), normal);
    t.object().get<eng::ui_rect>()->size.x = 300;
    t.can_grow = false;  // the HUD's numbers
    EXPECT_EQ(ink_rows(draw({.large_text = true})), normal);
}

// The second page in the classic mode and with larger text, as the window
// shows it: black on the green throughout, its captions a size up.
TEST_F(options_menu, the_second_page_in_the_classic_mode_with_larger_text_is_two_colours_and_larger) {
    // Stored before the menu starts, so the pages are opened in the classic mode from the outset.
    w.store.set_int("visual_retro", 1);
    open_page2();
    const eng::ui_box box = w.find("txt_reduce_flashing")->get<eng::ui_rect>()->box();
    auto ink_height = [&](const eng::framebuffer& fb) {
        // These start values lose to the first dark pixel found. With no ink at all the result is
        // a large negative number, not zero.
        int top = 1 << 20, bottom = -1;
        for (int y = 0; y < fb.height; ++y)
            for (int x = static_cast<int>(box.min.x); x < static_cast<int>(box.max.x); ++x) {
                const eng::rgba8 p = fb.pixels[static_cast<std::size_t>(y * fb.width + x)];
                // Picture rows count downwards and box coordinates upwards, so the row is flipped:
                // in a 360-row picture, row 300 becomes height 60.
                const float sy = static_cast<float>(fb.height - y);
                // The ten units of slack above and below let a grown caption spill out of its box
                // and still be measured; a green above 40 is background, not ink.
                if (sy < box.min.y - 10 || sy > box.max.y + 10 || p.g > 40) continue;
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        return bottom - top;
    };
    const int normal = ink_height(host.draw());
    press("large_text");  // the switch owns the setting while it shows
    ASSERT_EQ(w.store.get_int("large_text"), 1);
    const eng::framebuffer& fb = host.draw();
    EXPECT_GT(ink_height(fb), normal) << "the caption a size up";
    const eng::color g = eng::colors::retro_green;
    auto two_colours = [&](const eng::framebuffer& shot, const char* page) {
        for (const eng::rgba8& p : shot.pixels) {
            // Projects the pixel onto the line from black to the green: t is 0 at black, 1 at the
            // full green and 0.5 halfway, so blended letter edges count as being on the line.
            const float t = (p.r * g.r + p.g * g.g + p.b * g.b) / 255.0f / (g.r * g.r + g.g * g.g + g.b * g.b);
            // The largest distance of any channel from that nearest point, in steps of 0 to 255.
            const float off = 255 * std::max({std::fabs(p.r / 255.0f - t * g.r), std::fabs(p.g / 255.0f - t * g.g),
                                              std::fabs(p.b / 255.0f - t * g.b)});
            // ASSERT needs a function returning void, which this lambda is; it leaves at the first
            // bad pixel instead of reporting thousands.
            ASSERT_LE(off, 14) << page << ": a colour off the black-to-green line: " << int(p.r) << "," << int(p.g)
                               << "," << int(p.b);
        }
    };
    two_colours(fb, "the second page");
    // The CONTROLS page the same way, waiting for a key (its message shows).
    press("bt_comandos");
    // Puts the page into its wait for a key, so the message is part of the picture being checked.
    press("bt_tecla1");
    ASSERT_TRUE(shows("aviso_comandos"));
    two_colours(host.draw(), "the CONTROLS page");
}

// ---- comfort never changes a run -------------------------------------------------------

// The autopilot's level 1 from the menu, drawn every few frames as a window
// would, with the comfort settings given.
eng::replay run_with(bool comfort) {
    // Declared before host because the callback below writes to both through references; they must
    // outlive the host.
    eng::replay out;
    bool done = false;
    game_host host({}, host_options{.seed = 9, .sound = false});
    host.w.log.set_sink([](std::string_view) {});
    if (comfort) {
        // Each value is the opposite of its default, so the two runs differ in all three settings.
        host.w.store.set_int("reduce_flashing", 1);
        host.w.store.set_int("screen_shake", 0);
        host.w.store.set_int("large_text", 1);
    }
    host.on_run_done = [&](const eng::replay& r) {
        // Only the first finished run is kept; a later one would overwrite the replay being
        // compared.
        if (!done) out = r;
        done = true;
    };
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(host.start("menu"));
    autopilot bot;
    // The cap is 4800 frames, 80 seconds, so a run that never reports its end fails the check
    // below instead of hanging.
    for (int f = 0; f < 60 * 80 && !done; ++f) {
        bot.play(host.w);
        host.run_frame(1.0f / 60);
        // Drawing happens on the same frames in both runs, so a setting that let the drawing touch
        // the game's state would show up as a different hash.
        if (f % 5 == 0) host.draw();
        // After a minute of frames a run still being recorded is ended by hand, which leaves 20
        // seconds for its replay to arrive.
        if (host.recording() && f > 60 * 60) host.finish_run();
    }
    EXPECT_TRUE(done);
    return out;
}

TEST(comfort_replays, a_run_under_other_comfort_settings_is_the_same_run_and_its_replay_carries_none) {
    // Both runs use the same seed and the same bot, so the comfort settings are the only input
    // that differs.
    const eng::replay plain = run_with(false), comfort = run_with(true);
    // Two empty replays would also agree with each other, so the run must first be shown to have
    // ticks.
    ASSERT_GT(plain.ticks, 0u);
    EXPECT_EQ(comfort.ticks, plain.ticks);
    EXPECT_EQ(comfort.claim.state_hash, plain.claim.state_hash);
    EXPECT_EQ(comfort.claim.score, plain.claim.score);
    for (const eng::replay_setting& s : comfort.settings)
        for (const char* k : {"reduce_flashing", "screen_shake", "large_text"}) EXPECT_NE(s.key, k);
    for (const eng::replay* r : {&plain, &comfort}) {
        // The check starts from the encoded form, so both replays must survive being written and
        // read before their play is compared with what they claim.
        const replay_result v = verify_replay(eng::encode_replay(*r));
        ASSERT_TRUE(v.read) << v.error;
        EXPECT_TRUE(v.matches);
    }
}

} // namespace
