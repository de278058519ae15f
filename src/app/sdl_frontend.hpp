#pragma once
// The desktop window (SDL2): shows the framebuffer letterboxed with crisp
// pixels, turns mouse, touch, keys and gamepads into the world's input
// events, plays the mixer's output, and paces frames evenly.
//
// Presenting: a real GPU gets SDL's accelerated renderer (a texture scaled
// by the card, vsync when it offers it). Where the only GL is a software
// rasteriser, or there is no GPU at all, the window's own surface is filled
// by our nearest-neighbour scaler instead and no GL is loaded: scaling a
// 640x360 picture ourselves costs far less than emulating a GPU on the CPU.
// Frames are drawn by a partial_renderer, which redraws only the tiles that
// changed, and only those reach the screen; a frame with no change is not
// presented at all.
//
// Controls: left mouse or touch = finger; Escape (or the phone's back key)
// = back; arrows and WASD; typed text goes to a focused text field; a
// gamepad's left stick is the axis, A = fire, B/X = special, Back = back.
// F11 toggles full screen.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_state.hpp"
#include "platform/math.hpp"
#include "platform/raster/framebuffer.hpp"
#include "platform/services/services.hpp"

struct _SDL_GameController;  // SDL's own name for a gamepad handle

namespace eng {

class world;
class debug_log;
class font;
class draw_list;
class start_timeline;

// How frames reach the screen: `automatic` takes the GPU's renderer when the
// GPU is real and the window surface otherwise.
enum class present_choice { automatic, gpu, surface };
// "auto", "gpu" or "surface"; nothing for any other text.
std::optional<present_choice> present_choice_from_name(std::string_view name);

struct window_options {
    std::string scene;          // loaded at the start; empty keeps the world's current scene
    int target_fps = 60;        // held to at most 60 when the display does not pace frames
    bool fullscreen = false;    // start full screen (desktop resolution)
    present_choice present = present_choice::automatic;
    // On close, JSON: frames run and presented, cpu_seconds, peak_rss_mb,
    // the present path taken and its renderer, and first_present_unix (the
    // wall-clock time the first frame reached the screen, for start-up timing).
    std::string report_path;
    std::function<bool()> classic_mode;  // the game's colour mode, asked every frame
    std::function<void()> before_frame;  // after the window's input, before each frame (the demo's autopilot)
    // Sees the player's input first (touches, mouse, keys, gamepad, text,
    // focus); an event it returns true for goes no further.
    std::function<bool(const input_event&)> take_input;
    // Keys and pad buttons by their portable names ("SPACE", "P"; "START",
    // "DPAD UP"), with the window's own way in for what they stand for (the
    // game's bindings). Without it the window sends its fixed keys.
    std::function<void(bool pad, std::string_view name, bool down, const std::function<void(input_event)>& send)>
        controls;
    // Frames go to run_frame instead of the world (the game host, a replay
    // being watched), and the window closes when keep_running says no.
    std::function<void(double real_seconds)> run_frame;
    std::function<bool()> keep_running;
    // The world on screen and heard, when not always the one given (a kept
    // run watched from the menu), and its picture, recorded by `record`
    // instead of the plain scene in classic_mode's colours.
    std::function<world&()> shown_world;
    std::function<void(draw_list&, const font&)> record;
    // Told of each step of the start, when given; its line goes to the log.
    start_timeline* timeline = nullptr;
};

// Runs frames until the window is closed. While it runs the world's
// render_hook draws into the window's framebuffer, and when the world has
// services without a vibration or an address opener, the window's own fill
// those places (both are put back on return). Returns 0 on a normal close,
// 1 when no window could be opened (the reason is in the world's log), 2
// when there is no display at all (the reason too).
int run_window(world& w, const window_options& opt);

// Where a framebuffer of fb_w x fb_h sits in an output of out_w x out_h
// pixels: as large as fits, keeping its shape, centred.
struct letterbox {
    int x = 0, y = 0, w = 0, h = 0;
};
letterbox fit_letterbox(int out_w, int out_h, int fb_w, int fb_h);
// An output pixel position to framebuffer pixels; points on the bars are
// pulled to the nearest edge so a drag to the border still reaches it.
vec2 output_to_framebuffer(const letterbox& box, vec2 output_px, int fb_w, int fb_h);

// Where each colour byte goes in a 32-bit output pixel (bit shifts); the
// output is opaque, so an alpha channel, when there is one, is set full.
struct pixel_layout {
    int r_shift = 16, g_shift = 8, b_shift = 0;
    std::uint32_t alpha_mask = 0;
};
// A 32-bit image to present into; pitch in pixels.
struct output_image {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
};
// Nearest-neighbour scaling of the framebuffer's pixels in `part` (all of
// them by default) into the letterbox of out: each row is converted once,
// spread across the box, and copied down for every output row it covers.
// With bars, everything outside the box is painted black too (needed only
// when the output is new or was resized: the bars never change).
void scale_nearest(const framebuffer& fb, const letterbox& box, const pixel_layout& layout, output_image out,
                   bool bars, const pixel_box& part = {0, 0, 1 << 30, 1 << 30});
// The same, for many parts of frames of one size into one output: the
// column repeats are worked out once, in prepare, for the sizes given.
class nearest_scaler {
public:
    void prepare(int fb_w, int fb_h, const letterbox& box, int out_w, int out_h);
    // Draws nothing when the sizes are not those prepared for.
    void scale(const framebuffer& fb, const pixel_layout& layout, output_image out, bool bars,
               const pixel_box& part = {0, 0, 1 << 30, 1 << 30}) const;

private:
    int fb_w_ = -1, fb_h_ = -1, out_w_ = -1, out_h_ = -1;
    letterbox box_;
    int x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;  // the box inside the output
    std::vector<int> repeats_;  // output pixels each framebuffer column covers
    std::vector<int> starts_;   // output column where each framebuffer column begins
    std::vector<int> row_starts_;  // output row where each framebuffer row begins
    int even_ = 0;              // the one repeat count of every column, else 0
};
// The output rows [first, end) that framebuffer rows [first_row, end_row)
// land on, and the output columns of framebuffer columns.
struct row_span {
    int first = 0, end = 0;
};
row_span output_rows(const letterbox& box, int fb_h, int first_row, int end_row);
row_span output_columns(const letterbox& box, int fb_w, int first_column, int end_column);

// Frame lengths handed to the world: the loop wakes a little early or late
// each frame, and passing that jitter on makes scrolling shimmer. A frame
// close to the period counts as one period; the difference is carried and
// paid back within the same bounds, so game time never drifts from real
// time. Longer frames (a stall, a dragged window) pass through whole.
class steady_frame_clock {
public:
    explicit steady_frame_clock(double period) : period_(period) {}
    double next(double measured);
    double carried() const { return carry_; }

private:
    double period_;
    double carry_ = 0;
};

// Whether a display's vsync really paces frames at the window's rate. Some
// displays claim vsync and do not wait (a virtual X server presents about
// 62 frames a second, every third step short): over the first second of
// presenting, the presents that followed a presented frame should come one
// period apart. When they do not, the window paces its frames itself.
class vsync_check {
public:
    enum class verdict { unknown, holds, fails };

    explicit vsync_check(double period) : period_(period) {}
    // A frame presented at `seconds` (any steady clock); `after_present` when
    // the frame before it was presented too, so the two were a period apart.
    verdict presented(double seconds, bool after_present);
    verdict result() const { return verdict_; }

private:
    double period_;
    double first_ = -1, last_ = -1;
    std::vector<double> steps_;
    verdict verdict_ = verdict::unknown;
};

// Vibration through the rumble of the first gamepad, when there is one.
class sdl_vibration final : public vibration {
public:
    void attach(_SDL_GameController* pad) { pad_ = pad; }
    void vibrate() override;
    void init_pop() override { pop_ready_ = true; }
    void pop() override;

private:
    _SDL_GameController* pad_ = nullptr;
    bool pop_ready_ = false;
};

// The desktop's clipboard.
class sdl_clipboard final : public text_clipboard {
public:
    bool copy(std::string_view text) override;
};

// Opens web and store addresses with the system's handler (no shell).
class sdl_url_opener final : public url_opener {
public:
    explicit sdl_url_opener(debug_log& log) : log_(log) {}
    bool open(const char* address) override;

private:
    debug_log& log_;
};

} // namespace eng
