#pragma once
// The high-score line of the screens after a game, with their scenery:
// every frame the decorations and the camera background follow the colour
// mode ("visual_retro"), and the line shows "HIGHSCORE: " and the stored
// high score ("00000").
#include <string>

#include "platform/audio_source.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

class score final : public eng::behaviour_of<score> {
public:
    eng::ref<eng::audio_source> somespecial;  // not used
    eng::ref<eng::ui_text> scoretxt;          // the high-score line
    int highscore = 0;                        // not used
    std::string currentScene, sceneName;      // code: before the first frame; not used further
    eng::object_ref particula_fase1, particula_fase1_2;    // normal colours
    eng::object_ref particula_fase1b, particula_fase1_2b;  // classic colour mode

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override {
        v(somespecial, scoretxt, particula_fase1, particula_fase1_2, particula_fase1b, particula_fase1_2b);
    }
};
