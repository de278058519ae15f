#pragma once
// A sound effect in play at the stored effect step: volume = "volumetiro" / 20,
// every frame. Step 10 is thus half volume here, while the options preview
// plays the same step at full volume.
#include "platform/audio_source.hpp"
#include "platform/world.hpp"

class musicatiro final : public eng::behaviour_of<musicatiro> {
public:
    // The source on the same object, unless the scene names one (an object
    // with two sources, such as the ship's click and shot).
    eng::ref<eng::audio_source> musica;
    int volume = 0;        // code: the stored step
    float volumeflot = 0;  // code: the volume applied

    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(musica); }

private:
    bool avisado_ = false;
};
