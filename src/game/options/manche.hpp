#pragma once
// The on-screen stick of the "joystick" control scheme, under the left
// thumb. While a finger that went down on it drags, the knob follows the
// finger up to `raio` from the centre, and the ship's velocidadex and
// velocidadey become the tilt times `velocidade`; letting go centres the
// knob and stops the ship. The ship is moved by esquema_controle.
#include "platform/world.hpp"

class manche final : public eng::behaviour_of<manche> {
public:
    eng::object_ref botao;   // the knob, a child of the stick
    float raio = 0.65f;      // world units the knob may travel (the base is 1 in radius)
    float velocidade = 7;    // ship speed at full tilt, units per second
    float zona_morta = 0.12f;  // tilt below this (0..1) moves nothing

    void update() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
    void on_disable() override { soltar(); }
    void visit_refs(eng::ref_visitor& v) override { v(botao); }

private:
    void soltar();
    void escrever(eng::vec2 v);
    bool arrastando_ = false;
};
