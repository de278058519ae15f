#pragma once
// The music of a scene at the stored music step: volume = "volumefundo" / 10,
// so the options' music row means what it shows in the menu and in play.
// It is set when the music starts, whenever the step changes, and every
// frame the source is not silenced: the pause panel's mute (volume 0) is
// left alone, and the volume a resume restores is brought back to the step.
#include "platform/audio_source.hpp"
#include "platform/world.hpp"

class musicafundo final : public eng::behaviour_of<musicafundo> {
public:
    eng::ref<eng::audio_source> musica;  // code: the source on the same object
    int volume = 0;                      // code: the step applied
    float volumeflot = 0;                // code: the volume applied

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(musica); }

private:
    void aplicar(bool sempre);
    bool avisado_ = false;
};
