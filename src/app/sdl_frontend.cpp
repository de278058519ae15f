// The desktop window.
//
// [SECTION] letterbox            pure placement and scaling maths, also used by tests
// [SECTION] frame lengths        steady frame lengths for the world
// [SECTION] device services      rumble and address opening
// [SECTION] window and renderer  the window, its texture and presenting
// [SECTION] sound output         topping up SDL's queue from the mixer
// [SECTION] input                SDL events to the world's input events
// [SECTION] frame loop           run_window, pacing and the closing report
#include "app/sdl_frontend.hpp"
#include "app/command_line.hpp"
#include "app/light_video_start.hpp"
#include "app/songs_made_aside.hpp"
#include "app/start_timeline.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/debug_log.hpp"
#include "platform/input_events.hpp"
#include "platform/raster/framebuffer.hpp"
#include "platform/world.hpp"

#ifdef PP_HAVE_SDL2
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "platform/assets_loader.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/raster/partial_renderer.hpp"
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

namespace {

std::uint32_t to_output(rgba8 p, const pixel_layout& layout) {
    return std::uint32_t{p.r} << layout.r_shift | std::uint32_t{p.g} << layout.g_shift |
           std::uint32_t{p.b} << layout.b_shift | layout.alpha_mask;
}

// A framebuffer row converted and spread across the box, each pixel
// repeated as often as its column covers: the same count K for all at a
// whole-number scale, so the loop is plain copies.
template <int K>
void spread_row(const rgba8* row, int width, const pixel_layout& layout, std::uint32_t* out) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t c = to_output(row[x], layout);
        for (int k = 0; k < K; ++k) out[x * K + k] = c;
    }
}

void spread_row(const rgba8* row, std::span<const int> repeats, const pixel_layout& layout, std::uint32_t* out) {
    for (std::size_t x = 0; x < repeats.size(); ++x) {
        if (repeats[x] == 0) continue;
        out = std::fill_n(out, repeats[x], to_output(row[x], layout));
    }
}

void fill_black(std::uint32_t* p, int n, std::uint32_t black) { std::fill(p, p + std::max(n, 0), black); }

} // namespace

namespace {
// The first output pixel showing framebuffer pixel `at` along one axis.
int first_showing(int box_start, int box_len, int fb_len, int at) {
    return box_start + static_cast<int>((static_cast<long long>(at) * box_len + fb_len - 1) / fb_len);
}
} // namespace

row_span output_rows(const letterbox& box, int fb_h, int first_row, int end_row) {
    if (box.h <= 0 || fb_h <= 0) return {};
    first_row = std::clamp(first_row, 0, fb_h);
    end_row = std::clamp(end_row, first_row, fb_h);
    // Output row y shows framebuffer row floor((y - box.y) * fb_h / box.h).
    return {first_showing(box.y, box.h, fb_h, first_row), first_showing(box.y, box.h, fb_h, end_row)};
}

row_span output_columns(const letterbox& box, int fb_w, int first_column, int end_column) {
    if (box.w <= 0 || fb_w <= 0) return {};
    first_column = std::clamp(first_column, 0, fb_w);
    end_column = std::clamp(end_column, first_column, fb_w);
    return {first_showing(box.x, box.w, fb_w, first_column), first_showing(box.x, box.w, fb_w, end_column)};
}

void nearest_scaler::prepare(int fb_w, int fb_h, const letterbox& box, int out_w, int out_h) {
    if (fb_w == fb_w_ && fb_h == fb_h_ && out_w == out_w_ && out_h == out_h_ && box.x == box_.x && box.y == box_.y &&
        box.w == box_.w && box.h == box_.h)
        return;
    fb_w_ = fb_w, fb_h_ = fb_h, out_w_ = out_w, out_h_ = out_h, box_ = box;
    // Clip the box to the output, should a caller hand one that does not fit.
    x0_ = std::clamp(box.x, 0, std::max(out_w, 0)), x1_ = std::clamp(box.x + box.w, x0_, std::max(out_w, 0));
    y0_ = std::clamp(box.y, 0, std::max(out_h, 0)), y1_ = std::clamp(box.y + box.h, y0_, std::max(out_h, 0));
    // How many output pixels each framebuffer column covers across the box
    // (inside the output): the same for all of them at a whole-number scale.
    repeats_.assign(static_cast<std::size_t>(std::max(fb_w, 0)), 0);
    if (fb_w > 0 && box.w > 0)
        for (int x = x0_; x < x1_; ++x)
            ++repeats_[static_cast<std::size_t>(
                std::min(fb_w - 1, static_cast<int>(static_cast<long long>(x - box.x) * fb_w / box.w)))];
    even_ = 0;
    if (!repeats_.empty() && std::all_of(repeats_.begin(), repeats_.end(), [&](int n) { return n == repeats_[0]; }))
        even_ = repeats_[0];
    // starts_[x]: the output column where framebuffer column x begins.
    starts_.assign(repeats_.size() + 1, x0_);
    for (std::size_t x = 0; x < repeats_.size(); ++x) starts_[x + 1] = starts_[x] + repeats_[x];
    // row_starts_[y]: the output row where framebuffer row y begins, inside the output.
    row_starts_.assign(static_cast<std::size_t>(std::max(fb_h, 0)) + 1, y0_);
    if (fb_h > 0 && box.h > 0)
        for (int y = 0; y <= fb_h; ++y)
            row_starts_[static_cast<std::size_t>(y)] = std::clamp(first_showing(box.y, box.h, fb_h, y), y0_, y1_);
}

