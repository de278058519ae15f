#pragma once
// Slides a panel into place: it moves by its speeds every frame and stops
// rising once it is at y -1.2 or above, keeping any sideways motion. The
// speeds and -1.2 are world units; a panel on a canvas sets `unidade` to
// the canvas units of one world unit.
#include "platform/world.hpp"

class continuar final : public eng::behaviour_of<continuar> {
public:
    float speedX = 0, speedY = 0;  // world units per second
    float x = 0, y = 0;            // code: the position this frame, world units
    float unidade = 1;             // our own: the object's units per world unit

    void update() override;
};
