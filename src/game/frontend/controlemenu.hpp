#pragma once
// The menu's bookkeeping and its leaderboard, skins, other-game and
// classic-mode buttons. Every frame it shows the high score, captions the
// classic-mode button, shows the decorations of the colour mode in use and
// sets the camera background to match.
#include <string>

#include "platform/audio_source.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

class controlemenu final : public eng::behaviour_of<controlemenu> {
public:
    std::string _adUnitId, _gameId;           // not used
    eng::ref<eng::audio_source> somespecial;  // not used
    eng::ref<eng::ui_text> scoretxt;          // the high-score line
    int highscore = 0;                        // not used
    eng::object_ref controles;                // not used
    eng::object_ref particula_fase1, particula_fase1_2;    // decorations, normal colours
    eng::object_ref particula_fase1b, particula_fase1_2b;  // decorations, classic colour mode
    eng::object_ref pop_nick;     // nickname pop-up
    eng::object_ref pop_ranking;  // leaderboard pop-up
    eng::object_ref pop_nave;     // skin pop-up
    eng::ref<eng::ui_text> botao_modo_txt;  // caption of the classic-mode button

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override {
        v(somespecial, scoretxt, controles, particula_fase1, particula_fase1_2, particula_fase1b, particula_fase1_2b,
          pop_nick, pop_ranking, pop_nave, botao_modo_txt);
    }

    // Bound to buttons; each ignores the press while a pop-up is open.
    void ranking(eng::scene_object& bt);
    void skins(eng::scene_object& bt);
    void novo();
    void trocar_modo(eng::scene_object& bt);

    void AddScore();  // posts "highscore" to the leaderboard

private:
    bool ignorar();  // true while a pop-up is open; else clicks
    void abrir(eng::object_ref& pop);
};
