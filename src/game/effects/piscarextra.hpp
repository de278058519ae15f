#pragma once
// Blinks an image between white (first half of each second) and yellow
// (second half).
#include "platform/ui/ui_image.hpp"
#include "platform/world.hpp"

class piscarextra final : public eng::behaviour_of<piscarextra> {
public:
    eng::ref<eng::ui_image> btimg;  // the blinking image
    float tempo = 0;                // code: seconds into the current cycle

    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(btimg); }
};
