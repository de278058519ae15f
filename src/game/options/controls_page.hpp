#pragma once
// The CONTROLS page of the options: three actions at a time, each with its
// key and pad button. A press on one waits for the next key (or pad
// button), which the game host hands here instead of playing it; a control
// another action had is swapped with it, and the page says so. A second
// press on the waiting button, turning the page or leaving it gives up.
// "reset to defaults" puts every action back. Every text is the builder's.
#include <array>
#include <string>

#include "game/options/controls.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

class controls_page final : public eng::behaviour_of<controls_page> {
public:
    static constexpr int rows = 3;

    std::array<eng::object_ref, rows> lines;  // a row each: caption, key button, pad button
    std::array<eng::ref<eng::ui_text>, rows> captions, keys, pads;
    eng::ref<eng::ui_text> message;
    // Texts, set by the page's builder.
    std::array<std::string, action_count> names;  // each action's caption
    std::string waiting_mark, press_key, press_pad, swapped, defaults_back;
    eng::color ink, ink_warning;

    void on_enable() override;
    void on_disable() override { give_up(); }
    void update() override;
    void visit_refs(eng::ref_visitor& v) override;

    void choose(int row, device d);  // a key (or pad) button's press
    void turn(int step);             // the next or previous three
    void reset();

    int first() const { return first_; }

private:
    void give_up();
    void show();
    action action_at(int row) const { return static_cast<action>(first_ + row); }
    int first_ = 0;
    int waiting_ = -1;
    device device_ = device::keyboard;
    action swapped_ = action::count;
};
