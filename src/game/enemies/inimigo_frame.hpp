#pragma once
// The frame every enemy kind shares: set-up, the per-frame step (steering,
// firing, death, movement), the contact handler and the hit flash. What
// differs between kinds is a row of enemy_kinds; each kind is still its own
// class (inimigos.hpp) with its own static `destroi`.
//
// Every kind declares the same fields under the same names; a kind leaves
// alone the ones its row does not use (a non-firing kind never reads
// `tiroinimigo`). `nave` is the shot origin; for `inimigo6` the template
// points it at the object of its animator, which is where its shots leave.
#include <string>

#include "game/core/run_state.hpp"
#include "game/enemies/enemy_kinds.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/particle_system.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

class inimigo_frame : public eng::behaviour {
public:
    // ---- set in the template ----
    eng::ref<eng::animator> naveanimator;   // its trigger "explosao" at death
    float speedX = 0;                       // leftward speed, units per second
    float speedY = 0;                       // vertical speed, units per second
    eng::object_ref tiroinimigo;            // the shot template
    eng::object_ref nave;                   // shot origin: shots leave 0.9 to its left
    eng::object_ref explosaoparticles;      // explosion template copied at death
    eng::object_ref muzzle;                 // muzzle-flash particles, played per volley
    eng::ref<eng::sprite_renderer> sprite;  // the picture that flashes on hits
    eng::ref<eng::particle_system> hit_p;   // sparks played on each hit
    float tempomovimento = 0;               // seconds into the wobble (inimigo5, 5b)

    // ---- set by code ----
    float x = 0, y = 0;     // the position computed in the current step
    int vida = 0;           // hit points
    bool sobe = false;      // moving up
    bool desce = false;     // moving down (tested before sobe)
    bool fim = false;       // the death step has run
    float tempotiro = 0;    // seconds since the last volley
    int direcao = 0;        // 1 up, 2 down, drawn at set-up
    std::string sceneName;  // the active scene, taken at set-up
    eng::material inicial = eng::material::normal;  // the picture's own material
    eng::material hit = eng::material::hit;         // the flash material "hit"
    eng::ref<eng::audio_source> som_hit;   // on "som_hit"
    eng::ref<eng::audio_source> som_tiro;  // on "som_tiro_inimigo"
    int pontos_i = 0;       // points a kill is worth; the kind's points when made

    virtual const enemy_kind& kind() const = 0;
    virtual bool& destroi_flag() = 0;  // the kind's `destroi` in the run state

    void awake() override;
    void on_enable() override;
    void start() override;
    void update() override;
    void on_contact(eng::scene_object& other) override;
    void visit_refs(eng::ref_visitor& v) override;

    eng::routine dano();
    eng::routine muzzle2();
    void TapPopVibrate();

private:
    void steer(float dt);
    void fire(float dt);
    void die();
    void die_pooled();
    void move(float dt);
    void spawn_shot(eng::vec3 at);
    void drop_draw(eng::vec3 at);
    void shake_camera();
    void show_points(eng::scene_object& popup, eng::vec3 at);
};

// Gives an enemy kind its copy, its row and its flag:
//   class inimigo2 final : public inimigo_of<inimigo2, enemy_id::inimigo2> {};
// It plays the part behaviour_of<T> plays for other behaviours, with the
// shared frame in between.
template <class T, enemy_id Id>
class inimigo_of : public eng::component_of<T, inimigo_frame> {
public:
    static constexpr enemy_id id = Id;
    inimigo_of() { this->pontos_i = enemy_row(Id).pontos; }
    const enemy_kind& kind() const override { return enemy_row(Id); }
    bool& destroi_flag() override { return run_of(this->w()).destroi_of(Id); }
};
