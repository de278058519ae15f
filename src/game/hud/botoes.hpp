#pragma once
// The level's control and HUD group, on the scene object "botoes". This is
// the weapons' part of it: the special-charge stock and kind, the special
// button `especiall` (missile, sweep or beam by the last pickup) and the
// manual shot `atirou`. On the desktop the space bar and a gamepad's special
// button press the special button.
#include "platform/audio_source.hpp"
#include "platform/world.hpp"

class botoes : public eng::behaviour_of<botoes> {
public:
    static int especialint;  // special charges left; not capped
    static int especial_i;   // the special fired next: 1 missile, 2 sweep, 3 beam
    static void reset_statics();

    eng::object_ref tiro;      // template of the manual shot
    eng::object_ref especial;  // template of the beam
    eng::object_ref player;    // the ship's scene object
    eng::ref<eng::audio_source> somtiro;      // manual-shot sound
    eng::ref<eng::audio_source> somespecial;  // special sound
    eng::object_ref bt_especial;  // our own: the special button, for the keys

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(tiro, especial, player, somtiro, somespecial, bt_especial); }

    void especiall(eng::scene_object& bt);  // bound to the special button
    void atirou();                          // bound to a manual fire button

private:
    void teclas();
};
