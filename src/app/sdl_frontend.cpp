// The desktop window.
//
// [SECTION] letterbox            pure placement maths, also used by tests
// [SECTION] device services      rumble and address opening
// [SECTION] window and renderer  the window, its texture and presenting
// [SECTION] sound output         topping up SDL's queue from the mixer
// [SECTION] input                SDL events to the world's input events
// [SECTION] frame loop           run_window, pacing and the closing report
#include "app/sdl_frontend.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/debug_log.hpp"
#include "platform/world.hpp"

#ifdef PP_HAVE_SDL2
#include <SDL.h>
#include <sys/resource.h>

#include <map>
#include <memory>

#include "platform/assets_loader.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/raster/framebuffer.hpp"
#include "platform/raster/scene_renderer.hpp"
#endif

namespace eng {

// ============================================================================
// [SECTION] letterbox
// ============================================================================

letterbox fit_letterbox(int out_w, int out_h, int fb_w, int fb_h) {
    if (out_w <= 0 || out_h <= 0 || fb_w <= 0 || fb_h <= 0) return {};
    double scale = std::min(static_cast<double>(out_w) / fb_w, static_cast<double>(out_h) / fb_h);
    int w = std::clamp(static_cast<int>(std::lround(fb_w * scale)), 1, out_w);
    int h = std::clamp(static_cast<int>(std::lround(fb_h * scale)), 1, out_h);
    return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

vec2 output_to_framebuffer(const letterbox& box, vec2 p, int fb_w, int fb_h) {
    if (box.w <= 0 || box.h <= 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    float x = (p.x - static_cast<float>(box.x)) * static_cast<float>(fb_w) / static_cast<float>(box.w);
    float y = (p.y - static_cast<float>(box.y)) * static_cast<float>(fb_h) / static_cast<float>(box.h);
    // Keep inside the last pixel, not on the far edge.
    return {std::clamp(x, 0.0f, static_cast<float>(fb_w) - 0.01f),
            std::clamp(y, 0.0f, static_cast<float>(fb_h) - 0.01f)};
}

// ============================================================================
// [SECTION] device services
// ============================================================================

namespace {
// Only addresses of these kinds are handed to the system.
[[maybe_unused]] bool opens_safely(std::string_view a) {
    for (std::string_view scheme : {"https://", "http://", "market://", "itms-apps://"})
        if (a.starts_with(scheme) && a.size() > scheme.size()) return true;
    return false;
}
} // namespace

#ifdef PP_HAVE_SDL2

void sdl_vibration::vibrate() {
    if (pad_) SDL_GameControllerRumble(pad_, 0xC000, 0xC000, 400);
}

void sdl_vibration::pop() {
    if (pad_ && pop_ready_) SDL_GameControllerRumble(pad_, 0x4000, 0x8000, 40);
}

bool sdl_url_opener::open(const char* address) {
    std::string_view a = address ? address : "";
    if (!opens_safely(a)) {
        log_.write("window: not opening \"" + std::string(a) + "\" (not a web or store address)");
        return false;
    }
    if (SDL_OpenURL(address) == 0) return true;
    log_.write("window: could not open " + std::string(a) + ": " + SDL_GetError());
    return false;
}

#else

void sdl_vibration::vibrate() {}
void sdl_vibration::pop() {}
bool sdl_url_opener::open(const char* address) {
    log_.write("window: built without SDL2; not opening " + std::string(address ? address : ""));
    return false;
}

int run_window(world& w, const window_options&) {
    w.log.write("window: this build has no SDL2; run with --headless");
    return 1;
}

#endif

#ifdef PP_HAVE_SDL2

namespace {

// ============================================================================
// [SECTION] window and renderer
// ============================================================================

constexpr int default_window_w = 1280;
constexpr int default_window_h = 720;

class sdl_window {
public:
    ~sdl_window() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }

    bool open(bool fullscreen, const framebuffer& fb, debug_log& log) {
        Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        window_ = SDL_CreateWindow("Parsec Patrol", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   default_window_w, default_window_h, flags);
        if (!window_) return fail(log, "could not open a window");
        SDL_SetWindowMinimumSize(window_, fb.width / 2, fb.height / 2);
        fullscreen_ = fullscreen;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return fail(log, "could not create a renderer");
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        return make_texture(fb, log);
    }

    bool make_texture(const framebuffer& fb, debug_log& log) {
        if (texture_) SDL_DestroyTexture(texture_);
        // Nearest-neighbour scaling keeps the pixel art crisp.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     fb.width, fb.height);
        if (!texture_) return fail(log, "could not create the frame texture");
        return true;
    }

    void toggle_fullscreen() {
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }

    // Output pixels per window coordinate (above 1 on high-density screens).
    vec2 output_scale() const {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        if (ww <= 0 || wh <= 0) return {1, 1};
        return {static_cast<float>(ow) / static_cast<float>(ww), static_cast<float>(oh) / static_cast<float>(wh)};
    }

    letterbox placement(const framebuffer& fb) const {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        return fit_letterbox(ow, oh, fb.width, fb.height);
    }

    void present(const framebuffer& fb) {
        SDL_UpdateTexture(texture_, nullptr, fb.pixels.data(), fb.width * static_cast<int>(sizeof(rgba8)));
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        letterbox b = placement(fb);
        SDL_Rect dst{b.x, b.y, b.w, b.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
    }

    bool vsync() const { return vsync_; }
    std::string renderer_name() const {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        return info.name ? info.name : "?";
    }

private:
    bool fail(debug_log& log, const char* what) {
        log.write(std::string("window: ") + what + ": " + SDL_GetError());
        return false;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool vsync_ = false;
    bool fullscreen_ = false;
};

// ============================================================================
// [SECTION] sound output
// ============================================================================

// The core has no threads, so sound is mixed on the frame loop and queued:
// each frame tops SDL's queue up to about 50 ms.
class sound_output {
public:
    ~sound_output() {
        if (device_) SDL_CloseAudioDevice(device_);
    }

    void open(debug_log& log) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log.write(std::string("window: no sound (") + SDL_GetError() + "); playing silently");
            return;
        }
        SDL_AudioSpec want{};
        want.freq = audio_sample_rate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 512;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if it must
        if (!device_) {
            log.write(std::string("window: no sound device (") + SDL_GetError() + "); playing silently");
            return;
        }
        SDL_PauseAudioDevice(device_, 0);
    }

    void set_paused(bool paused) {
        paused_ = paused;
        if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }

    void feed(mixer& m, double frame_seconds) {
        if (paused_) return;
        int frames = 0;
        if (device_) {
            Uint32 queued = SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float));
            frames = queue_target - static_cast<int>(std::min<Uint32>(queued, queue_target));
        } else {
            // No device: still run the mixer at real speed so its voices end.
            carry_ += std::clamp(frame_seconds, 0.0, 0.25) * audio_sample_rate;
            frames = static_cast<int>(carry_);
            carry_ -= frames;
        }
        if (frames <= 0) return;
        buffer_.resize(static_cast<std::size_t>(frames) * 2);
        m.mix(buffer_.data(), frames);
        if (device_) SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
    }

private:
    static constexpr int queue_target = audio_sample_rate / 20;  // 50 ms
    SDL_AudioDeviceID device_ = 0;
    std::vector<float> buffer_;
    double carry_ = 0;
    bool paused_ = false;
};

// ============================================================================
// [SECTION] input
// ============================================================================

struct key_binding {
    SDL_Keycode sdl;
    key k;
};

constexpr key_binding key_bindings[] = {
    {SDLK_ESCAPE, key::escape}, {SDLK_AC_BACK, key::escape},  {SDLK_LEFT, key::left},
    {SDLK_RIGHT, key::right},   {SDLK_UP, key::up},           {SDLK_DOWN, key::down},
    {SDLK_w, key::w},           {SDLK_a, key::a},             {SDLK_s, key::s},
    {SDLK_d, key::d},           {SDLK_SPACE, key::space},     {SDLK_RETURN, key::enter},
    {SDLK_KP_ENTER, key::enter}, {SDLK_BACKSPACE, key::backspace},
};

struct pad_binding {
    SDL_GameControllerButton sdl;
    key k;
};

constexpr pad_binding pad_bindings[] = {
    {SDL_CONTROLLER_BUTTON_A, key::fire},          {SDL_CONTROLLER_BUTTON_B, key::special},
    {SDL_CONTROLLER_BUTTON_X, key::special},       {SDL_CONTROLLER_BUTTON_BACK, key::escape},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, key::left},  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, key::right},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, key::up},      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, key::down},
};

