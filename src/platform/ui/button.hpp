#pragma once
// A button: press handlers run when a touch that went down on it is released
// over it (or when pressed by name from a script), if it is interactable.
#include <vector>

#include "platform/component.hpp"
#include "platform/ui/ui_action.hpp"

namespace eng {

struct button final : component_of<button> {
    std::vector<ui_action> on_click;
    // Run instead when pressed while not interactable, to show the player why.
    std::vector<ui_action> on_refused;
    bool interactable = true;
    bool pressed = false;  // a finger is down on it (drawn darker)

    // Runs the handlers; false when the button is not interactable.
    bool click();
    void visit_refs(ref_visitor& v) override {
        for (ui_action& a : on_click) v(a.target);
        for (ui_action& a : on_refused) v(a.target);
    }
};

inline bool button::click() {
    // Handlers may change the list (or destroy the button): copy first.
    std::vector<ui_action> handlers = interactable ? on_click : on_refused;
    for (const ui_action& a : handlers) a();
    return interactable;
}

} // namespace eng
