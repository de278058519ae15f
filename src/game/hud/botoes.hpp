#pragma once
// The level's control and HUD group, on the scene object "botoes". Every
// frame it shows the score ("00000"), the special-charge stock ("00") and
// the icon of the special fired next. Its buttons: the special weapon
// `especiall` (missile, sweep or beam by the last pickup), the manual shot
// `atirou`, and pause, resume, retry, back to the menu and next level.
// The keys and pad buttons the player bound (controls.hpp) stand for the
// special button, the pause button (it resumes a paused level too) and the
// colour switch, each where a tap on it would reach.
//
// Pausing sets the game time scale to 0 and mutes the level music; while
// the pause panel's "txtPause" is shown the ship leaves the time scale to
// these buttons (it otherwise keeps it in step with ads). A game that loses
// focus or is hidden pauses as the pause button does, wherever that button
// would take a tap (once an ad on screen has closed), so the player comes
// back to the pause panel and not to live fire.
#include <string>

#include "platform/audio_source.hpp"
#include "platform/sprite.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

struct specials_run;

class botoes final : public eng::behaviour_of<botoes> {
public:
    // Its charges are the run's (run_state.hpp: specials_run).

    // ---- fields (scene unless noted) ----
    std::string _adUnitId;     // not used
    eng::object_ref tiro;      // template of the manual shot
    eng::object_ref especial;  // template of the beam
    eng::object_ref player;    // the ship's scene object
    eng::ref<eng::audio_source> somtiro;      // manual-shot sound
    eng::ref<eng::audio_source> somespecial;  // special sound
    eng::ref<eng::ui_text> score;        // score display
    eng::ref<eng::ui_text> especialtxt;  // special charges display
    eng::object_ref pausa;               // the pause panel
    eng::ref<eng::ui_text> txtfase;      // level caption, hidden when pausing
    int scoreint = 0;                    // not used
    std::string currentScene, sceneName; // code: the active scene, before the first frame
    int fase = 0;                        // code: "fasetemp"; not used further
    eng::ref<eng::ui_image> sprite_especial1, sprite_especial2;  // the special icons
    eng::object_ref bt_especial;  // our own: the special button, for the keys
    eng::object_ref bt_pausa;     // our own: the pause button, for focus loss

    void start() override;
    void update() override;
    void on_focus(bool has_focus) override;
    void on_pause(bool paused) override { on_focus(!paused); }
    void on_disable() override { saiu_ = false; }
    void visit_refs(eng::ref_visitor& v) override {
        v(tiro, especial, player, somtiro, somespecial, score, especialtxt, pausa, txtfase, sprite_especial1,
          sprite_especial2, bt_especial, bt_pausa);
    }

    // Bound to buttons.
    void especiall(eng::scene_object& bt);  // the special button
    void atirou();                          // a manual fire button
    void retry();                           // play the level scene again
    void menu();                            // back to the main menu
    void pause();
    void resume();
    void proxfase();                        // the level-won panel's next-level button

private:
    specials_run& run();  // the charges of the run
    void teclas();
    void icones();
    void clique();
    void pausar_ao_sair();
    const eng::sprite_set* especiais_ = nullptr;
    bool saiu_ = false;  // focus was lost; pause once no ad covers the level
};

// Charges are shown with at least two digits ("05"); more show every digit.
std::string especial_text(int charges);
