#include "game/bot/finger.hpp"

#include <algorithm>
#include <cmath>

#include "platform/camera.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

constexpr float still_radius = 0.1f;  // the drag's hold-still circle
constexpr float margin = 0.02f;       // so float rounding never lands inside it

// Places beside the ship to go down, nearest first. No offset reaches a
// unit, and the ship stays a unit inside the screen, so the finger never
// has to leave it.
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

// A touch there reaches the field, not a button or panel.
bool on_field(const eng::world& w, eng::vec2 screen) {
    return !eng::ui_hit(w, eng::screen_to_canvas(screen, static_cast<float>(eng::screen_height)));
}

} // namespace

void finger::send(eng::world& w, eng::input_event::kind k, eng::vec2 world_point) {
    eng::input_event e;
    e.type = k;
    e.finger = 0;
    e.position = to_screen(w, world_point);
    w.push_event(std::move(e));
    at_ = world_point;
}

void finger::lift(eng::world& w) {
    if (!down_) return;
    send(w, eng::input_event::kind::touch_up, at_);
    down_ = false;
}

void finger::go_down(eng::world& w, eng::vec2 ship) {
    for (eng::vec2 d : offsets) {
        eng::vec2 p = ship + d;
        eng::vec2 s = to_screen(w, p);
        if (!on_screen(s) || !on_field(w, s)) continue;
        send(w, eng::input_event::kind::touch_down, p);
        down_ = true;
        offset_ = d;
        anchor_ = p;
        return;
    }
}

void finger::steer(eng::world& w, eng::vec2 ship, eng::vec2 target, float sensibilidade) {
    if (!down_) {
        go_down(w, ship);
        return;
    }
    // Ship target = F - offset, plus F.x stretched by the setting.
    const float stretch = 1 + (std::isfinite(sensibilidade) ? sensibilidade : 0) * 0.15f;
    eng::vec2 f{(target.x + offset_.x) / (stretch > 0.1f ? stretch : 0.1f), target.y + offset_.y};
    eng::vec2 from_anchor = f - anchor_;
    const bool holds = eng::length(from_anchor) < still_radius + margin;
    if (holds && eng::length(target - ship) > still_radius + margin) {
        lift(w);
        return;
    }
    if (!on_screen(to_screen(w, f))) {
        lift(w);
        return;
    }
    send(w, eng::input_event::kind::touch_move, f);
}
