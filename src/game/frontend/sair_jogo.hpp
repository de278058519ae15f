#pragma once
// Leaving the game from the menu, where a program may quit itself (the
// desktop; a browser tab or a phone app does not, and there neither the
// quit button nor the question exists). The back key on the bare menu (see
// menu_back_key.hpp), or the quit button, opens a pop-up that asks whether
// to quit; the back key again, its close button or "STAY" closes it, "QUIT"
// ends the program. While it is open the menu's other buttons ignore
// presses, as with every pop-up.
#include "platform/handle.hpp"
#include "platform/world.hpp"

class sair_jogo final : public eng::behaviour_of<sair_jogo> {
public:
    eng::object_ref pop_sair;  // scene: the pop-up, with its canvas group and animator

    // True where the platform lets the game quit.
    static bool pode_sair(const eng::world& w);

    void abrir();   // quit button of the menu
    void fechar();  // "STAY", the close button, the back key again
    void sair();    // "QUIT"
    bool aberto() const;

    void visit_refs(eng::ref_visitor& v) override { v(pop_sair); }

private:
    void clique();
};
