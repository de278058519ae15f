#pragma once
// What a level button looks like over what controlefases and piscarfase set:
// a padlock over a locked button, so it reads as locked at a glance, and
// the classic colour mode's palette (black on the green) for the face, the
// caption and the stars. It runs after both on the button's object.
//
// Classic looks: locked, a faint black face under a black padlock;
// unlocked, a black face with a green number that blinks by the face's
// alpha in step with piscarfase; completed, the outlined frame with a black
// number, earned stars black and the others faint.
#include "game/effects/piscarfase.hpp"
#include "game/frontend/controlefases.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/world.hpp"

class aparencia_fase final : public eng::behaviour_of<aparencia_fase> {
public:
    eng::ref<controlefases> nivel;  // the button's level state
    eng::object_ref cadeado;        // the padlock, shown while locked

    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(nivel, cadeado); }

private:
    void classico(controlefases& c);
};
