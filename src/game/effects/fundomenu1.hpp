#pragma once
// The menu's logo (and the end scene's picture): it sways between about
// x -1 and 0 and sinks until it reaches limitey. In the menu its animator
// shows "logob" in the classic colour mode and "logo" otherwise; in the end
// scene its picture is "ganhoub" or "ganhou" the same way.
#include "platform/world.hpp"

class fundomenu1 final : public eng::behaviour_of<fundomenu1> {
public:
    float speedX = 0.1f, speedY = 0;
    float x = 0, y = 0;           // position of the last frame
    float z = 0;                  // not used
    float limitey = 0;            // the vertical motion stops at or below this height
    eng::object_ref logo;         // not used
    float velocidadefade = 0;     // not used

    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(logo); }

private:
    void visual();
};
