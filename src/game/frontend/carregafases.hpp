#pragma once
// The menu's buttons that change scene, the mute button, the options and
// skin panels and the web links. Its retry() and menu() also serve the
// screens shown after a game.
//
// A level button starts the game at level 1 whichever level it shows: the
// canvas stops taking touches, the button bounces and clicks, the screen
// fades to black (while the level's tune is made), an interstitial is
// requested, and "fase1" is loaded.
#include <string>

#include "platform/animator.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/world.hpp"

class carregafases final : public eng::behaviour_of<carregafases> {
public:
    std::string _adUnitId;                 // not used
    int cliquemutar = 0;                   // mute: 0 sound on, 1 muted, 2 folds back to 0
    std::string currentScene;              // code: the active scene (scenes are known by name)
    std::string sceneName;                 // code: its name
    eng::ref<eng::ui_image> btmutar;       // the mute button's image
    const eng::sprite* mute = nullptr;     // shown while muted
    const eng::sprite* desmute = nullptr;  // shown while sound is on
    eng::object_ref opcoes;                // the options panel
    eng::object_ref skins;                 // the skin panel
    int fasetemp = 0;                      // code: "fasetemp"; not used further
    int highscoreint = 0;                  // code: "highscore"; not used further
    eng::ref<eng::animator> transicao;     // the full-screen transition (carries a canvas group)

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(btmutar, opcoes, skins, transicao); }

    // Bound to buttons.
    void fases(eng::scene_object& bt);
    void retry();
    void menu();
    void options();
    void voltarop();
    void skinsbt();
    void voltarskins();
    void mutar();
    void rate();
    void politica();
    void termos();
    void ranking();

private:
    eng::routine comecar_jogo();
    void pedir_anuncio();
    bool comecando_ = false;  // the level-start sequence runs: no second start
};