void nearest_scaler::scale(const framebuffer& fb, const pixel_layout& layout, output_image out, bool bars,
                           const pixel_box& wanted) const {
    if (!fb.valid() || !out.pixels || out.width <= 0 || out.height <= 0 || out.pitch < out.width) return;
    if (fb.width != fb_w_ || fb.height != fb_h_ || out.width != out_w_ || out.height != out_h_) return;
    const std::uint32_t black = layout.alpha_mask;
    auto row_at = [&](int y) { return out.pixels + static_cast<std::ptrdiff_t>(y) * out.pitch; };
    if (bars) {
        for (int y = 0; y < y0_; ++y) fill_black(row_at(y), out.width, black);
        for (int y = y1_; y < out.height; ++y) fill_black(row_at(y), out.width, black);
        for (int y = y0_; y < y1_; ++y) {
            fill_black(row_at(y), x0_, black);
            fill_black(row_at(y) + x1_, out.width - x1_, black);
        }
    }
    const pixel_box part = wanted.meet({0, 0, fb.width, fb.height});
    if (part.empty() || x1_ <= x0_ || box_.w <= 0) return;
    const int skip = starts_[static_cast<std::size_t>(part.x0)];  // output column of the part's left
    const int span = starts_[static_cast<std::size_t>(part.x1)] - skip;
    const std::span<const int> part_repeats(repeats_.data() + part.x0, static_cast<std::size_t>(part.x1 - part.x0));
    const int n = part.x1 - part.x0;
    for (int sy = part.y0; sy < part.y1; ++sy) {
        const int from = row_starts_[static_cast<std::size_t>(sy)], to = row_starts_[static_cast<std::size_t>(sy) + 1];
        if (from >= to) continue;
        std::uint32_t* dst = row_at(from) + skip;
        const rgba8* src = fb.pixels.data() + static_cast<std::size_t>(sy) * fb.width + part.x0;
        if (even_ == 1) spread_row<1>(src, n, layout, dst);
        else if (even_ == 2) spread_row<2>(src, n, layout, dst);
        else if (even_ == 3) spread_row<3>(src, n, layout, dst);
        else spread_row(src, part_repeats, layout, dst);
        // The same picture row again below: copies of the row just made.
        for (int y = from + 1; y < to; ++y) std::copy_n(dst, span, row_at(y) + skip);
    }
}

void scale_nearest(const framebuffer& fb, const letterbox& box, const pixel_layout& layout, output_image out,
                   bool bars, const pixel_box& part) {
    nearest_scaler scaler;
    scaler.prepare(fb.width, fb.height, box, out.width, out.height);
    scaler.scale(fb, layout, out, bars, part);
}

// ============================================================================
// [SECTION] frame lengths
// ============================================================================

double steady_frame_clock::next(double measured) {
    if (!(measured >= 0)) measured = 0;  // also NaN
    const double total = measured + carry_;
    const double tolerance = period_ * 0.1;
    if (measured <= 2 * period_ && std::fabs(total - period_) <= tolerance) {
        carry_ = total - period_;
        return period_;
    }
    carry_ = 0;
    return std::max(total, 0.0);
}

vsync_check::verdict vsync_check::presented(double seconds, bool after_present) {
    if (verdict_ != verdict::unknown) return verdict_;
    if (first_ < 0) first_ = seconds;
    if (after_present && last_ >= 0) steps_.push_back(seconds - last_);
    last_ = seconds;
    if (seconds - first_ < 1.0) return verdict_;
    // The middle step at the period, and few short ones: a stall now and
    // then (a long step) says nothing of the display.
    const std::size_t n = steps_.size();
    if (n < 20) return verdict_ = verdict::fails;  // hardly a frame presented back to back
    std::nth_element(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(n / 2), steps_.end());
    const double middle = steps_[n / 2];
    const auto short_steps = static_cast<std::size_t>(
        std::count_if(steps_.begin(), steps_.end(), [&](double s) { return s < 0.9 * period_; }));
    const bool holds = std::fabs(middle - period_) <= 0.05 * period_ && short_steps * 10 <= n;
    steps_ = {};
    return verdict_ = holds ? verdict::holds : verdict::fails;
}

std::optional<present_choice> present_choice_from_name(std::string_view name) {
    if (name == "auto") return present_choice::automatic;
    if (name == "gpu") return present_choice::gpu;
    if (name == "surface") return present_choice::surface;
    return std::nullopt;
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

bool sdl_clipboard::copy(std::string_view text) { return SDL_SetClipboardText(std::string(text).c_str()) == 0; }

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
bool sdl_clipboard::copy(std::string_view) { return false; }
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
constexpr std::size_t unused_song_bytes = 0;

// Under X without a window manager a full-screen request is never carried
// out, yet SDL sizes its output for the whole screen: only the window's
// own part of it is seen. The X window's real size, when it can be read.
bool x_window_size(SDL_Window* window, int& w, int& h) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    // The X library SDL loaded, not a second one.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return false;
    using get_geometry_fn = int (*)(Display*, ::Window, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                                    unsigned*);
    auto get = reinterpret_cast<get_geometry_fn>(dlsym(x11, "XGetGeometry"));
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned gw = 0, gh = 0, border = 0, depth = 0;
    const bool ok = get && get(info.info.x11.display, info.info.x11.window, &root, &x, &y, &gw, &gh, &border, &depth);
    dlclose(x11);
    if (!ok) return false;
    w = static_cast<int>(gw);
    h = static_cast<int>(gh);
    return true;
#else
    (void)w, (void)h;
    return false;
#endif
}

