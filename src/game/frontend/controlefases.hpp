#pragma once
// One level button of the level select, on the object named "fase1" ...
// "fase8". It shows the level locked (padlock, not pressable), unlocked
// (orange, blinking) or completed (green, with its stars in colour), as
// read from the settings store. Level 1 is always unlocked.
#include "game/effects/piscarfase.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

// An earned star, on the level select and on the level-won panel alike.
inline constexpr eng::color estrela_ganha{1, 0, 1, 1};

class controlefases final : public eng::behaviour_of<controlefases> {
public:
    eng::ref<eng::ui_image> fundobt;                      // background of the button
    eng::ref<eng::ui_image> estrela1, estrela2, estrela3;  // the three stars
    eng::ref<eng::ui_text> txtfase;                       // the level number
    eng::ref<eng::button> bt;                             // the level button
    int fase = 0;      // code: 0 locked, 1 unlocked, 2 completed
    int estrelas = 0;  // code: stars earned
    eng::ref<piscarfase> piscar;  // code: the blink on the same object

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(fundobt, estrela1, estrela2, estrela3, txtfase, bt, piscar); }

private:
    void ler_fase1();
    void trancada();
    void aberta();
    void completa();
    void mostrar(bool on);

    int nivel_ = 0;                   // the level of this button; 0 when the name is no level
    eng::color cor_estrela_[3]{};     // the stars' scene colours
};
