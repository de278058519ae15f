#pragma once
// The special-charge pickup an enemy drops. It drifts left and is removed
// once far off the left edge; the first contact it gets (the layers let only
// the ship touch it) adds a charge, draws the next special kind at random,
// plays the pickup sound on "botoes" and leaves a spark.
#include "platform/world.hpp"

class item final : public eng::behaviour_of<item> {
public:
    float velocidade = 2.5f;  // template: leftward speed, units per second

    void on_enable() override;
    void update() override;
    void on_contact(eng::scene_object& other) override;

private:
    bool pego_ = false;  // collected: later contacts of the same step do nothing
};