// One way of putting the framebuffer on the screen.
class presenter {
public:
    explicit presenter(SDL_Window* window) : window_(window) {}
    virtual ~presenter() = default;
    virtual void output_size(int& w, int& h) const = 0;  // in output pixels
    // The part of the output the screen shows: all of it, unless the window
    // is smaller than what SDL takes it for (x_window_size).
    void visible_size(int& w, int& h) const {
        output_size(w, h);
        if (real_w_ > 0 && real_h_ > 0) w = std::min(w, real_w_), h = std::min(h, real_h_);
    }
    // Asked again whenever the window may have changed.
    void find_real_size() {
        real_w_ = real_h_ = 0;
        x_window_size(window_, real_w_, real_h_);
    }
    // Shows the framebuffer's boxes in `changed` (where it differs from
    // what is on the screen); `whole` when the screen's picture was lost.
    virtual void present(const framebuffer& fb, std::span<const pixel_box> changed, bool whole) = 0;
    virtual void reset(const framebuffer&) {}  // the device lost its resources
    virtual bool vsync() const { return false; }
    virtual void stop_vsync() {}  // presents no longer wait for the display
    virtual std::string name() const = 0;

protected:
    SDL_Window* window_;

private:
    int real_w_ = 0, real_h_ = 0;  // the X window's own size, 0 when unknown
};

// SDL's accelerated renderer: the card scales a streaming texture.
class gpu_presenter final : public presenter {
public:
    explicit gpu_presenter(SDL_Window* window) : presenter(window) {}
    ~gpu_presenter() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
    }

    bool open(const framebuffer& fb) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) return false;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        name_ = info.name ? info.name : "?";
        rasteriser_ = gl_renderer_name();
        reset(fb);
        find_real_size();
        return texture_ != nullptr;
    }

    // The GL implementation behind the renderer, when it is GL: read while
    // its context is current, right after the renderer was made.
    static std::string gl_renderer_name() {
        using get_string_fn = const unsigned char* (*)(unsigned int);
        constexpr unsigned int gl_renderer = 0x1F01;
        auto get = reinterpret_cast<get_string_fn>(SDL_GL_GetProcAddress("glGetString"));
        if (!SDL_GL_GetCurrentContext() || !get) return {};
        const unsigned char* text = get(gl_renderer);
        return text ? reinterpret_cast<const char*>(text) : "";
    }

    // True when the "accelerated" renderer is the CPU pretending to be a GPU.
    bool emulated() const {
        if (name_ == "software") return true;
        for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
            if (rasteriser_.find(soft) != std::string::npos) return true;
        return false;
    }

    void output_size(int& w, int& h) const override { SDL_GetRendererOutputSize(renderer_, &w, &h); }

    void reset(const framebuffer& fb) override {
        if (texture_) SDL_DestroyTexture(texture_);
        // Nearest-neighbour scaling keeps the pixel art crisp.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, fb.width,
                                     fb.height);
    }

    void present(const framebuffer& fb, std::span<const pixel_box> changed, bool whole) override {
        if (!texture_) return;
        // One upload of the box round everything that changed: a card takes
        // a larger picture at once more readily than many small ones.
        const int pitch = fb.width * static_cast<int>(sizeof(rgba8));
        pixel_box up = whole || changed.empty() ? pixel_box{0, 0, fb.width, fb.height} : changed.front();
        if (!whole)
            for (const pixel_box& c : changed)
                up = {std::min(up.x0, c.x0), std::min(up.y0, c.y0), std::max(up.x1, c.x1), std::max(up.y1, c.y1)};
        up = up.meet({0, 0, fb.width, fb.height});
        if (!up.empty()) {
            SDL_Rect r{up.x0, up.y0, up.x1 - up.x0, up.y1 - up.y0};
            SDL_UpdateTexture(texture_, &r, fb.pixels.data() + static_cast<std::size_t>(up.y0) * fb.width + up.x0, pitch);
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);  // the bars
        int ow = 0, oh = 0, vw = 0, vh = 0;
        output_size(ow, oh);
        visible_size(vw, vh);
        const letterbox b = fit_letterbox(vw, vh, fb.width, fb.height);
        // GL counts rows up from the bottom of the real window: of an output
        // taller than the window, its lowest rows are the ones shown.
        const int shown_top = name_.starts_with("opengl") ? oh - vh : 0;
        SDL_Rect dst{b.x, shown_top + b.y, b.w, b.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
    }

    bool vsync() const override { return vsync_; }
    void stop_vsync() override {
        SDL_RenderSetVSync(renderer_, 0);
        vsync_ = false;
    }
    std::string name() const override {
        return "gpu (" + name_ + (rasteriser_.empty() ? "" : ", " + rasteriser_) + ")";
    }

private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::string name_, rasteriser_;
    bool vsync_ = false;
};

// The window's own surface, filled by scale_nearest: no GL, no textures.
class surface_presenter final : public presenter {
public:
    explicit surface_presenter(SDL_Window* window) : presenter(window) {}

