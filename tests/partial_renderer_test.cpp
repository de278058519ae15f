// Frames drawn again only where they changed must be the frames drawn
// whole: on real play (the menu and its panels in both colour modes, a
// level flown by the autopilot, a watched run with its marks) every frame
// of the partial picture is compared with the whole one, and every pixel
// that changed from the frame before must lie in the damage reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/run_state.hpp"
#include "game/host/game_host.hpp"
#include "host_autopilot.hpp"
#include "platform/debug_log.hpp"
#include "platform/input_events.hpp"
#include "platform/raster/draw_list.hpp"
#include "platform/raster/partial_renderer.hpp"
#include "platform/raster/scene_renderer.hpp"

namespace {

// Boxes are half open: one from x0 = 0 to x1 = 4 holds columns 0 to 3. With no boxes nothing is
// inside, so any change counts as outside the damage.
bool inside(const std::vector<eng::pixel_box>& boxes, int x, int y) {
    for (const eng::pixel_box& b : boxes)
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) return true;
    return false;
}

// Draws each frame of a host both ways and keeps what it found.
struct both_ways {
    // A placeholder until watch() loads the game's font.
    eng::font text_font = eng::font{};
    // `whole` is painted in full each frame. `partial` must be carried over untouched, because the
    // painter writes only the damaged parts and relies on the rest being there from the last
    // frame.
    eng::framebuffer whole, partial;
    std::vector<eng::rgba8> before;
    eng::draw_list list;
    // It works out the damage against the frame it drew before, so one painter has to stay with
    // one framebuffer for the whole run.
    eng::partial_renderer painter;
    // Frames compared so far; 0 also marks the first one, which has no earlier picture to be
    // measured against.
    int frames = 0;
    // Adds up the areas of the boxes, so a pixel covered by two boxes counts twice.
    long long redrawn = 0;  // pixels in the damage, all frames
    // Empty while all is well. Once it is set, the scan here and the loops that run the host stop,
    // so the message names the earliest bad frame.
    std::string first_fault;

    // Records the host's frame once and draws that same list both ways, so a difference can come
    // only from the drawing and not from the game moving on in between.
    void frame(game_host& host) {
        list.reset(whole.width, whole.height);
        host.record(list, text_font);
        list.draw(whole);
        // The copy has to be taken before the painter runs, as draw() changes `partial` in place.
        before = partial.pixels;
        painter.draw(list, partial);
        const std::vector<eng::pixel_box>& damage = painter.damage();
        for (const eng::pixel_box& b : damage) redrawn += static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0);
        // The break below leaves only the inner loop; the test of first_fault here ends the outer
        // one.
        for (int y = 0; y < whole.height && first_fault.empty(); ++y)
            for (int x = 0; x < whole.width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * whole.width + x;
                // A difference here means the painter kept an old pixel which the new frame
                // changes.
                if (!(whole.pixels[i] == partial.pixels[i])) {
                    first_fault = "frame " + std::to_string(frames) + ": pixel " + std::to_string(x) + "," +
                                  std::to_string(y) + " differs from the whole frame";
                    break;
                }
                // The picture can be right and the report still wrong: this catches a pixel that
                // was repainted but lies in no box, which anyone copying only the damage would
                // miss.
                if (!(before[i] == partial.pixels[i]) && frames > 0 && !inside(damage, x, y)) {
                    first_fault = "frame " + std::to_string(frames) + ": pixel " + std::to_string(x) + "," +
                                  std::to_string(y) + " changed outside the damage";
                    break;
                }
            }
        // Done after the boxes have been read, so that the next frame's list holds only its own.
        painter.clear_damage();
        ++frames;
    }
};

// A small picture with see-through texels, as the game's art has.
eng::sprite test_sprite() {
    eng::sprite s;
    s.width = 7;
    s.height = 5;
    // Alpha goes 0, 130, 255 in turn. Since 7 leaves 1 when divided by 3, each row starts one step
    // further on and no column has a single alpha. The last index is 34, so red ends at 238 and
    // green at 85, and neither wraps.
    for (int i = 0; i < s.width * s.height; ++i)
        s.pixels.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i * 5), 90,
                            static_cast<std::uint8_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 130 : 255)});
    return s;
}

