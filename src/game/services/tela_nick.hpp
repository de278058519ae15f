#pragma once
// The nickname pop-up of the menu: a text field, a confirm button that
// works once something is typed, and a close button. Confirming stores the
// nickname as typed ("nome"), sends it to the game-services client as the
// player's display name, and half a second later opens the leaderboard.
// While the pop-up is open the field takes the keyboard, and Enter
// confirms. A confirm (button or Enter) with the field empty shows `aviso`,
// the reason nothing happened, for a few seconds. A name the server would
// refuse (nickname_rules.hpp) cannot be confirmed, and `aviso` says why as
// long as it is typed; a name the server still refused opens this pop-up
// again from the menu, with the name in the field and the server's reason
// under it.
//
// It also holds the flag the menu's pop-ups share: true while one of them
// (nickname, leaderboard, skins) is open; the menu's buttons ignore presses
// while it is set.
#include <string>

#include "platform/animator.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/world.hpp"

class tela_nick final : public eng::behaviour_of<tela_nick> {
public:
    eng::ref<eng::button> bt_confirmar;
    eng::ref<eng::animator> pop_up;       // this pop-up's animator
    eng::ref<eng::animator> pop_ranking;  // the leaderboard pop-up's (its object carries raking_nuvem)
    eng::ref<eng::input_field> nome;
    eng::object_ref aviso;  // "TYPE A NICKNAME FIRST"; hidden until needed

    static constexpr float tempo_aviso = 2.5f;

    // Whether a pop-up is open is the run's (run_state.hpp: pop_nick).

    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(bt_confirmar, pop_up, pop_ranking, nome, aviso); }

    void fechar();     // bound to the close button
    void confirmar();  // bound to the confirm button
    void avisar();     // a confirm with nothing typed: show why

private:
    eng::routine abrir_ranking();
    std::string motivo() const;  // what `aviso` says now; empty: nothing to say
    bool aberto() const;
    void focar(bool on);
    bool aberto_ = false;
    float aviso_restante_ = 0;
};

// Closes a menu pop-up from a behaviour on it: the menu's buttons work
// again, the pop-up stops taking touches, the behaviour's audio source
// clicks and the pop-up plays "scale_sair".
void fechar_pop_up(eng::behaviour& self, eng::ref<eng::animator>& pop_up);
// Opens one: "scale_aparecer" and touches on.
void abrir_pop_up(eng::ref<eng::animator>& pop_up);
