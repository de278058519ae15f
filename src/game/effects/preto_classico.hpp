#pragma once
// For a picture whose colour another behaviour sets every frame (a blink):
// placed after it on the same object, it paints the picture black in the
// classic colour mode, keeping its alpha, and leaves it alone otherwise.
#include "game/core/settings_keys.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/world.hpp"

class preto_classico final : public eng::behaviour_of<preto_classico> {
public:
    eng::ref<eng::ui_image> imagem;

    void update() override {
        eng::ui_image* im = imagem.get();
        if (!im || !w().store.get(keys::visual_retro)) return;
        im->tint = {0, 0, 0, im->tint.a};
    }
    void visit_refs(eng::ref_visitor& v) override { v(imagem); }
};
