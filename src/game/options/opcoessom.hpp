#pragma once
// The two volume rows of the options panel: captions "0" to "10" and
// plus/minus buttons for the shot sound ("volumetiro") and the music
// ("volumefundo"). A change plays the shot sample at its new volume, or
// sets the music's. Before its first frame it writes the first-run volumes
// (10 and 4), so it sits on an object that starts with the menu, not on
// the panel, and a new player's first game is never silent.
#include "platform/audio_source.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

class opcoessom final : public eng::behaviour_of<opcoessom> {
public:
    eng::ref<eng::audio_source> somtiro;  // sample of the shot sound
    int tiroint = 0;                      // code: "volumetiro", every frame
    eng::ref<eng::ui_text> txttiro;
    eng::ref<eng::audio_source> somfundo;  // the music
    int fundoint = 0;                      // code: "volumefundo", every frame
    eng::ref<eng::ui_text> txtfundo;
    int primeiravez = 0;                   // code: "primeiravez" before the first frame

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(somtiro, txttiro, somfundo, txtfundo); }

    // Bound to the rows' buttons; a press past 0 or 10 does nothing.
    void aumentartiro();
    void diminuirtiro();
    void aumentarfundo();
    void diminuirfundo();

private:
    void mudar_tiro(int passo);
    void mudar_fundo(int passo);
};
