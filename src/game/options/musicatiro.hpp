#pragma once
// A sound effect in play at the stored effect step, every frame, by the
// same law as the options' preview (volume_efeitos: step 10 is half volume).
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
