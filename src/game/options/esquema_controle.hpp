#pragma once
// The stored control scheme in a level ("controle", chosen in the options).
// With 2 the on-screen stick shows, with 3 the four arrow pads; either sets
// the ship's velocidadex and velocidadey, and this moves the ship by them
// (units per second) inside the ship's own limits, while the finger drag is
// held off, so a thumb on the pads does not also drag the ship. With 0 or 1
// the stick and pads are hidden and the drag alone moves the ship. Keys and
// a gamepad move it in every scheme (the ship's own step).
#include "game/ship/personagem.hpp"
#include "platform/world.hpp"

class esquema_controle final : public eng::behaviour_of<esquema_controle> {
public:
    eng::ref<personagem> nave;
    eng::object_ref joystick;  // the stick (manche)
    eng::object_ref setas;     // parent of the four pads
    int controle = 0;          // code: "controle" when the level starts

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(nave, joystick, setas); }

    bool com_comandos() const { return controle == 2 || controle == 3; }
    // The scheme a stored "controle" plays as: 2 and 3 as they are, any
    // other value (0 on a fresh profile) as the drag, 1.
    static int em_vigor(int controle) { return controle == 2 || controle == 3 ? controle : 1; }

private:
    void mover(personagem& p);
};
