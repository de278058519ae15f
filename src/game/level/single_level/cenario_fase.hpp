#pragma once
// The scenery of a single-level scene that its spawner leaves alone: every
// frame it shows the `classicos` objects exactly in the classic colour mode
// and the `normais` ones exactly in normal colours, and, when `fundo` is
// set, gives the main camera the level's background (the classic green in
// the classic colour mode). Levels 1 and 2 switch their own particle layers
// and background; the others have this do all of it, as the campaign's
// director does for them.
#include <vector>

#include "platform/math.hpp"
#include "platform/world.hpp"

class cenario_fase final : public eng::behaviour_of<cenario_fase> {
public:
    std::vector<eng::object_ref> normais;    // shown in normal colours
    std::vector<eng::object_ref> classicos;  // shown in the classic colour mode
    bool fundo = false;                      // sets the camera background
    eng::color cor{};                        // the background in normal colours

    void update() override;
    void visit_refs(eng::ref_visitor& v) override;
};
