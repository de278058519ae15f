#pragma once
// The ship's blink at the start of a level: the picture goes off for 0.2 s
// and on for 0.2 s, a new blink every half second, five in all; then the
// behaviour disables itself for good.
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

class piscarpesonagem final : public eng::behaviour_of<piscarpesonagem> {
public:
    eng::ref<eng::sprite_renderer> personagem;  // scene: the renderer it blinks
    float tempo = 0;                            // seconds since the last blink began
    int piscou = 0;                             // blinks completed

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(personagem); }

private:
    eng::routine piscar();
};
