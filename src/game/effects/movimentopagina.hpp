#pragma once
// Slides its object sideways at a steady speed.
#include "platform/world.hpp"

class movimentopagina final : public eng::behaviour_of<movimentopagina> {
public:
    float speedX = 0, speedY = 0;  // only speedX is used
    float x = 0;                   // x of the last frame
    float y = 0;                   // not used

    void update() override;
};
