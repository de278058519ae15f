#pragma once
// Switches one scene object between its normal colours and the classic
// colour mode ("visual_retro" = 1): black pictures, texts and particles.
// The normal colours are the ones the object had when it was created.
//
// - plain: sprite renderer, text and image turn black, then get their colour back;
// - desativar: the image disappears (alpha 0) in the classic mode;
// - trocar_sprite: the image swaps to novo_sprite instead of being tinted,
//   and with hud it is also tinted green (classic) or white (normal).
#include "platform/sprite.hpp"
#include "platform/world.hpp"

class particula_visual final : public eng::behaviour_of<particula_visual> {
public:
    bool desativar = false;
    bool trocar_sprite = false;
    bool hud = false;
    eng::color cor_original = eng::colors::white;  // code
    const eng::sprite* sprite_original = nullptr;  // code
    const eng::sprite* novo_sprite = nullptr;
    eng::color grad = eng::colors::white;          // code: the particles' normal start colour

    void awake() override;
    void update() override;

private:
    void guardar();
    void aplicar();
};