// One of each kind of command, over a backdrop, to be drawn in parts.
void every_kind(eng::draw_list& out, const eng::sprite& s, const eng::font& f, float shift) {
    // The clear, the rectangle's outline and the three texts ignore `shift`; the other commands
    // move or turn with it. A changed shift thus gives a frame with still and moving commands side
    // by side.
    out.clear({0.1f, 0.2f, 0.3f, 1});
    out.draw_sprite(s, {.position = {40.3f + shift, 30.6f}, .scale = {3, 3}});
    out.draw_sprite(s, {.position = {90, 40}, .scale = {2.5f, -2}, .rotation = 33 + shift, .tint = {1, 0.5f, 0.5f, 0.8f}});
    out.draw_sprite_tiled(s, {.position = {20, 80}, .scale = {2, 2}}, {30, 9}, {0.25f + shift * 0.01f, 0.5f});
    out.fill_rect({10.4f, 5.5f + shift, 50, 7.3f}, {1, 1, 0, 0.5f});
    out.draw_rect_outline({70, 60, 40, 20}, {0, 1, 0, 0.7f}, 2);
    out.draw_line({3, 100}, {120 + shift, 12}, {1, 1, 1, 0.6f});
    out.fill_circle({60 + shift, 70}, 9.5f, {0.9f, 0.3f, 0.1f, 0.6f});
    out.draw_text(f, "Parsec 123", {12, 40}, eng::text_align::left, 2, {1, 1, 1, 1}, eng::text_edge::outline,
                  {0, 0, 0, 0.7f});
    out.draw_text(f, "Ranking", {64, 90}, eng::text_align::center, 1, {1, 0.8f, 0.2f, 1}, eng::text_edge::shadow,
                  {0, 0, 0, 0.6f});
    out.draw_text(f, "x3", {118, 2}, eng::text_align::right, 3, {0.4f, 1, 1, 0.9f});
}

TEST(draw_list, drawn_inside_any_box_it_gives_exactly_the_whole_frame_there) {
    const eng::sprite s = test_sprite();
    eng::debug_log log;
    const eng::font f = eng::load_game_font(log);
    eng::draw_list list;
    list.reset(128, 104);
    every_kind(list, s, f, 0);
    eng::framebuffer whole;
    whole.resize(128, 104);
    list.draw(whole);
    // The boxes are the whole picture, two small ones, a single column (x = 60), two rows (41 and
    // 42), and one that runs past the right and bottom edges of the 128 by 104 picture.
    for (eng::pixel_box clip : {eng::pixel_box{0, 0, 128, 104}, eng::pixel_box{3, 5, 11, 9}, eng::pixel_box{40, 30, 44, 34},
                                eng::pixel_box{60, 0, 61, 104}, eng::pixel_box{0, 41, 128, 43}, eng::pixel_box{100, 80, 140, 120}}) {
        SCOPED_TRACE(std::to_string(clip.x0) + "," + std::to_string(clip.y0));
        eng::framebuffer part;
        part.resize(128, 104);
        part.clipped = true;
        part.clip = clip;
        list.draw(part);
        for (int y = 0; y < 104; ++y)
            for (int x = 0; x < 128; ++x) {
                const bool in = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
                // Outside the clip the pixel must still be the opaque black that resize() left, so
                // a command that paints beyond its box is caught as well.
                const eng::rgba8 want = in ? whole.at(x, y) : eng::rgba8{0, 0, 0, 255};
                // Stops at the first bad pixel; a wrong clip could otherwise print up to 13,312
                // messages.
                ASSERT_EQ(part.at(x, y), want) << x << "," << y;
            }
    }
}

TEST(partial_renderer, redraws_what_moved_and_nothing_when_nothing_did) {
    const eng::sprite s = test_sprite();
    eng::debug_log log;
    const eng::font f = eng::load_game_font(log);
    eng::framebuffer fb, whole;
    fb.resize(128, 104);
    whole.resize(128, 104);
    eng::partial_renderer painter;
    eng::draw_list list;
    // Clears the damage before drawing, so that the boxes read after the call belong to this frame
    // alone. A failed ASSERT inside leaves only the lambda, and the test goes on.
    auto frame = [&](float shift) {
        list.reset(128, 104);
        every_kind(list, s, f, shift);
        painter.clear_damage();
        painter.draw(list, fb);
        list.draw(whole);
        ASSERT_EQ(fb.pixels, whole.pixels) << shift;
    };
    frame(0);
    ASSERT_EQ(painter.damage().size(), 1u) << "the first frame is drawn whole";
    frame(0);
    EXPECT_TRUE(painter.damage().empty());
    frame(0.01f);  // less than a pixel: the unturned sprite's pixels stay, the turned one's move
    EXPECT_FALSE(painter.damage().empty());
    // The last step jumps from 4 back to 0. On each move the place left behind needs repainting as
    // much as the new one.
    for (float shift : {1.0f, 1.5f, 4.0f, 0.0f}) frame(shift);
    // Two commands swapped change the picture where they overlap.
    list.reset(128, 104);
    every_kind(list, s, f, 0);
    // The two half-clear squares share the area from 40 to 50 both ways, where the one drawn last
    // shows more strongly. The second list holds the same commands in another order, so comparing
    // them as a set would find no change.
    list.fill_rect({30, 30, 20, 20}, {1, 0, 0, 0.5f});
    list.fill_rect({40, 40, 20, 20}, {0, 0, 1, 0.5f});
    painter.draw(list, fb);
    list.reset(128, 104);
    every_kind(list, s, f, 0);
    list.fill_rect({40, 40, 20, 20}, {0, 0, 1, 0.5f});
    list.fill_rect({30, 30, 20, 20}, {1, 0, 0, 0.5f});
    painter.draw(list, fb);
    list.draw(whole);
    EXPECT_EQ(fb.pixels, whole.pixels);
}

