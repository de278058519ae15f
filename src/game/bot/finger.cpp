/*
 * Turns a wanted ship position into the touches of a single finger, at most one event per steer()
 * call. With the finger up, a call only looks for a place to go down, and the target counts from
 * the next call on. With it down, the call either moves it or lifts it, and a lift leads the
 * following call to go down again with a fresh offset and anchor.
 */
#include "game/bot/finger.hpp"

#include <cmath>

#include "platform/camera.hpp"
#include "platform/input_events.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

constexpr float still_radius = 0.1f;  // the drag's hold-still circle
constexpr float margin = 0.02f;       // so float rounding never lands inside it
constexpr float stall_distance = 0.25f;
constexpr int stall_looks = 3;

// Places beside the ship to go down, nearest first.
constexpr eng::vec2 offsets[] = {{0, -0.6f}, {0, 0.6f}, {-0.6f, 0}, {0.6f, 0}, {-0.6f, -0.6f},
                                 {0.6f, -0.6f}, {-0.6f, 0.6f}, {0.6f, 0.6f}, {0, -0.9f}, {0, 0.9f},
                                 {-0.9f, 0}, {0.9f, 0}, {0, 0}};

eng::vec2 to_screen(const eng::world& w, eng::vec2 p) {
    if (const eng::camera* cam = w.main_camera()) return cam->world_to_screen({p.x, p.y, 0});
    return {eng::screen_width * 0.5f + p.x * 36, eng::screen_height * 0.5f - p.y * 36};
}

bool on_screen(eng::vec2 s) {
    return s.x >= 1 && s.y >= 1 && s.x <= eng::screen_width - 1 && s.y <= eng::screen_height - 1;
}

// A touch there reaches the field, not a button or a panel.
bool on_field(const eng::world& w, eng::vec2 screen) {
    return !eng::ui_hit(w, eng::screen_to_canvas(screen, static_cast<float>(eng::screen_height)));
}

} // namespace

void finger::send(const eng::world& w, std::vector<eng::input_event>& out, eng::input_event::kind k,
                  eng::vec2 at) {
    out.push_back(eng::events::touch(k, to_screen(w, at)));
    // Kept in world units, so lift() can release where the finger last was.
    at_ = at;
}

void finger::lift(const eng::world& w, std::vector<eng::input_event>& out) {
    if (!down_) return;
    send(w, out, eng::input_event::kind::touch_up, at_);
    down_ = false;
}

void finger::go_down(const eng::world& w, std::vector<eng::input_event>& out, eng::vec2 ship) {
    // The first place on screen and clear of the UI wins; if none is, the finger stays up and the
    // next steer() tries again.
    for (eng::vec2 d : offsets) {
        const eng::vec2 p = ship + d;
        const eng::vec2 s = to_screen(w, p);
        if (!on_screen(s) || !on_field(w, s)) continue;
        send(w, out, eng::input_event::kind::touch_down, p);
        down_ = true;
        offset_ = d;
        anchor_ = p;
        last_ship_ = ship;
        stalled_ = 0;
        return;
    }
}

void finger::steer(const eng::world& w, std::vector<eng::input_event>& out, eng::vec2 ship, eng::vec2 target,
                   float sensibilidade) {
    if (!down_) {
        go_down(w, out, ship);
        return;
    }
    const bool still = eng::length(ship - last_ship_) < 0.01f;
    last_ship_ = ship;
    // One look with movement, or a target within stall_distance, starts the count over.
    stalled_ = still && eng::length(target - ship) > stall_distance ? stalled_ + 1 : 0;
    // Ship target = finger - offset, the finger's x stretched by the setting.
    const float stretch = 1 + (std::isfinite(sensibilidade) ? sensibilidade : 0) * 0.15f;
    // With a setting of 1 the stretch is 1.15, so target x 2 and offset -0.6 give 1.4 / 1.15,
    // about 1.22. The floor of 0.1 prevents division by zero or a flipped sign.
    const eng::vec2 f{(target.x + offset_.x) / (stretch > 0.1f ? stretch : 0.1f), target.y + offset_.y};
    const bool holds = eng::length(f - anchor_) < still_radius + margin &&
                       eng::length(target - ship) > still_radius + margin;
    if (stalled_ >= stall_looks || holds || !on_screen(to_screen(w, f))) {
        lift(w, out);
        return;
    }
    send(w, out, eng::input_event::kind::touch_move, f);
}
