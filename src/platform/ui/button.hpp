#pragma once
// A button: press handlers run when a touch that went down on it is released
// over it (or when pressed by name from a script), if it is interactable.
#include <vector>

#include "platform/component.hpp"
#include "platform/ui/ui_action.hpp"

namespace eng {

struct button final : component_of<button> {
    std::vector<ui_action> on_click;
    bool interactable = true;
    bool pressed = false;  // a finger is down on it (drawn darker)

    // Runs the handlers; false when the button is not interactable.
    bool click();
    void visit_refs(ref_visitor& v) override {
        for (ui_action& a : on_click) v(a.target);
    }
};

inline bool button::click() {
    if (!interactable) return false;
    // Handlers may change the list (or destroy the button): copy first.
    std::vector<ui_action> handlers = on_click;
    for (const ui_action& a : handlers) a();
    return true;
}

} // namespace eng
