#pragma once
// Removes a short-lived effect (a hit spark, an explosion, a sound object)
// `tempo` seconds after it appears. A pooled effect is made inactive
// instead, and counts again each time it is handed out. With `desbotar` the
// effect's pictures fade out and grow a little on the way.
#include "platform/world.hpp"

class autodestroi final : public eng::behaviour_of<autodestroi> {
public:
    float tempo = 0.3f;       // seconds the effect lives
    bool desativar = false;   // pooled: deactivate instead of removing
    bool desbotar = false;    // fade and grow the pictures meanwhile
    float crescer = 0.6f;     // with desbotar: scale gained by the end

    void on_enable() override;
    void update() override;

private:
    float idade_ = 0;
    bool medir_ = true;
    eng::vec3 escala_{1, 1, 1};
};