constexpr float stick_dead_zone = 0.2f;

input_event make_event(input_event::kind k) {
    input_event e;
    e.type = k;
    return e;
}
input_event key_event(bool down, key k) {
    input_event e = make_event(down ? input_event::kind::key_down : input_event::kind::key_up);
    e.k = k;
    return e;
}
input_event switch_event(input_event::kind k, bool on) {
    input_event e = make_event(k);
    e.on = on;
    return e;
}

// A stick axis in -1..1 with a dead zone around the middle.
float stick_value(Sint16 raw) {
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    float mag = std::fabs(v);
    if (mag < stick_dead_zone) return 0;
    return std::copysign((mag - stick_dead_zone) / (1 - stick_dead_zone), v);
}

class input_translator {
public:
    input_translator(world& w, sdl_window& win, const framebuffer& fb, sound_output& sound, sdl_vibration& vib,
                     std::function<bool(const input_event&)> take)
        : w_(w), win_(win), fb_(fb), sound_(sound), vib_(vib), take_(std::move(take)) {}
    ~input_translator() {
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    }

    // False when the window was closed.
    bool handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: mouse_button(e.button); break;
            case SDL_MOUSEMOTION: mouse_motion(e.motion); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: finger(e.tfinger); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: keyboard(e.key); break;
            case SDL_TEXTINPUT: typed(e.text.text); break;
            case SDL_CONTROLLERDEVICEADDED: pad_added(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: pad_removed(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: pad_button(e.cbutton); break;
            case SDL_CONTROLLERAXISMOTION: pad_axis(e.caxis); break;
            case SDL_WINDOWEVENT: window_event(e.window); break;
            case SDL_APP_WILLENTERBACKGROUND: app_paused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: app_paused(false); break;
            case SDL_RENDER_DEVICE_RESET: win_.make_texture(fb_, w_.log); break;
            default: break;
        }
        return true;
    }

private:
    vec2 from_window(float x, float y) const {
        vec2 s = win_.output_scale();
        return output_to_framebuffer(win_.placement(fb_), {x * s.x, y * s.y}, fb_.width, fb_.height);
    }

