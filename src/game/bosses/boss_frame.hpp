#pragma once
// The behaviour of every boss: set-up, the per-frame step (look, charge
// clock, arrival and charge, volley, death, movement), the contact handler,
// the hit flash and the death sequence. What differs between bosses is the
// row of boss_kinds its id names; its flags `destroi`, `ganhou` and
// `passouboss` are in the run state (boss_run).
//
// A boss leaves alone the fields its row does not use (only the charging
// bosses run `tempoavanca`, only a drawn_template volley draws `tipotiro`).
#include "game/bosses/boss_kinds.hpp"
#include "game/core/run_state.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/physics.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

class boss_frame final : public eng::behaviour_of<boss_frame> {
public:
    explicit boss_frame(boss_id id = {}) : id_(id) {}

    // ---- set in the template ----
    eng::ref<eng::animator> naveanimator;   // look states "bossN" and "bossNb"
    float speedX = 0;                       // leftward speed, units per second
    float speedY = 0;                       // vertical speed, units per second
    eng::object_ref nave;                   // shot origin: shots leave 0.9 to its left
    eng::object_ref explosaoparticles;      // explosion copied where the boss dies
    eng::object_ref tiroinimigo;            // the shot template
    eng::object_ref tiroinimigo2;           // the second shot template (boss4, 6, 7, 8)
    eng::ref<eng::sprite_renderer> sprite;  // the picture that flashes on hits
    bool perder_vida = false;               // can lose hit points; set on arrival
    float x = 0;  // x of the last step; a template may seed it (the first arrival test reads it)

    // ---- set by code ----
    float y = 0;             // y of the last step
    int vida = 0;            // hit points
    bool sobe = false;       // moving up
    bool desce = false;      // moving down (tested before sobe)
    float tempotiro = 0;     // seconds since the last volley
    int direcao = 0;         // 1 up, 2 down, drawn at set-up
    float tempoavanca = 0;   // seconds into the charge cycle (charging bosses)
    int tipotiro = 0;        // shot type drawn for the last volley (boss6)
    eng::ref<eng::rigid_body> myBody;
    int deupontos = 0;       // 1 once the points have been paid
    int fase = 0;            // the unlock key's value when the boss started
    int vibrar = 0;          // "vibrar" when the boss started
    eng::material inicial = eng::material::normal;  // the picture's own material
    eng::material hit = eng::material::hit;         // the flash material "hit"
    eng::ref<eng::audio_source> som_hit;   // on "som_hit"
    eng::ref<eng::audio_source> som_tiro;  // on "som_tiro_inimigo"

    // ---- kept for the stored layout; never read ----
    eng::ref<eng::sprite_renderer> boss;  // the picture, set in the template
    bool viuanuncio = false;

    boss_id id() const { return id_; }
    const boss_kind& kind() const { return boss_row(id_); }
    // The boss's flags in the run state.
    boss_run& flags() { return run_of(w()).boss_of(id_); }

    void start() override;
    void update() override;
    void on_contact(eng::scene_object& other) override;
    void visit_refs(eng::ref_visitor& v) override;

    eng::routine dano();
    eng::routine apagar();
    eng::routine anuncio();
    eng::routine piscar();

private:
    void olhar();
    void relogio_avanco(float dt);
    void chegada();
    void chegada_limite();
    void disparar(float dt);
    void morrer();
    void mover(float dt);
    const boss_volley& volley_now();
    void spawn_shot(const boss_shot& s, eng::vec3 origin, float dy);

    boss_id id_;
    bool sem_limite_avisado_ = false;  // a missing "limite_direita" is logged once
};
