#pragma once
// The player's ship, on the scene object "Player" (tag "Player") of a level
// scene. It follows a finger with a smoothed drag that keeps the
// offset it had to the finger when the touch began, stays one unit inside
// the four limit objects, takes its look from the skin and the classic
// colour mode, fires a pooled shot every tenth of a second, and loses a life
// on touching an enemy, a boss, an enemy shot or the bottom border. With no
// lives left the extra-life panel offers one rewarded video for two more.
//
// On the desktop the arrow keys, WASD and a gamepad stick also move the ship
// at a steady speed inside the same limits; the finger drag stays the
// default and wins when both are used.
#include <string>
#include <vector>

#include "game/services/rewarded_video.hpp"
#include "platform/audio_source.hpp"
#include "platform/physics.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/world.hpp"

class piscarpesonagem;
struct ship_run;

class personagem final : public eng::behaviour_of<personagem>, public rewarded_owner {
public:
    // Its lives and flags are the run's (run_state.hpp: ship_run).

    // ---- fields (scene unless noted) ----
    rewarded_video video;  // _androidAdUnitId4, _iOSAdUnitId4, _adUnitId4
    eng::object_ref botoes;             // control and HUD group
    eng::object_ref explosaosom;        // template: explosion sound object
    eng::object_ref explosaoparticles;  // template: explosion particles
    eng::object_ref coracao1, coracao2, coracao3;
    eng::object_ref bt1, bt2;           // not used by code
    eng::ref<eng::rigid_body> myBody;   // code: the ship's own body
    eng::ref<piscarpesonagem> piscar;   // code: the ship's own blinker
    int vibrar = 0;                     // code: "vibrar"
    eng::object_ref tsttsts;            // not used by code
    eng::vec3 touchPosition{}, direction{};
    float speed = 0;                    // code: 30; not read
    bool morte = false;                 // down: no movement, no firing
    float tempotiro = 0;                // seconds since the last shot
    float tempo = 0;                    // 0 whenever no finger is down; not read
    eng::object_ref tiroobj;            // not used (shots come from the pool)
    eng::object_ref muzzle;             // muzzle-flash particles at the nose
    eng::object_ref vidaextrabt;        // the extra-life panel
    eng::ref<eng::audio_source> somtiro;
    bool comecoclique = false;
    eng::vec3 posicao{}, touchPos2{};
    eng::vec3 toque_inical{};           // world point where the current touch began
    float deltaX = 0, deltaY = 0;       // finger minus ship when the touch began
    float velocidade = 15;              // follow rate of the drag, per second
    bool toque = false;                 // a touch is being followed
    std::string mySurfacingId = "rewardedVideo";
    eng::ref<eng::sprite_renderer> sprite;  // the ship's picture, on a child object
    float velocidadex = 0, velocidadey = 0;  // written by the arrow pads only
    eng::object_ref joystick, setas;    // not used by code
    eng::object_ref limite_cima, limite_baixo, limite_esquerda, limite_direita;  // code, after 0.2 s
    eng::ref<eng::toggle> retro_togle;  // in-level switch of the classic colour mode
    std::vector<eng::object_ref> rastros;  // one trail per skin
    std::vector<eng::color> cores;         // tint per skin in normal colours

    // Our own: the level-won flight (enabled exactly while the level is won),
    // and the steady speed of keys and stick.
    eng::ref<eng::component> passoufase;
    float velocidade_teclas = 7;

    // ---- calls ----
    void awake() override;
    void start() override;
    void update() override;
    void on_contact(eng::scene_object& other) override;

    void trocar_visual();  // bound to the retro toggle's change
    void continuar();      // give-up button of the extra-life panel
    void vidaextra();      // extra-life button: shows the rewarded video
    void LoadAd() { video.LoadAd(); }
    void ShowRewardedVideo() { video.ShowRewardedVideo(); }

    void rewarded_loaded(std::string_view unit) override;
    void rewarded_completed() override;

    void visit_refs(eng::ref_visitor& v) override;

private:
    ship_run& run();  // the lives and flags of the run
    int skin();  // "skin", checked against the skin lists
    void visual();
    void mover();
    const eng::touch* dedo_na_tela() const;
    void mover_teclas();
    void limitar();
    void tempo_de_anuncio();
    void atirar();
    void fase_ganha();
    void coracoes();
    void capsula(bool on);
    void mostrar_sprite(bool on);
    eng::scene_object* filho(int i) const;

    eng::routine procurar_limites();
    eng::routine recuperar();
    eng::routine piscar_nave();
    eng::routine fimdejogo();
    eng::routine fimdejogo2();
    eng::routine muzzle2();

    bool limites_achados_ = false;
    int dedo_ = -1;              // the finger the drag follows while `toque`
    bool skin_avisada_ = false;  // a bad "skin" is logged once
    // The look's picture and its hollow copy for the classic mode, where a
    // solid black ship would read like the enemies.
    const eng::sprite* figura_normal_ = nullptr;
    const eng::sprite* figura_classica_ = nullptr;
    eng::object_ref txt_pause_;  // the pause panel's text
};
