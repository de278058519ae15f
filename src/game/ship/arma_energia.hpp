#pragma once
// `especial`: the beam and the sweep, the two energy weapons. A copy whose
// name contains "especial2" is a sweep: a tall wave that lives half a second
// and is only switched off (never removed) by what stops it. Anything else
// is a beam, removed by the first limit, boss or heavy enemy it meets. Both
// fly right and shake the camera while they fly; ordinary enemies never stop
// them.
//
// With a boss on screen the sweep starts with its collider far below and
// raises it quickly, so it reaches the boss after the ordinary enemies. That
// collider flies too fast for the physics step to see it cross anything, so
// the sweep also tests the wall the player sees, over all of its travel in
// the frame: a boss that wall crosses is hit once per sweep, as a contact.
#include "platform/world.hpp"

class especial final : public eng::behaviour_of<especial> {
public:
    float speed = 12;        // template: units per second along x
    float x = 0;             // working copy of the position's x
    eng::object_ref normal;  // template: the look in normal colours
    eng::object_ref retro;   // template: the look in the classic colour mode

    void start() override;
    void update() override;
    void on_contact(eng::scene_object& other) override;
    void on_destroy() override;
    void visit_refs(eng::ref_visitor& v) override { v(normal, retro); }

    bool varredura() const;  // a sweep, by its name

private:
    // A beam that has stopped waits for the end of the frame to go; it must
    // not ask for the camera's shake loop again in between.
    bool parou_ = false;
    bool acertou_boss_ = false;
    void cruzar_bosses(float de_x, float ate_x);
};