    bool open() {
        find_real_size();
        return SDL_GetWindowSurface(window_) != nullptr;
    }

    // The surface's top left part is what the window shows.
    void output_size(int& w, int& h) const override { SDL_GetWindowSizeInPixels(window_, &w, &h); }

    void present(const framebuffer& fb, std::span<const pixel_box> changed, bool whole) override {
        SDL_Surface* s = SDL_GetWindowSurface(window_);  // made anew after a resize
        if (!s) return;
        whole = whole || s != surface_ || s->w != w_ || s->h != h_;
        surface_ = s, w_ = s->w, h_ = s->h;
        int vw = 0, vh = 0;
        visible_size(vw, vh);
        const letterbox box = fit_letterbox(std::min(vw, s->w), std::min(vh, s->h), fb.width, fb.height);
        if (s->format->BytesPerPixel != 4) {
            blit_other_depth(fb, s, box);  // an unusual display: let SDL convert
            SDL_UpdateWindowSurface(window_);
            return;
        }
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
        const pixel_layout layout{s->format->Rshift, s->format->Gshift, s->format->Bshift, s->format->Amask};
        const output_image out{static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
        rects_.clear();
        scaler_.prepare(fb.width, fb.height, box, s->w, s->h);
        if (whole) {
            scaler_.scale(fb, layout, out, true);
        } else {
            for (const pixel_box& b : changed) {
                scaler_.scale(fb, layout, out, false, b);
                const row_span rows = output_rows(box, fb.height, b.y0, b.y1);
                const row_span cols = output_columns(box, fb.width, b.x0, b.x1);
                // Only what lies on the output; a box that does not is no rectangle at all.
                const int rx0 = std::max(cols.first, 0), rx1 = std::min(cols.end, s->w);
                const int ry0 = std::max(rows.first, 0), ry1 = std::min(rows.end, s->h);
                if (rx0 < rx1 && ry0 < ry1) add_rect({rx0, ry0, rx1 - rx0, ry1 - ry0});
            }
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        // Only the changed boxes travel to the display.
        if (whole) SDL_UpdateWindowSurface(window_);
        else SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }

    std::string name() const override { return "surface"; }

private:
    // Each rectangle is a request to the display: a box near the last one
    // joins it when that sends little more. The pixels in between are on
    // the surface already, so sending them again is only a copy.
    void add_rect(const SDL_Rect& r) {
        if (!rects_.empty()) {
            SDL_Rect& last = rects_.back();
            const int x0 = std::min(last.x, r.x), y0 = std::min(last.y, r.y);
            const int x1 = std::max(last.x + last.w, r.x + r.w), y1 = std::max(last.y + last.h, r.y + r.h);
            const long long joined = static_cast<long long>(x1 - x0) * (y1 - y0);
            const long long apart = static_cast<long long>(last.w) * last.h + static_cast<long long>(r.w) * r.h;
            if (joined <= 2 * apart + join_allowance) {
                last = {x0, y0, x1 - x0, y1 - y0};
                return;
            }
        }
        rects_.push_back(r);
    }
    static constexpr long long join_allowance = 32 * 32;  // output pixels

    static void blit_other_depth(const framebuffer& fb, SDL_Surface* s, const letterbox& box) {
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<rgba8*>(fb.pixels.data()), fb.width, fb.height, 32, fb.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!picture) return;
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        SDL_Rect dst{box.x, box.y, box.w, box.h};
        SDL_BlitScaled(picture, nullptr, s, &dst);
        SDL_FreeSurface(picture);
    }

    SDL_Surface* surface_ = nullptr;
    int w_ = 0, h_ = 0;
    nearest_scaler scaler_;
    std::vector<SDL_Rect> rects_;
};

// Whether this machine has a GPU device at all. Without one, the only GL
// there is renders on the CPU, and asking for it would load it for nothing.
bool has_gpu_device() {
    if (const char* soft = SDL_getenv("LIBGL_ALWAYS_SOFTWARE"); soft && *soft && std::string_view(soft) != "0")
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen") return false;
#ifdef __linux__
    if (std::string_view(driver) == "x11" || std::string_view(driver) == "wayland" ||
        std::string_view(driver) == "KMSDRM") {
        std::error_code ec;
        return std::filesystem::is_directory("/dev/dri", ec);
    }
#endif
    return true;
}

class sdl_window {
public:
    ~sdl_window() {
        presenter_.reset();
        if (window_) SDL_DestroyWindow(window_);
    }

    bool open(bool fullscreen, present_choice choice, const framebuffer& fb, debug_log& log) {
        fullscreen_ = fullscreen;
        // SDL would otherwise back a window surface with a GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!make_window(log)) return false;
        const bool try_gpu = choice == present_choice::gpu || (choice == present_choice::automatic && has_gpu_device());
        if (try_gpu) {
            auto gpu = std::make_unique<gpu_presenter>(window_);
            if (gpu->open(fb) && (choice == present_choice::gpu || !gpu->emulated())) {
                presenter_ = std::move(gpu);
                return true;
            }
            log.write("window: " + (gpu->emulated() ? gpu->name() + " renders on the CPU"
                                                    : std::string("no GPU renderer (") + SDL_GetError() + ")") +
                      "; presenting through the window surface");
            gpu.reset();
            // A window that had a GL renderer may not give a surface: start afresh.
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            if (!make_window(log)) return false;
        }
        auto surface = std::make_unique<surface_presenter>(window_);
        if (!surface->open()) return fail(log, "could not get the window surface");
        presenter_ = std::move(surface);
        return true;
    }

