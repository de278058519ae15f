#pragma once
// The skin pop-up of the menu: its buttons put any skin on at once, and the
// button of the skin in use bounces. Its close button lets the menu's other
// buttons work again.
#include <vector>

#include "platform/animator.hpp"
#include "platform/world.hpp"

class pop_naves final : public eng::behaviour_of<pop_naves> {
public:
    eng::ref<eng::animator> pop_up;              // the pop-up's own animator
    std::vector<eng::ref<eng::animator>> botoes;  // one per skin button, in skin order

    void update() override;
    void visit_refs(eng::ref_visitor& v) override {
        v(pop_up);
        v(botoes);
    }

    void trocarskin(int skin);  // bound to each skin button with its number
    void fechar();              // bound to the close button
};
