#pragma once
// Switches a short-lived effect off `tempo` seconds after its first frame,
// once: an object made active again later stays on. Ship explosion
// particles ("explosaoparticles(Clone)") also drift left meanwhile, so they
// trail behind as the field scrolls.
#include "platform/world.hpp"

class destroiobj final : public eng::behaviour_of<destroiobj> {
public:
    float tempo = 1;         // seconds until the object switches off
    float velocidade_x = 0;  // leftward drift of ship explosion particles, units per second

    void start() override;
    void update() override;
};
