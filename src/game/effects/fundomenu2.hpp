#pragma once
// A menu backdrop that drifts by its speed and rises until y -3.8.
#include "platform/world.hpp"

class fundomenu2 final : public eng::behaviour_of<fundomenu2> {
public:
    float speedX = 0, speedY = 0;
    float x = 0, y = 0;  // position of the last frame

    void update() override;
};