    void toggle_fullscreen() {
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        invalidate();
    }

    // Output pixels per window coordinate (above 1 on high-density screens).
    vec2 output_scale() const {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        presenter_->output_size(ow, oh);
        if (ww <= 0 || wh <= 0) return {1, 1};
        return {static_cast<float>(ow) / static_cast<float>(ww), static_cast<float>(oh) / static_cast<float>(wh)};
    }

    letterbox placement(const framebuffer& fb) const {
        int ow = 0, oh = 0;
        presenter_->visible_size(ow, oh);
        return fit_letterbox(ow, oh, fb.width, fb.height);
    }

    // Presents the boxes of fb that were drawn since the last present. False
    // when none were and nothing asked for the picture again, so nothing was
    // presented.
    bool present(const framebuffer& fb, std::span<const pixel_box> drawn) {
        if (!stale_ && drawn.empty()) return false;
        presenter_->present(fb, drawn, stale_);
        stale_ = false;
        return true;
    }

    // The screen's picture was lost or moved (uncovered, resized): show the
    // next frame whole, even if it did not change.
    void invalidate() {
        stale_ = true;
        presenter_->find_real_size();
    }
    void reset(const framebuffer& fb) {
        presenter_->reset(fb);
        invalidate();
    }

    bool vsync() const { return presenter_->vsync(); }
    void stop_vsync() { presenter_->stop_vsync(); }
    std::string path_name() const { return presenter_->name(); }
    // Frames a second the display shows, or 0 when it does not say.
    int display_rate() const {
        SDL_DisplayMode mode{};
        int display = SDL_GetWindowDisplayIndex(window_);
        if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
        return mode.refresh_rate;
    }

private:
    bool make_window(debug_log& log) {
        Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        window_ = SDL_CreateWindow("Parsec Patrol", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, default_window_w,
                                   default_window_h, flags);
        if (!window_) return fail(log, "could not open a window");
        SDL_SetWindowMinimumSize(window_, 320, 180);
        return true;
    }

    bool fail(debug_log& log, const char* what) {
        log.write(std::string("window: ") + what + ": " + SDL_GetError());
        return false;
    }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<presenter> presenter_;
    bool stale_ = true;
    bool fullscreen_ = false;
};

// ============================================================================
// [SECTION] sound output
// ============================================================================

// Standard error goes nowhere while one lives (the program's own messages
// are not written meanwhile).
class quiet_stderr {
public:
    quiet_stderr() {
        std::fflush(stderr);
        const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null_fd < 0) return;
        saved_ = ::dup(STDERR_FILENO);
        if (saved_ >= 0) ::dup2(null_fd, STDERR_FILENO);
        ::close(null_fd);
    }
    ~quiet_stderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    quiet_stderr(const quiet_stderr&) = delete;
    quiet_stderr& operator=(const quiet_stderr&) = delete;

private:
    int saved_ = -1;
};

// The core has no threads, so sound is mixed on the frame loop and queued:
// each frame tops SDL's queue up to about 50 ms.
class sound_output {
public:
    ~sound_output() {
        if (device_) SDL_CloseAudioDevice(device_);
    }

    // Opened after the first frame is on the screen (finding the sound
    // server or a card takes a while); what that frame mixed is held for it.
    void open(debug_log& log) {
        opened_ = true;
        // The sound libraries SDL tries (ALSA, PulseAudio) write their own
        // complaints to the terminal when there is no card; the log says it
        // once instead.
        quiet_stderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log.write(std::string("window: no sound (") + SDL_GetError() + "); playing silently");
            return;
        }
        SDL_AudioSpec want{};
        want.freq = audio_sample_rate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        // The queue already holds 50 ms; a device period of about 21 ms wakes
        // SDL's sound thread half as often as 512 samples would.
        want.samples = 1024;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if it must
        if (!device_) {
            log.write(std::string("window: no sound device (") + SDL_GetError() + "); playing silently");
            return;
        }
        SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
        if (!held_.empty()) SDL_QueueAudio(device_, held_.data(), static_cast<Uint32>(held_.size() * sizeof(float)));
        held_ = {};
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
        else if (!opened_ && held_.size() < max_held) held_.insert(held_.end(), buffer_.begin(), buffer_.end());
    }

private:
    static constexpr int queue_target = audio_sample_rate / 20;  // 50 ms
    static constexpr std::size_t max_held = 2 * queue_target;
    SDL_AudioDeviceID device_ = 0;
    std::vector<float> buffer_, held_;
    bool opened_ = false;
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

// Portable names of the keys and pad buttons a player may bind, as the
// page names them too.
struct key_name {
    SDL_Keycode sdl;
    const char* name;
};