    // The player's input, unless the window's owner takes it (the demo).
    void send(input_event e) {
        if (take_ && take_(e)) return;
        w_.push_event(std::move(e));
    }

    void touch(input_event::kind k, int finger, vec2 at) {
        input_event e = make_event(k);
        e.finger = finger;
        e.position = at;
        send(std::move(e));
    }

    void typed(const char* utf8) {
        input_event e = make_event(input_event::kind::text);
        e.text = utf8;
        send(std::move(e));
    }

    void mouse_button(const SDL_MouseButtonEvent& b) {
        if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;  // touches come as fingers
        vec2 at = from_window(static_cast<float>(b.x), static_cast<float>(b.y));
        mouse_down_ = b.type == SDL_MOUSEBUTTONDOWN;
        touch(mouse_down_ ? input_event::kind::touch_down : input_event::kind::touch_up, 0, at);
    }

    void mouse_motion(const SDL_MouseMotionEvent& m) {
        if (m.which == SDL_TOUCH_MOUSEID || !mouse_down_) return;
        touch(input_event::kind::touch_move, 0, from_window(static_cast<float>(m.x), static_cast<float>(m.y)));
    }

    // Fingers get the smallest free number, as a phone numbers them; 0 is
    // taken while the mouse button is down.
    int finger_number(SDL_FingerID id, bool down) {
        if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
        if (!down) return -1;
        for (int n = 0;; ++n) {
            bool used = (n == 0 && mouse_down_) ||
                        std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == n; });
            if (!used) return fingers_[id] = n;
        }
    }

    void finger(const SDL_TouchFingerEvent& f) {
        int n = finger_number(f.fingerId, f.type == SDL_FINGERDOWN);
        if (n < 0) return;
        letterbox box = win_.placement(fb_);
        int ow = box.w + 2 * box.x, oh = box.h + 2 * box.y;  // the whole output
        vec2 at = output_to_framebuffer(box, {f.x * static_cast<float>(ow), f.y * static_cast<float>(oh)},
                                        fb_.width, fb_.height);
        auto k = f.type == SDL_FINGERDOWN ? input_event::kind::touch_down
                 : f.type == SDL_FINGERUP ? input_event::kind::touch_up
                                          : input_event::kind::touch_move;
        touch(k, n, at);
        if (f.type == SDL_FINGERUP) fingers_.erase(f.fingerId);
    }

    void keyboard(const SDL_KeyboardEvent& k) {
        if (k.keysym.sym == SDLK_F11) {
            if (k.type == SDL_KEYDOWN && !k.repeat) win_.toggle_fullscreen();
            return;
        }
        for (const key_binding& b : key_bindings)
            if (b.sdl == k.keysym.sym)
                send(key_event(k.type == SDL_KEYDOWN, b.k));
    }

    void pad_added(int device_index) {
        SDL_GameController* pad = SDL_GameControllerOpen(device_index);
        if (!pad) return;
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads_.count(id)) {
            SDL_GameControllerClose(pad);  // already open (a duplicate notice)
            return;
        }
        pads_[id] = pad;
        vib_.attach(pads_.begin()->second);
    }

    void pad_removed(SDL_JoystickID id) {
        auto it = pads_.find(id);
        if (it == pads_.end()) return;
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        vib_.attach(pads_.empty() ? nullptr : pads_.begin()->second);
    }

    void pad_button(const SDL_ControllerButtonEvent& b) {
        for (const pad_binding& p : pad_bindings)
            if (p.sdl == b.button)
                send(key_event(b.type == SDL_CONTROLLERBUTTONDOWN, p.k));
    }

    void pad_axis(const SDL_ControllerAxisEvent& a) {
        if (a.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = stick_value(a.value);
        else if (a.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -stick_value(a.value);  // up is +y, as in the world
        else return;
        if (stick_ == sent_stick_) return;
        sent_stick_ = stick_;
        input_event e = make_event(input_event::kind::axis);
        e.position = stick_;
        send(std::move(e));
    }

    void window_event(const SDL_WindowEvent& e) {
        if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            bool on = e.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            w_.push_event(switch_event(input_event::kind::focus, on));
            // The device's own pause: the game's global sound pause is its business.
            sound_.set_paused(!on);
            if (!on) {
                // The releases may never reach us: let go, pressing nothing.
                if (mouse_down_) touch(input_event::kind::touch_cancel, 0, {});
                mouse_down_ = false;
                for (const auto& f : fingers_) touch(input_event::kind::touch_cancel, f.second, {});
                fingers_.clear();
            }
        }
    }

    void app_paused(bool on) {
        w_.push_event(switch_event(input_event::kind::pause, on));
        sound_.set_paused(on);
    }

    world& w_;
    sdl_window& win_;
    const framebuffer& fb_;
    sound_output& sound_;
    sdl_vibration& vib_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::function<bool(const input_event&)> take_;
    std::map<SDL_FingerID, int> fingers_;
    bool mouse_down_ = false;
    vec2 stick_{}, sent_stick_{};
};

