#pragma once
// Blinks the unlocked level button between dark orange (first half of each
// cycle) and orange (second half). The level button enables it.
#include "platform/ui/ui_image.hpp"
#include "platform/world.hpp"

class piscarfase final : public eng::behaviour_of<piscarfase> {
public:
    eng::ref<eng::ui_image> btimg;  // the blinking image
    float tempo = 0;                // code: seconds into the current cycle

    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(btimg); }
};
