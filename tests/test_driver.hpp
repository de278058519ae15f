#pragma once
// One driver for the tests: runs a world's frames and seconds and feeds it
// input as a player or a script would (a press by name, taps, drags, typing,
// keys), with the engine's own event makers (platform/input_events.hpp).
// A fixture derives from it beside ::testing::Test and hands it its world
// and frame time:
//
//   struct menu_world : ::testing::Test, test::driver {
//       eng::world w;
//       menu_world() : driver(w, 1.0f / 60) {}
//   };
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/camera.hpp"
#include "platform/input_events.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/world.hpp"

namespace test {

class driver {
public:
    // The world is only bound here, so a fixture may pass a member that is
    // built after its bases.
    driver(eng::world& w, float frame_time) : world_(&w), dt_(frame_time) {}

    float frame_time() const { return dt_; }

    // ---- time -------------------------------------------------------------
    void frames(int n) { frames(n, dt_); }
    void frames(int n, float step) {
        for (int i = 0; i < n; ++i) world_->run_frame(step);
    }
    // The whole number of frames nearest to t seconds.
    int frames_for(float t) const { return static_cast<int>(t / dt_ + 0.5f); }
    void seconds(float t) { frames(frames_for(t)); }

    // ---- input: each runs the frames that deliver it ------------------------
    void send(eng::input_event e) { world_->push_event(std::move(e)); }
    // Presses the button on the active object of this name.
    void press(std::string name) {
        send(eng::events::press(std::move(name)));
        frames(1);
    }
    // A finger down, a frame, up at the same place, a frame.
    void tap(eng::vec2 screen, int finger = 0) {
        send(eng::events::touch_down(screen, finger));
        frames(1);
        send(eng::events::touch_up(screen, finger));
        frames(1);
    }
    // A tap on the centre of the named interface element.
    void tap(std::string_view name) {
        eng::scene_object* o = world_->find(name);
        ASSERT_NE(o, nullptr) << name;
        const eng::ui_rect* r = o->get<eng::ui_rect>();
        ASSERT_NE(r, nullptr) << name << " is not an interface element";
        tap(centre_on_screen(r->box()));
    }
    // A finger down at `from`, `steps` moves in a straight line to `to`, one
    // frame each, and up there.
    void drag(eng::vec2 from, eng::vec2 to, int steps, int finger = 0) {
        send(eng::events::touch_down(from, finger));
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            send(eng::events::touch_move(from + (to - from) * f, finger));
            frames(1);
        }
        send(eng::events::touch_up(to, finger));
        frames(1);
    }
    void type(std::string text) {
        send(eng::events::text(std::move(text)));
        frames(1);
    }
    // A key down and up within one frame.
    void key(eng::key k) {
        send(eng::events::key_down(k));
        send(eng::events::key_up(k));
        frames(1);
    }
    // A key held down, or let go, from the next frame on (no frame runs).
    void key(eng::key k, bool down) { send(eng::events::key_event(k, down)); }

    // ---- looking ------------------------------------------------------------
    // The active object of this name; a missing one fails the test.
    eng::scene_object& named(const std::string& name) {
        eng::scene_object* o = world_->find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }

    // The screen point (pixels, y down) at the centre of a canvas box.
    static eng::vec2 centre_on_screen(const eng::ui_box& b) {
        return {(b.min.x + b.max.x) * 0.5f, eng::screen_height - (b.min.y + b.max.y) * 0.5f};
    }

private:
    eng::world* world_;
    float dt_;
};

} // namespace test
