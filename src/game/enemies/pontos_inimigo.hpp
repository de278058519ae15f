#pragma once
// The score pop-up a dying enemy leaves on "Canvas": it rises and fades,
// then goes (a pooled one is made inactive, which hands it back).
#include "platform/world.hpp"

class pontos_inimigo final : public eng::behaviour_of<pontos_inimigo> {
public:
    float velocidade = 28;  // rise, canvas units per second
    float duracao = 0.8f;   // seconds on screen
    bool devolver = false;  // pooled: deactivate instead of removing
    eng::color cor{1, 0.9f, 0.35f, 1};  // the text's colour in normal colours

    void on_enable() override;
    void update() override;

private:
    void pintar(float t);  // t: 0 to 1 of its time on screen
    float idade_ = 0;
};