// ============================================================================
// [SECTION] frame loop
// ============================================================================

void write_report(const std::string& path, std::uint64_t frames, debug_log& log) {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    double cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                 static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    double peak_mb = static_cast<double>(ru.ru_maxrss) / 1024.0;  // kilobytes on Linux
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        log.write("window: could not write the report to " + path);
        return;
    }
    std::fprintf(f, "{\"frames\": %llu, \"cpu_seconds\": %.3f, \"peak_rss_mb\": %.1f}\n",
                 static_cast<unsigned long long>(frames), cpu, peak_mb);
    std::fclose(f);
}

// The menu's quit: the window closes after the frame that asked.
class window_exit final : public app_exit {
public:
    void quit() override { asked_ = true; }
    bool asked() const { return asked_; }

private:
    bool asked_ = false;
};

// Fills the world's empty device-service places for the window's lifetime.
class service_lease {
public:
    service_lease(world& w, vibration* vib, url_opener* urls, app_exit* quit) : w_(w) {
        if (!w.svc) return;
        if (!w.svc->vibrate) w.svc->vibrate = vib, vib_ = true;
        if (!w.svc->urls) w.svc->urls = urls, urls_ = true;
        if (!w.svc->quit) w.svc->quit = quit, quit_ = true;
    }
    ~service_lease() {
        if (!w_.svc) return;
        if (vib_) w_.svc->vibrate = nullptr;
        if (urls_) w_.svc->urls = nullptr;
        if (quit_) w_.svc->quit = nullptr;
    }

private:
    world& w_;
    bool vib_ = false, urls_ = false, quit_ = false;
};

