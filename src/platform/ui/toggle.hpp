#pragma once
// An on/off switch; a press flips it and tells the handlers.
#include <functional>
#include <vector>

#include "platform/component.hpp"
#include "platform/ui/ui_action.hpp"

namespace eng {

struct toggle final : component_of<toggle> {
    bool is_on = false;
    bool interactable = true;
    std::vector<ui_action> on_changed;  // read is_on from the toggle

    void set(bool on) {
        if (on == is_on) return;
        is_on = on;
        std::vector<ui_action> handlers = on_changed;
        for (const ui_action& a : handlers) a();
    }
    void flip() { if (interactable) set(!is_on); }
    void visit_refs(ref_visitor& v) override {
        for (ui_action& a : on_changed) v(a.target);
    }
};

} // namespace eng