constexpr key_name key_names[] = {
    {SDLK_UP, "UP"},       {SDLK_DOWN, "DOWN"},     {SDLK_LEFT, "LEFT"},       {SDLK_RIGHT, "RIGHT"},
    {SDLK_SPACE, "SPACE"}, {SDLK_RETURN, "ENTER"},  {SDLK_KP_ENTER, "ENTER"},  {SDLK_ESCAPE, "ESCAPE"},
    {SDLK_AC_BACK, "ESCAPE"}, {SDLK_TAB, "TAB"},    {SDLK_BACKSPACE, "BACKSPACE"}, {SDLK_LSHIFT, "SHIFT"},
    {SDLK_RSHIFT, "SHIFT"}, {SDLK_LCTRL, "CTRL"},   {SDLK_RCTRL, "CTRL"},      {SDLK_LALT, "ALT"},
    {SDLK_RALT, "ALT"},    {SDLK_F1, "F1"},         {SDLK_F2, "F2"},           {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},       {SDLK_F5, "F5"},         {SDLK_F6, "F6"},           {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},       {SDLK_F9, "F9"},         {SDLK_F10, "F10"},         {SDLK_F12, "F12"},
};

std::string portable_key_name(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('A' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
    for (const key_name& n : key_names)
        if (n.sdl == k) return n.name;
    return {};
}

struct pad_name {
    SDL_GameControllerButton sdl;
    const char* name;
};

constexpr pad_name pad_names[] = {
    {SDL_CONTROLLER_BUTTON_A, "A"},           {SDL_CONTROLLER_BUTTON_B, "B"},
    {SDL_CONTROLLER_BUTTON_X, "X"},           {SDL_CONTROLLER_BUTTON_Y, "Y"},
    {SDL_CONTROLLER_BUTTON_BACK, "BACK"},     {SDL_CONTROLLER_BUTTON_START, "START"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, "LS"},  {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "RS"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "LB"}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "RB"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "DPAD UP"}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "DPAD DOWN"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "DPAD LEFT"}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "DPAD RIGHT"},
};

// A trigger counts as pressed past half way, and let go below a quarter.
constexpr Sint16 trigger_down = 16384, trigger_up = 8192;

constexpr float stick_dead_zone = 0.2f;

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
                     std::function<bool(const input_event&)> take, decltype(window_options::controls) controls)
        : w_(w), win_(win), fb_(fb), sound_(sound), vib_(vib), take_(std::move(take)), controls_(std::move(controls)) {}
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
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: win_.reset(fb_); break;
            default: break;
        }
        return true;
    }

private:
    vec2 from_window(float x, float y) const {
        vec2 s = win_.output_scale();
        return output_to_framebuffer(win_.placement(fb_), {x * s.x, y * s.y}, fb_.width, fb_.height);
    }

    // The player's input, unless the window's owner takes it (the demo,
    // watching a replay).
    void send(input_event e) {
        if (take_ && take_(e)) return;
        w_.push_event(std::move(e));
    }

    void touch(input_event::kind k, int finger, vec2 at) { send(events::touch(k, events::snap_pointer(at), finger)); }

    void typed(const char* utf8) { send(events::text(utf8)); }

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
        if (controls_) {
            const std::string name = portable_key_name(k.keysym.sym);
            if (!name.empty()) controls_(false, name, k.type == SDL_KEYDOWN, [this](input_event e) { send(std::move(e)); });
            return;
        }
        for (const key_binding& b : key_bindings)
            if (b.sdl == k.keysym.sym)
                send(events::key_event(b.k, k.type == SDL_KEYDOWN));
    }

    void pad_control(const char* name, bool down) {
        controls_(true, name, down, [this](input_event e) { send(std::move(e)); });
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
        if (controls_) {
            for (const pad_name& p : pad_names)
                if (p.sdl == b.button) pad_control(p.name, b.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        }
        for (const pad_binding& p : pad_bindings)
            if (p.sdl == b.button)
                send(events::key_event(p.k, b.type == SDL_CONTROLLERBUTTONDOWN));
    }

    void pad_axis(const SDL_ControllerAxisEvent& a) {
        if (controls_ && (a.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) {
            bool& held = a.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? left_trigger_ : right_trigger_;
            const bool now = held ? a.value > trigger_up : a.value > trigger_down;
            if (now != held) pad_control(a.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "LT" : "RT", now);
            held = now;
            return;
        }
        if (a.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = stick_value(a.value);
        else if (a.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -stick_value(a.value);  // up is +y, as in the world
        else return;
        if (stick_ == sent_stick_) return;
        sent_stick_ = stick_;
        send(events::axis(stick_));
    }

    void window_event(const SDL_WindowEvent& e) {
        if (e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.event == SDL_WINDOWEVENT_RESTORED || e.event == SDL_WINDOWEVENT_SHOWN)
            win_.invalidate();
        if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            bool on = e.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            send(events::focus(on));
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
        send(events::pause(on));
        sound_.set_paused(on);
    }

    world& w_;
    sdl_window& win_;
    const framebuffer& fb_;
    sound_output& sound_;
    sdl_vibration& vib_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::function<bool(const input_event&)> take_;
    decltype(window_options::controls) controls_;
    bool left_trigger_ = false, right_trigger_ = false;
    std::map<SDL_FingerID, int> fingers_;
    bool mouse_down_ = false;
    vec2 stick_{}, sent_stick_{};
};

// ============================================================================
// [SECTION] frame loop
// ============================================================================

struct window_figures {
    std::uint64_t frames = 0;     // frames the world ran
    std::uint64_t presented = 0;  // of them, shown (the rest repeated the picture on the screen)
    std::string path;             // how they were shown
    double first_present_unix = 0;
};

// False, said on standard error, when the report cannot be written whole.
bool write_report(const std::string& path, const window_figures& fig, debug_log& log) {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    double cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                 static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    double peak_mb = static_cast<double>(ru.ru_maxrss) / 1024.0;  // kilobytes on Linux
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        log.write("window: could not write the report to " + path);
        print_error("cannot write report \"" + path + "\"");
        return false;
    }
    std::string name;
    for (char c : fig.path)
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) name += c;  // a driver's text, kept valid JSON
    std::fprintf(f,
                 "{\"frames\": %llu, \"presented\": %llu, \"cpu_seconds\": %.3f, \"peak_rss_mb\": %.1f, "
                 "\"present\": \"%s\", \"renderer\": \"%s\", \"first_present_unix\": %.6f}\n",
                 static_cast<unsigned long long>(fig.frames), static_cast<unsigned long long>(fig.presented), cpu,
                 peak_mb, name.starts_with("surface") ? "surface" : "gpu", name.c_str(), fig.first_present_unix);
    // A full disk shows only when the buffered text goes out.
    const bool ok = !std::ferror(f) && std::fflush(f) == 0;
    if (std::fclose(f) == 0 && ok) return true;
    log.write("window: could not write the report to " + path);
    print_error("cannot write report \"" + path + "\"");
    return false;
}

// The menu's quit: the window closes after the frame that asked.
class window_exit final : public app_exit {
public:
    void quit() override { asked_ = true; }
    bool asked() const { return asked_; }

private:
    bool asked_ = false;
};

double unix_now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Fills the world's empty device-service places for the window's lifetime.
class service_lease {
public:
    service_lease(world& w, vibration* vib, url_opener* urls, app_exit* quit, text_clipboard* clipboard) : w_(w) {
        if (!w.svc) return;
        if (!w.svc->clipboard) w.svc->clipboard = clipboard, clipboard_ = true;
        if (!w.svc->vibrate) w.svc->vibrate = vib, vib_ = true;
        if (!w.svc->urls) w.svc->urls = urls, urls_ = true;
        if (!w.svc->quit) w.svc->quit = quit, quit_ = true;
    }
    ~service_lease() {
        if (!w_.svc) return;
        if (vib_) w_.svc->vibrate = nullptr;
        if (urls_) w_.svc->urls = nullptr;
        if (quit_) w_.svc->quit = nullptr;
        if (clipboard_) w_.svc->clipboard = nullptr;
    }

private:
    world& w_;
    bool vib_ = false, urls_ = false, quit_ = false, clipboard_ = false;
};

class sdl_library {
public:
    bool init(debug_log& log) {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // we filter them out by their id
        // A display library tried and not there (Wayland's) complains on the terminal.
        quiet_stderr quiet;
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log.write(std::string("window: SDL could not start: ") + SDL_GetError());
            return false;
        }
        started_ = true;
        return true;
    }
    // After the first frame is on the screen: looking for pads walks the
    // system's input devices. Pads already plugged in are announced as if
    // just added.
    static void start_gamepads(debug_log& log) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            log.write(std::string("window: no gamepads (") + SDL_GetError() + ")");
    }
    ~sdl_library() {
        if (started_) SDL_Quit();
    }
    // False when SDL fell back to a driver that shows nothing, which only
    // an explicit SDL_VIDEODRIVER asks for on purpose.
    static bool has_display() {
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string_view d = driver ? driver : "";
        if (d != "offscreen" && d != "dummy" && !d.empty()) return true;
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        return asked && !d.empty() && d == asked;
    }

