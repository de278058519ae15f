#pragma once
// Pops an image in each time its object becomes active: it shrinks from
// double size to its own and fades in. The alpha is not clamped here.
#include "platform/ui/ui_image.hpp"
#include "platform/world.hpp"

class estrela final : public eng::behaviour_of<estrela> {
public:
    eng::ref<eng::ui_image> estrelaimg;
    float velocidadefade = 2;   // alpha gained per second
    float velocidadescala = 3;  // scale lost per second
    float z = 0;                // code: current alpha
    float scale = 0;            // code: current scale

    void on_enable() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(estrelaimg); }
};