class partial_frames : public ::testing::Test {
protected:

    // To be called before the host starts, so that the check sees its frames from the first one.
    // The hook keeps `this` and a reference to the host, so both must live as long as frames are
    // run.
    void watch(game_host& host) {
        check.text_font = eng::load_game_font(host.w.log);
        host.w.render_hook = [this, &host] { check.frame(host); };
    }
    // Ends early on a fault, so a caller must look at first_fault afterwards.
    void run(game_host& host, int frames) {
        for (int f = 0; f < frames && check.first_fault.empty(); ++f) host.run_frame(1.0f / 60);
    }
    // The press is only queued here; the frames that follow carry it out. The usual 40 are two
    // thirds of a second.
    void press(game_host& host, const char* name, int frames_after = 40) {
        host.push(eng::events::press(name));
        run(host, frames_after);
    }
    // Less than a third of the picture a frame on average: it did redraw in parts.
    void expect_partial_work() {
        const long long area = static_cast<long long>(check.whole.width) * check.whole.height;
        EXPECT_LT(check.redrawn, area * check.frames / 3) << check.frames << " frames";
    }

    both_ways check;
};

TEST_F(partial_frames, the_menu_its_panels_and_the_classic_colours_match_whole_frames) {
    game_host host;
    host.w.log.set_sink([](std::string_view) {});
    watch(host);
    ASSERT_TRUE(host.start("menu"));
    run(host, 240);  // the title drops in, the stars drift
    // Only the opening 240 frames are held to this limit, with the first one, drawn whole, among
    // them.
    expect_partial_work();
    for (const char* name : {"bt_naves", "bt_fechar_nave", "bt_ranking", "bt_modo", "bt_modo", "bt_modo"})
        press(host, name);
    run(host, 120);  // in the classic colours
    ASSERT_EQ(check.first_fault, "");
    // 240 + 6 x 40 + 120 makes 600 frames. Without this check, a hook that never ran would leave
    // first_fault empty and pass.
    EXPECT_GT(check.frames, 500);
}

TEST_F(partial_frames, a_level_flown_by_the_autopilot_matches_whole_frames) {
    game_host host(host_storage{}, host_options{.seed = 7});
    host.w.log.set_sink([](std::string_view) {});
    watch(host);
    ASSERT_TRUE(host.start("fase1"));
    autopilot bot;
    // Does not use run(), because the autopilot has to give its input before each frame. 60 x 25
    // is 1500 frames, and more than 1400 of them must have been compared.
    for (int f = 0; f < 60 * 25 && check.first_fault.empty(); ++f) {
        bot.play(host.w);
        host.run_frame(1.0f / 60);
    }
    ASSERT_EQ(check.first_fault, "");
    EXPECT_GT(check.frames, 1400);
}

TEST_F(partial_frames, a_watched_run_with_its_marks_matches_whole_frames) {
    // Declared outside the block so that they outlive the recorder: through them the second host
    // finds the run the first one finished.
    eng::memory_storage settings, board, last, best;
    {
        // Plays 480 frames, or eight seconds, with no check attached; only the watching host is
        // compared.
        game_host recorder(host_storage{&settings, &board, &last, &best}, host_options{.seed = 5});
        recorder.w.log.set_sink([](std::string_view) {});
        enter_level_from_menu(recorder);
        autopilot_frames(recorder, 60 * 8);
        recorder.finish_run();
    }
    game_host host(host_storage{&settings, &board, &last, &best}, host_options{.seed = 9});
    host.w.log.set_sink([](std::string_view) {});
    watch(host);
    host.start("menu");
    run(host, 60);
    press(host, "bt_assistir", 90);
    // Had the press not started the playback, the frames below would compare only the menu and
    // prove nothing about the marks.
    ASSERT_TRUE(host.watching());
    // Down and up are queued together before any frame runs, so the tap must be noticed even
    // though the key is not held across frames.
    host.push(eng::events::key_down(eng::key::space));  // paused: the mark changes
    host.push(eng::events::key_up(eng::key::space));
    run(host, 30);
    host.push(eng::events::key_down(eng::key::escape));  // back to the menu
    host.push(eng::events::key_up(eng::key::escape));
    run(host, 30);
    ASSERT_EQ(check.first_fault, "");
    EXPECT_FALSE(host.watching());
}

} // namespace
