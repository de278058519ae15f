#pragma once
// The vibration switch of the options panel: the switch of setting_toggle
// bound to "vibrar". It shows the stored value when it starts (1 on, 0 off;
// any other value leaves the switch as the scene set it) and writes the
// switch back every frame it runs.
#include "platform/ui/toggle.hpp"
#include "platform/world.hpp"

class vibrate final : public eng::behaviour_of<vibrate> {
public:
    eng::ref<eng::toggle> m_Toggle;  // code: the toggle on the same object
    int vibrar = 0;                  // code: "vibrar" before the first frame

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(m_Toggle); }
};
