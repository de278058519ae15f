#pragma once
// The extra-life button of the game-over screen. It is not interactable
// once the player has gone back to the menu ("pegouvida" 1); pressing it
// does nothing: the extra life itself is offered in the level.
#include "platform/ui/button.hpp"
#include "platform/world.hpp"

class extralife final : public eng::behaviour_of<extralife> {
public:
    eng::ref<eng::button> extra;  // the extra-life button
    int pegouvida = 0;            // code: "pegouvida", before the first frame
    int fase = 0;                 // code: "fasetemp", before the first frame; not used further

    void start() override;
    void ShowRewardedAd() {}      // bound to the button; no effect
    void visit_refs(eng::ref_visitor& v) override { v(extra); }
};
