#pragma once
// The first-play hint: how to move, the special button and what pickups do,
// over the field for the first seconds of the player's first level. It
// takes no touches and holds up nothing; once it has been shown to its end
// the settings store remembers it under "dica_vista" (1), and later levels
// and runs never show it again. It fades out over its last half second,
// and gives way at once to the level-won panel.
#include "platform/world.hpp"

class dica_inicial final : public eng::behaviour_of<dica_inicial> {
public:
    eng::object_ref painel;  // the hint's panel, with a canvas group
    float tempo = 0;         // seconds of play it has been shown

    static constexpr float duracao = 7;

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(painel); }

private:
    void fechar();
};
