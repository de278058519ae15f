#pragma once
// The vibration switch of the options panel. It shows the stored "vibrar"
// when it starts (1 on, 0 off; any other value leaves the switch as the
// scene set it) and writes the switch back every frame it runs.
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

class vibrate final : public eng::behaviour_of<vibrate> {
public:
    eng::ref<eng::toggle> m_Toggle;  // code: the toggle on the same object
    eng::ref<eng::ui_text> m_Text;   // not used
    int vibrar = 0;                  // code: "vibrar" before the first frame

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(m_Toggle, m_Text); }

    // The toggle's change handler: the state is polled instead.
    void ToggleValueChanged(eng::toggle& change) { (void)change; }
};
