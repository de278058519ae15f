#pragma once
// A menu backdrop that sways slowly between about x 0 and 1.
#include "platform/world.hpp"

class fundomenu final : public eng::behaviour_of<fundomenu> {
public:
    float speedX = 0.1f, speedY = 0;  // world units per second; only speedX is used
    float x = 0;                      // x of the last frame
    float y = 0;                      // not used

    void start() override { x = 1; }
    void update() override;
};