private:
    bool started_ = false;
};

double seconds_between(Uint64 a, Uint64 b) {
    return static_cast<double>(b - a) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Holds frames to a fixed grid of deadlines, one period apart, so frames
// come at the display's rate and not at whole milliseconds: it sleeps to
// the deadline with a timer slack of 10 us. Waking a little late (about
// 0.1 ms here) only shifts the phase of the grid, never its rate, so no
// spinning before the deadline is worth its processor time. With working
// vsync the present already waited, and only a clearly early frame sleeps.
class frame_pacer {
public:
    using clock = std::chrono::steady_clock;

    explicit frame_pacer(double period)
        : period_(std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(period))) {
#ifdef __linux__
        prctl(PR_SET_TIMERSLACK, 10'000UL);  // 10 us instead of 50: wake when asked
#endif
    }

    // `waited_for_display`: this frame was presented with vsync. A frame
    // that was not (nothing changed) keeps to the grid from the last one
    // that was, instead of running early.
    void wait(bool waited_for_display) {
        const clock::time_point now = clock::now();
        if (waited_for_display) {
            if (last_ != clock::time_point{} && now - last_ < period_ - std::chrono::milliseconds(3))
                sleep_until(last_ + period_ - std::chrono::milliseconds(2));
            last_ = deadline_ = clock::now();
            return;
        }
        deadline_ = deadline_ == clock::time_point{} ? now + period_ : deadline_ + period_;
        // A frame a little late is made up by the next one (a busy machine's
        // jitter costs no frames); one far behind starts a new grid instead
        // of rushing to catch up.
        if (now > deadline_) {
            if (now - deadline_ > period_ / 2) deadline_ = now;
            return;
        }
        sleep_until(deadline_);
    }

private:
    static void sleep_until(clock::time_point t) {
        // Again when a signal ended the sleep early.
        for (auto now = clock::now(); now < t; now = clock::now()) std::this_thread::sleep_for(t - now);
    }

    clock::duration period_;
    clock::time_point deadline_{}, last_{};
};

} // namespace

