#pragma once
// One button of a control scheme, known by its object's name: "touch" (1),
// "joystick" (2) or "setas" (3, the arrow pads). Its outline shows while
// its scheme is the one a level plays with (a "controle" of 0, or any value
// that is no scheme, plays as the drag, "touch"), from the first frame the
// button shows and without writing the key; a press stores the scheme and
// closes the panel `controle`, when there is one.
#include <string_view>

#include "platform/world.hpp"

class bt_controles final : public eng::behaviour_of<bt_controles> {
public:
    eng::object_ref controle;  // a panel closed after a choice; may be absent

    void start() override;
    void on_enable() override { marcar(); }
    void update() override { marcar(); }
    void visit_refs(eng::ref_visitor& v) override { v(controle); }

    void clique();

    // The scheme a button's name stands for; 0 for any other name.
    static int valor_de(std::string_view nome);

private:
    void marcar();  // the outline on the scheme in force
};
