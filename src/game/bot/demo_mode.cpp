#include "game/bot/demo_mode.hpp"

#include "game/core/run_state.hpp"
#include "game/services/tela_nick.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "scenes/scene_blocks.hpp"

namespace {

// Over every scene, under the ads' overlay, so the label shows on the
// menu, the levels and the end screens alike.
constexpr int label_sorting_order = 29000;

} // namespace

void demo_mode::begin(eng::world& w) {
    eng::scene_object& root = blocks::screen_canvas(w, label_name, label_sorting_order);
    // Text only: it takes no touches, so the autopilot's finger and the
    // buttons below it work as without it.
    blocks::text(w, root, "demo_text", {.anchor = {0.5f, 0}, .at = {0, 30}, .size = {420, 20}},
                 {.text = "DEMO - TAP OR PRESS A KEY TO PLAY",
                  .tint = blocks::ink_score,
                  .classic = blocks::classic_look::unchanged});
    w.keep_across_scenes(root);
    label_ = root.handle();
    running_ = true;
    asked_ = false;
}

void demo_mode::play(eng::world& w) {
    if (running_ && !asked_) bot_.play(w);
}

bool demo_mode::take(const eng::input_event& e) {
    if (!running_) return false;
    using k = eng::input_event::kind;
    // The device's focus and pause are not the player asking to play.
    if (e.type == k::focus || e.type == k::pause) return false;
    if (e.type == k::touch_down || e.type == k::key_down || e.type == k::text) asked_ = true;
    return true;
}

void demo_mode::end(eng::world& w) {
    if (!running_) return;
    running_ = asked_ = false;
    leaving_ = true;
    // The autopilot's finger is taken away, pressing nothing on its way.
    eng::input_event lift;
    lift.type = eng::input_event::kind::touch_cancel;
    lift.finger = 0;
    w.push_event(lift);
    if (eng::scene_object* o = label_.get()) w.destroy(*o);
    label_ = {};
    // A pop-up the autopilot left open must not block the player's menu.
    run_of(w).pop_nick = false;
    w.time.time_scale = 1;
    w.audio_volume = 1;
    w.load_scene("menu");
}

bool demo_mode::menu_reached(const eng::world& w) {
    if (!leaving_ || w.scene_name() != "menu") return false;
    leaving_ = false;
    return true;
}
