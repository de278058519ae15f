#pragma once
// A parallax layer: it follows a share of the camera's motion and moves its
// tile origin by one picture width whenever the camera has gone more than a
// width past it, so a row of copies never runs out.
#include "platform/world.hpp"

class paralax final : public eng::behaviour_of<paralax> {
public:
    float length = 0;          // code: width of the layer's picture, world units
    float startpos = 0;        // code: x of the current tile origin
    eng::object_ref cam;       // the camera object followed
    float parallaxEffect = 0;  // 0 fixed in the world, 1 moves with the camera

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(cam); }

private:
    bool avisado_ = false;  // a missing camera is logged once
};
