#pragma once
// Gives a panel of the ship's (the extra-life panel) the classic colour
// mode's look while "visual_retro" is 1: opaque boxes turn the classic
// green, pictures, texts and outlines black; see-through boxes (the dimmed
// backdrop) stay as they are. The normal colours are the ones the panel had
// when it woke.
#include <vector>

#include "platform/math.hpp"
#include "platform/world.hpp"

class painel_classico final : public eng::behaviour_of<painel_classico> {
public:
    void awake() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override {
        for (cor_guardada& g : cores_) v(g.parte);
    }

private:
    struct cor_guardada {
        eng::ref<eng::component> parte;
        eng::color cor;
    };
    void guardar(eng::scene_object& o);
    std::vector<cor_guardada> cores_;
    bool guardado_ = false;
};
