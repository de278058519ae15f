#pragma once
// The level-won panel, on the scene object "ganhou". Each time it is shown
// it slides in from above and runs its timeline from 0: star 1 at 1 s,
// star 2 at 2 s (needs 2 lives left), star 3 at 3 s (needs all 3), each
// with its sound and 500 points once per showing, then the next-level
// button at 4 s. In the campaign scene "fase1" the won level is recorded
// as completed and its best star count kept (never lowered).
#include <string>

#include "platform/audio_source.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

class pontosfase final : public eng::behaviour_of<pontosfase> {
public:
    eng::ref<eng::ui_image> estrela1, estrela2, estrela3;  // the panel's stars
    int estrelas = 0;                    // code: the stored star count at each star step
    eng::object_ref proximafase;         // the next-level button
    eng::ref<eng::audio_source> som;     // played as each star is shown
    eng::ref<eng::audio_source> contarpontos;  // counting sound; kept stopped
    int score = 0;                       // target of a count-up that never starts
    int highscore = 0;                   // not used
    float tempo = 0;                     // code: seconds since the panel was shown
    std::string currentScene, sceneName; // code: the active scene, every frame
    float speedY = 0;                    // world units per second; -20 at each showing
    float y = 0;                         // code: the panel's y this frame (canvas units)
    eng::ref<eng::ui_text> pontos;       // shows the level score
    float pontosf = 0;                   // code: the count-up's value; never shown
    bool contar = false;                 // code: count-up running; never set
    int vida = 0;                        // not used
    bool deuponto1 = false, deuponto2 = false, deuponto3 = false;
    bool som1 = false, som2 = false, som3 = false;

    // Our own: canvas units per world unit (the speed is in world units),
    // the caption that names the level just won, and the next-level
    // button's caption: "FINISH" after the campaign's last level.
    float unidade = 36;
    eng::ref<eng::ui_text> legenda;
    eng::ref<eng::ui_text> legenda_proxima;

    void on_enable() override;
    void update() override;
    void fixed_update() override;
    void visit_refs(eng::ref_visitor& v) override {
        v(estrela1, estrela2, estrela3, proximafase, som, contarpontos, pontos, legenda, legenda_proxima);
    }

private:
    void estrela_1();
    void estrela_2();
    void estrela_3();
    void deslizar();
    void tocar(bool& tocou);
    void pagar(bool& pago);
    int ler_estrelas();
    void gravar_estrelas(int n);
    int fase_ganha() const;  // 1..8, or 0 when the director's level is none of them
    bool avisou_ = false;    // a level outside 1..8 is logged once per showing
};
