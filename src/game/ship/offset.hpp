#pragma once
// Scrolls the texture of a renderer with the game clock: every frame the
// offset is (clock * scrollSpeed2, -(clock * scrollSpeed)).
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

class offset final : public eng::behaviour_of<offset> {
public:
    float scrollSpeed2 = 0.005f;
    eng::ref<eng::sprite_renderer> image;  // scene

    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(image); }

private:
    float scrollSpeed = 0;  // never assigned
};
