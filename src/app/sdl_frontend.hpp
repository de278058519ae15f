#pragma once
// The desktop window (SDL2): shows the framebuffer letterboxed with crisp
// pixels, turns mouse, touch, keys and gamepads into the world's input
// events, plays the mixer's output, and paces frames without busy waiting.
//
// Controls: left mouse or touch = finger; Escape (or the phone's back key)
// = back; arrows and WASD; typed text goes to a focused text field; a
// gamepad's left stick is the axis, A = fire, B/X = special, Back = back.
// F11 toggles full screen.
#include <functional>
#include <string>

#include "platform/input_state.hpp"
#include "platform/math.hpp"
#include "platform/services/services.hpp"

struct _SDL_GameController;  // SDL's own name for a gamepad handle

namespace eng {

class world;
class debug_log;

struct window_options {
    std::string scene;          // loaded at the start; empty keeps the world's current scene
    int target_fps = 60;        // held to at most 60 when the display does not pace frames
    bool fullscreen = false;    // start full screen (desktop resolution)
    std::string report_path;    // on close, JSON {frames, cpu_seconds, peak_rss_mb}
    std::function<bool()> classic_mode;  // the game's colour mode, asked every frame
    std::function<void()> before_frame;  // after the window's input, before each frame (the demo's autopilot)
    // Sees the player's input first (touches, mouse, keys, gamepad, text);
    // an event it returns true for goes no further.
    std::function<bool(const input_event&)> take_input;
};

// Runs frames until the window is closed. While it runs the world's
// render_hook draws into the window's framebuffer, and when the world has
// services without a vibration or an address opener, the window's own fill
// those places (both are put back on return). Returns 0 on a normal close,
// 1 when no window could be opened (the reason is in the world's log).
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

// Opens web and store addresses with the system's handler (no shell).
class sdl_url_opener final : public url_opener {
public:
    explicit sdl_url_opener(debug_log& log) : log_(log) {}
    bool open(const char* address) override;

private:
    debug_log& log_;
};

} // namespace eng
