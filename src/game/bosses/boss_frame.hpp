#pragma once
// The frame every boss shares: set-up, the per-frame step (look, charge
// clock, arrival and charge, volley, death, movement), the contact handler,
// the hit flash and the death sequence. What differs between bosses is a
// row of boss_kinds; each boss is still its own class (bosses.hpp) with its
// own flags `destroi`, `ganhou` and `passouboss` in the run state.
//
// Every boss declares the same fields under the same names; a boss leaves
// alone the ones its row does not use (only the charging bosses run
// `tempoavanca`, only boss6 draws `tipotiro`).
#include "game/bosses/boss_kinds.hpp"
#include "game/core/run_state.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/physics.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

class boss_frame : public eng::behaviour {
public:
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

    virtual const boss_kind& kind() const = 0;
    // The boss's flags in the run state.
    virtual boss_run& flags() = 0;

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

    bool sem_limite_avisado_ = false;  // a missing "limite_direita" is logged once
};

// Gives a boss its copy, its row and its flags:
//   class boss1 final : public boss_of<boss1, boss_id::boss1> {};
// It plays the part behaviour_of<T> plays for other behaviours, with the
// shared frame in between.
template <class T, boss_id Id>
class boss_of : public eng::component_of<T, boss_frame> {
public:
    static constexpr boss_id id = Id;
    const boss_kind& kind() const override { return boss_row(Id); }
    boss_run& flags() override { return run_of(this->w()).boss_of(Id); }
};