int run_window(world& w, const window_options& opt) {
    // The scene is built before SDL starts, so that the songs it asked for
    // are made aside while the display starts (songs_made_aside.hpp).
    sdl_library sdl;
    framebuffer fb;
    sdl_window win;
    sound_output sound;
    sdl_vibration vib;
    sdl_url_opener urls(w.log);
    window_exit quit;
    sdl_clipboard clipboard;
    service_lease lease(w, &vib, &urls, &quit, &clipboard);
    input_translator input(w, win, fb, sound, vib, opt.take_input, opt.controls);

    std::unique_ptr<font> text_font = load_font(w.log);
    std::function<void()> old_hook = std::move(w.render_hook);
    draw_list frame;
    partial_renderer painter;
    w.render_hook = [&] {
        frame.reset(fb.width, fb.height);
        if (opt.record) opt.record(frame, *text_font);
        else record_scene(w, *text_font, opt.classic_mode && opt.classic_mode(), frame);
        painter.draw(frame, fb);
    };
    if (!opt.scene.empty() && !w.load_scene_now(opt.scene))
        w.log.write("window: no scene \"" + opt.scene + "\"; keeping \"" + w.scene_name() + "\"");

    // A song no scene object holds is freed at the next scene change and made
    // again when it is needed: the window keeps to the memory of one scene.
    w.res.set_unused_clip_budget(unused_song_bytes);

    start_timeline own_timeline;
    start_timeline& timeline = opt.timeline ? *opt.timeline : own_timeline;
    timeline.mark("font and scene");
    songs_made_aside songs(w.res);
    light_video_start light_start;
    if (!sdl.init(w.log)) return 1;
    timeline.mark("video");
    if (!sdl.has_display()) {
        const std::string why = "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                                "use --headless to run without one";
        w.log.write("window: " + why);
        return 2;
    }
    if (!win.open(opt.fullscreen, opt.present, fb, w.log)) return 1;
    light_start.restore();
    timeline.mark("window");
    int fps = std::clamp(opt.target_fps > 0 ? opt.target_fps : 60, 1, 60);
    if (int rate = win.display_rate(); rate >= 30 && rate < fps) fps = rate;
    const double period = 1.0 / fps;
    w.log.write("window: presenting through " + win.path_name() +
                (win.vsync() ? ", vsync" : ", timed frames at " + std::to_string(fps) + " a second"));
    SDL_StartTextInput();
    bool screen_kept_on = false;
    window_figures fig;
    fig.path = win.path_name();
    frame_pacer pacer(period);
    steady_frame_clock steady(period);
    vsync_check vsync_test(period);
    const Uint64 loop_start = SDL_GetPerformanceCounter();
    bool last_shown = false;
    songs.stand_in(w.res);  // the samples come when the thread is done
    bool songs_handed = false;
    timeline.mark("songs' lengths");
    Uint64 last = SDL_GetPerformanceCounter();
    bool first = true;
    // What the first frame changes in the settings reaches the disk once
    // that frame is on the screen.
    settings_storage* const kept_storage = std::exchange(w.storage, nullptr);
    for (bool running = true; running;) {
        Uint64 frame_start = SDL_GetPerformanceCounter();
        for (SDL_Event e; SDL_PollEvent(&e);) running &= input.handle(e);
        if (opt.keep_running) running &= opt.keep_running();
        if (!running) break;
        double measured = seconds_between(last, frame_start);
        last = frame_start;
        // The first frame has no length yet: it is one period.
        double dt = first ? period : steady.next(measured);
        if (opt.before_frame) opt.before_frame();
        if (opt.run_frame) opt.run_frame(dt);
        else w.run_frame(static_cast<float>(dt));  // the world runs the ticks it asks for
        sound.feed((opt.shown_world ? opt.shown_world() : w).audio(), dt);
        if (first) timeline.mark("first frame");
        const bool shown = win.present(fb, painter.damage());
        if (shown) {
            ++fig.presented;
            if (first) fig.first_present_unix = unix_now();
        }
        if (shown && win.vsync() &&
            vsync_test.presented(seconds_between(loop_start, SDL_GetPerformanceCounter()), last_shown) ==
                vsync_check::verdict::fails) {
            win.stop_vsync();
            w.log.write("window: the display's vsync does not hold " + std::to_string(fps) +
                        " frames a second; timing frames instead");
        }
        painter.clear_damage();
        if (!songs_handed) songs_handed = songs.hand_over_when_done(w.res, w.log);
        if (first) {
            timeline.mark_shown("present");
            if (!w.storage) w.storage = kept_storage;
            if (w.storage) w.store.flush(*w.storage, w.log);
            sound.open(w.log);
            sdl_library::start_gamepads(w.log);
            timeline.mark("then settings, sound and gamepads");
            w.log.write(timeline.line());
        }
        first = false;
        if (w.time.never_sleep != screen_kept_on) {
            screen_kept_on = w.time.never_sleep;
            if (screen_kept_on) SDL_DisableScreenSaver();
            else SDL_EnableScreenSaver();
        }
        ++fig.frames;
        if (quit.asked()) break;
        pacer.wait(shown && win.vsync());
        last_shown = shown;
    }
    SDL_StopTextInput();
    w.render_hook = std::move(old_hook);
    if (!opt.report_path.empty() && !write_report(opt.report_path, fig, w.log)) return 2;
    return 0;
}

#endif  // PP_HAVE_SDL2

} // namespace eng
