#pragma once
// A one-line text field. A press focuses it; typed text is appended up to
// char_limit characters (UTF-8 aware); backspace removes one character.
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/ui/ui_action.hpp"

namespace eng {

struct input_field final : component_of<input_field> {
    std::string text;
    std::string placeholder;
    int char_limit = 16;  // characters, not bytes; 0 means no limit
    bool focused = false;
    bool interactable = true;
    std::vector<ui_action> on_changed;

    void type(std::string_view utf8);
    void backspace();
    int length() const;  // characters
    void visit_refs(ref_visitor& v) override {
        for (ui_action& a : on_changed) v(a.target);
    }
};

} // namespace eng
