#pragma once
// Blinks a text five times, one blink every half second, then deactivates
// its object. The count is never reset, so a reactivated object goes out
// again at once.
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

class piscatexto final : public eng::behaviour_of<piscatexto> {
public:
    eng::ref<eng::ui_text> texto;  // the blinking text
    float tempo = 0;               // seconds since the last blink started
    int piscou = 0;                // code: blinks completed

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(texto); }

private:
    eng::routine piscar();
};
