#pragma once
// A small emitter: bursts or a steady rate of square particles with a
// lifetime, speed, spread, size, start colour and gravity. Enough for
// explosions, sparks, muzzle flashes and drifting star fields.
#include <vector>

#include "platform/component.hpp"
#include "platform/math.hpp"

namespace eng {

class random_source;

struct emitter_def {
    float duration = 1;        // one cycle, seconds
    bool loop = false;
    bool play_on_awake = true;
    float rate = 0;            // particles per second while playing
    int burst = 0;             // particles at the start of each cycle
    float lifetime = 1;
    float speed_min = 1, speed_max = 2;
    float direction = 0;       // degrees; 0 is +x
    float spread = 360;        // degrees around direction
    float size_start = 0.1f, size_end = 0.0f;  // world units
    color start_color = colors::white;
    color end_color{1, 1, 1, 0};
    vec2 gravity{};
    vec2 area{};               // emit from a box of this size around the object
    float prewarm = 0;         // seconds simulated when play starts (star fields)
    int max_particles = 256;
};

struct particle {
    vec2 position;
    vec2 velocity;
    float age;
    float life;
};

struct particle_system final : component_of<particle_system> {
    emitter_def def;
    color start_color = colors::white;  // tints def colours; set by the game
    // Drawn with the sprites by this order; effects default in front of
    // the sprites at order 0, backdrops set a negative order.
    int sorting_order = 1;

    void play();
    void stop(bool clear = false);
    bool is_playing() const { return playing_; }
    bool is_alive() const { return playing_ || !particles_.empty(); }
    void simulate(float dt, random_source& rng);
    const std::vector<particle>& particles() const { return particles_; }
    // Colour and size of a particle at its age.
    color color_of(const particle& p) const;
    float size_of(const particle& p) const;

private:
    // Emits count particles; with spread_over > 0 they left evenly over
    // that many seconds before now, the first the oldest.
    void emit(int count, random_source& rng, float spread_over = 0);
    void advance(particle& p, float dt) const;
    static constexpr float prewarm_step = 0.5f;
    std::vector<particle> particles_;
    bool playing_ = false;
    bool started_ = false;
    float cycle_time_ = 0;
    float emit_carry_ = 0;
};

} // namespace eng
