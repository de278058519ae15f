#pragma once
// The enemy shot: flies straight left and vanishes on meeting an enemy, the
// player's special weapon or the shot limit. Hitting the ship is the ship's
// business; the shot flies on past it.
#include "platform/world.hpp"

class tiroinimigo final : public eng::behaviour_of<tiroinimigo> {
public:
    float speed = 6;  // leftward, units per second (set in the template)
    float x = 0;      // x computed in the current step

    void update() override;
    void on_contact(eng::scene_object& other) override;
};
