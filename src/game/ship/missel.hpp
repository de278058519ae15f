#pragma once
// The homing missile. It flies right at a steady speed and climbs or dives
// toward its target, holding its height inside a 0.2-unit band around the
// target's. Every frame it adds the enemies (and the first boss) it does not
// know yet, forgets those that are gone, inactive or behind it, and takes
// one only when it is nearer than the distance at which the current target
// was taken. Limits, bosses and heavy enemies stop it; ordinary enemies
// take its damage and let it fly on.
#include <vector>

#include "platform/world.hpp"

class missel final : public eng::behaviour_of<missel> {
public:
    std::vector<eng::object_ref> inimigos;  // candidate targets
    eng::object_ref mais_proximo;           // the current target, or none
    float distancia_temp = 1000;            // distance when the target was taken
    float velocidade_x = 9;                 // template: forward speed
    float velocidade_y = 4;                 // template: climb and dive speed

    void on_enable() override;
    void update() override;
    void on_contact(eng::scene_object& other) override;
    void visit_refs(eng::ref_visitor& v) override {
        v(mais_proximo);
        v(inimigos);
    }

private:
    void acrescentar();
    void podar();
    void escolher();
};
