#pragma once
// The boss's health at the top of the screen: shown while a boss is on the
// field and not yet beaten, its fill the share of hit points left (full
// while the boss flies in and cannot be hurt yet).
#include "platform/ui/ui_rect.hpp"
#include "platform/world.hpp"

class barra_boss final : public eng::behaviour_of<barra_boss> {
public:
    eng::object_ref quadro;                // the whole bar; hidden without a boss
    eng::ref<eng::ui_rect> preenchimento;  // the fill, its pivot at its left end
    float largura = 200;                   // the fill's full width, canvas units

    void on_enable() override { update(); }  // never a stale bar for a frame
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(quadro, preenchimento); }

    // The share of hit points left, 0 to 1; -1 without a living boss.
    float parte_viva() const;
};
