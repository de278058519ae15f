#pragma once
// The player's shot: flies right at `speed`; on touching an enemy, a boss,
// the ship or a special weapon it leaves its hit spark and goes back to the
// pool by making itself inactive; a shot limit sends it back silently.
#include "platform/world.hpp"

class tiro final : public eng::behaviour_of<tiro> {
public:
    float speed = 20;     // template: units per second along x
    float x = 0;          // working copy of the position's x
    eng::object_ref hit;  // template: spark spawned where the shot strikes
    // Our own: copies that belong to no pool (the manual shot) are removed
    // instead of parked, so they do not pile up inactive.
    bool remover = false;

    void on_enable() override;
    void update() override;
    void on_contact(eng::scene_object& other) override;
    void visit_refs(eng::ref_visitor& v) override { v(hit); }

private:
    void parar();
};