class sdl_library {
public:
    bool init(debug_log& log) {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // we filter them out by their id
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log.write(std::string("window: SDL could not start: ") + SDL_GetError());
            return false;
        }
        started_ = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            log.write(std::string("window: no gamepads (") + SDL_GetError() + ")");
        return true;
    }
    ~sdl_library() {
        if (started_) SDL_Quit();
    }

private:
    bool started_ = false;
};

double seconds_between(Uint64 a, Uint64 b) {
    return static_cast<double>(b - a) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Sleeps out the rest of a frame; never spins. With working vsync the
// present already waited, so only a clearly early frame sleeps.
void pace(Uint64 frame_start, double period, bool vsync) {
    double left = period - seconds_between(frame_start, SDL_GetPerformanceCounter());
    double margin = vsync ? 0.002 : 0.0;
    if (left > margin + 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
}

} // namespace

int run_window(world& w, const window_options& opt) {
    sdl_library sdl;
    if (!sdl.init(w.log)) return 1;
    framebuffer fb;
    sdl_window win;
    if (!win.open(opt.fullscreen, fb, w.log)) return 1;
    w.log.write("window: renderer " + win.renderer_name() + (win.vsync() ? ", vsync" : ", timed frames"));
    sound_output sound;
    sound.open(w.log);
    sdl_vibration vib;
    sdl_url_opener urls(w.log);
    window_exit quit;
    service_lease lease(w, &vib, &urls, &quit);
    input_translator input(w, win, fb, sound, vib, opt.take_input);

    std::unique_ptr<font> text_font = load_font(w.log);
    std::function<void()> old_hook = std::move(w.render_hook);
    w.render_hook = [&] { render_scene(w, fb, *text_font, opt.classic_mode && opt.classic_mode()); };
    if (!opt.scene.empty() && !w.load_scene_now(opt.scene))
        w.log.write("window: no scene \"" + opt.scene + "\"; keeping \"" + w.scene_name() + "\"");

    SDL_StartTextInput();
    w.time.max_step = playing_max_step;  // a stalled machine still plays fair
    const double period = 1.0 / std::clamp(opt.target_fps > 0 ? opt.target_fps : 60, 1, 60);
    bool screen_kept_on = false;
    std::uint64_t frames = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    for (bool running = true; running;) {
        Uint64 frame_start = SDL_GetPerformanceCounter();
        for (SDL_Event e; SDL_PollEvent(&e);) running &= input.handle(e);
        if (!running) break;
        double dt = seconds_between(last, frame_start);
        last = frame_start;
        if (opt.before_frame) opt.before_frame();
        w.run_frame(static_cast<float>(dt));  // the world caps and splits long frames itself
        sound.feed(w.audio(), dt);
        win.present(fb);
        if (w.time.never_sleep != screen_kept_on) {
            screen_kept_on = w.time.never_sleep;
            if (screen_kept_on) SDL_DisableScreenSaver();
            else SDL_EnableScreenSaver();
        }
        ++frames;
        if (quit.asked()) break;
        pace(frame_start, period, win.vsync());
    }
    SDL_StopTextInput();
    w.render_hook = std::move(old_hook);
    if (!opt.report_path.empty()) write_report(opt.report_path, frames, w.log);
    return 0;
}

#endif  // PP_HAVE_SDL2

} // namespace eng
