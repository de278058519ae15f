#pragma once
// The menu's back key (Escape on the desktop): it closes the topmost open
// panel or pop-up as its own close button would, and only on the bare menu
// asks whether to quit, where the program can quit itself. While the menu
// is leaving for a level (its canvas takes no touches) it does nothing.
// An ad on screen takes the back key before the menu sees it.
#include <vector>

#include "game/frontend/sair_jogo.hpp"
#include "platform/handle.hpp"
#include "platform/world.hpp"

class menu_back_key final : public eng::behaviour_of<menu_back_key> {
public:
    struct panel {
        eng::object_ref root;   // open while active and taking touches
        eng::object_ref close;  // its close button
    };
    std::vector<panel> panels;  // scene: in drawing order, the topmost last
    eng::object_ref canvas;     // scene: the menu's canvas
    eng::ref<sair_jogo> quit;   // scene

    void update() override;
    void visit_refs(eng::ref_visitor& v) override {
        for (panel& p : panels) v(p.root, p.close);
        v(canvas, quit);
    }

    // The topmost open panel, or null on the bare menu.
    eng::scene_object* topmost_open() const;

private:
    const panel* topmost() const;
};
