#pragma once
// Replays a logo animation: sets its trigger "logo" every 4 seconds.
#include "platform/animator.hpp"
#include "platform/world.hpp"

class logo final : public eng::behaviour_of<logo> {
public:
    float tempo = 0;                  // code: seconds since the last replay
    eng::ref<eng::animator> animator;

    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(animator); }
};
