#pragma once
// The pages of the options panel, on the panel: the first (volumes,
// vibration, the control schemes), the second (comfort, and the way to the
// controls) and the CONTROLS page. One shows at a time, with its title in
// the panel's title band; opening the panel shows the first.
#include <string>
#include <vector>

#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

class options_pages final : public eng::behaviour_of<options_pages> {
public:
    std::vector<eng::object_ref> pages;
    std::vector<std::string> titles;  // one per page
    eng::ref<eng::ui_text> title;     // the panel's title

    void on_enable() override { show(0); }
    void visit_refs(eng::ref_visitor& v) override {
        v(title);
        for (eng::object_ref& p : pages) v(p);
    }

    void show(int page);
    int shown() const { return shown_; }

private:
    int shown_ = 0;
};
