#pragma once
// An on-screen arrow pad, told apart by its object's name ("frente", "tras",
// "cima", "baixo"). While a pointer drags on it, it writes a speed of 5 into
// the ship's velocidadex or velocidadey; releasing writes 0. The ship does
// not read them: the pads are a stored control scheme that moves nothing.
#include "platform/world.hpp"

class setas final : public eng::behaviour_of<setas> {
public:
    void start() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;

private:
    void escrever(bool arrastando);
};
