#pragma once
// The menu's button to watch the player's best run again. It is there only
// while the front-end keeps a best run (see eng::run_viewer): the window and
// the page do, the headless runner with a data directory too. A press plays
// the run with the level's own HUD on a world that stores nothing; the back
// key there comes back to this menu. Ignored while a pop-up is open or a
// game is starting, as the menu's other buttons.
#include "platform/handle.hpp"
#include "platform/world.hpp"

class assistir_recorde final : public eng::behaviour_of<assistir_recorde> {
public:
    eng::object_ref bt_assistir;  // scene: the button

    // True where a best run is kept to watch.
    static bool tem_recorde(eng::world& w);

    void start() override;
    void assistir();  // the button

    void visit_refs(eng::ref_visitor& v) override { v(bt_assistir); }
};
