#pragma once
// The behaviour of every enemy kind: set-up, the per-frame step (steering,
// firing, death, movement), the contact handler and the hit flash. What
// differs between kinds is the row of enemy_kinds its id names; the kind's
// `destroi` is in the run state.
//
// A kind leaves alone the fields its row does not use (a non-firing kind
// never reads `tiroinimigo`). `nave` is the shot origin; for a kind that
// fires from its body the template points it at the body itself.
#include <string>

#include "game/core/run_state.hpp"
#include "game/enemies/enemy_kinds.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/particle_system.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

class inimigo_frame final : public eng::behaviour_of<inimigo_frame> {
public:
    explicit inimigo_frame(enemy_id id = {}) : id_(id) { pontos_i = enemy_row(id).pontos; }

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

    enemy_id id() const { return id_; }
    const enemy_kind& kind() const { return enemy_row(id_); }
    bool& destroi_flag() { return run_of(w()).destroi_of(id_); }  // the kind's `destroi` in the run state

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

    enemy_id id_;
};
