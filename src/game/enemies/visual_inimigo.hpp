#pragma once
// Gives an enemy (or its shot) the look of the colour mode: the art's own
// colours, or black on the classic green. Applied when the mode changes, so
// a switch during a level shows in the next frame.
#include "platform/world.hpp"

class visual_inimigo final : public eng::behaviour_of<visual_inimigo> {
public:
    // Also at once: a copy spawned in a frame is drawn before its first update.
    void on_enable() override {
        aplicado_ = -1;
        update();
    }
    void update() override;

private:
    int aplicado_ = -1;  // mode last applied: 0 normal, 1 classic, -1 none yet
};
