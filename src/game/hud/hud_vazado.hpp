#pragma once
// The level's HUD controls turn see-through while an enemy, an enemy shot,
// a boss or a pickup is under them, so nothing passes under the HUD unseen;
// they come back whole once it has gone. Presses work either way.
#include <vector>

#include "platform/world.hpp"

class hud_vazado final : public eng::behaviour_of<hud_vazado> {
public:
    std::vector<eng::object_ref> paineis;  // the controls, each with a canvas group

    static constexpr float alfa_vazado = 0.35f;  // alpha over something
    static constexpr float rapidez = 6;          // alpha per second towards its target

    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(paineis); }
};
