#pragma once
// On the ship: flies it off screen while the level is won (the ship
// enables this exactly then). The first time it is enabled in a scene it
// hides the control group `botoes`; the next level shows it again.
#include "platform/world.hpp"

class passoufase final : public eng::behaviour_of<passoufase> {
public:
    float speedX = 0, speedY = 0;  // units per second, subtracted: a negative speedX flies right
    float x = 0, y = 0;            // code: the position this frame
    eng::object_ref botoes;        // the control and HUD group

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(botoes); }
};
