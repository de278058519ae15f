/*
 * Moves an emitter's particles forward in time, drops those past their life and adds new ones from
 * bursts and a steady rate. The first simulate call handles automatic start and prewarm, and later
 * calls only step. Live particles keep moving after emission has stopped.
 */
#include "platform/particle_system.hpp"

#include <algorithm>

#include "platform/exact_math.hpp"
#include "platform/random_source.hpp"
#include "platform/scene_object.hpp"

namespace eng {

void particle_system::play() {
    playing_ = true;
    started_ = true;
    cycle_time_ = -1;  // the next step starts a cycle (and its burst)
}

void particle_system::stop(bool clear) {
    playing_ = false;
    // Marking it started keeps the next simulate from starting it through play_on_awake.
    started_ = true;
    if (clear) particles_.clear();
}

void particle_system::advance(particle& p, float dt) const {
    // Exact under constant gravity, whatever the step.
    p.age += dt;
    // Uses the velocity from before the step, so it must come before the next line. From rest with
    // gravity -10, one step of 1 s or two of 0.5 s both move -5.
    p.position = p.position + p.velocity * dt + def.gravity * (0.5f * dt * dt);
    p.velocity = p.velocity + def.gravity * dt;
}

// With spread_over 1 and count 4, the particles are aged 0.875, 0.625, 0.375 and 0.125 s. Those
// beyond max_particles are dropped, not saved for later.
void particle_system::emit(int count, random_source& rng, float spread_over) {
    vec3 o = object().position();
    vec3 s = object().lossy_scale();
    float scale = std::fabs(s.x);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < def.max_particles; ++i) {
        float ang = (def.direction + rng.range_float(-def.spread * 0.5f, def.spread * 0.5f)) * deg_to_rad;
        float sp = rng.range_float(def.speed_min, def.speed_max) * scale;
        vec2 at{o.x + rng.range_float(-0.5f, 0.5f) * def.area.x * scale,
                o.y + rng.range_float(-0.5f, 0.5f) * def.area.y * scale};
        particle p{at, {exact::cos(ang) * sp, exact::sin(ang) * sp}, 0, def.lifetime};
        // A steady stream leaves evenly through the step rather than in one
        // clump at its end.
        if (spread_over > 0) advance(p, spread_over * (static_cast<float>(count - i) - 0.5f) / static_cast<float>(count));
        if (p.age < p.life) particles_.push_back(p);
    }
}

void particle_system::simulate(float dt, random_source& rng) {
    if (!started_) {
        started_ = true;
        if (def.play_on_awake) play();
        if (playing_ && def.prewarm > 0) {
            // Steps are exact for any length (see advance), so a long
            // prewarm takes few of them.
            const float step = std::min(prewarm_step, def.duration > 0 ? def.duration : prewarm_step);
            // started_ is already true, so the nested calls skip this block. Steps are whole: a
            // prewarm of 1.2 at step 0.5 runs three, or 1.5 s.
            for (float t = 0; t < def.prewarm; t += step) simulate(step, rng);
        }
    }
    if (dt <= 0) return;
    // Old particles move before new ones are emitted, since emit already ages the new ones within
    // this step.
    for (particle& p : particles_) advance(p, dt);
    std::erase_if(particles_, [](const particle& p) { return p.age >= p.life; });
    if (!playing_) return;
    if (cycle_time_ < 0) {
        cycle_time_ = 0;
        emit(def.burst, rng);
    }
    cycle_time_ += dt;
    // The fraction carries over: rate 30 at 1/60 s adds 0.5 a step, so one particle leaves every
    // second step.
    emit_carry_ += def.rate * dt;
    int n = static_cast<int>(emit_carry_);
    emit_carry_ -= static_cast<float>(n);
    emit(n, rng, dt);
    if (cycle_time_ >= def.duration) {
        if (def.loop) {
            cycle_time_ = 0;
            emit(def.burst, rng);
        } else {
            playing_ = false;
        }
    }
}

color particle_system::color_of(const particle& p) const {
    // A life of zero counts as fully aged, which avoids dividing by zero.
    float t = p.life > 0 ? clamp01(p.age / p.life) : 1;
    color a = def.start_color * start_color, b = def.end_color * start_color;
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

float particle_system::size_of(const particle& p) const {
    float t = p.life > 0 ? clamp01(p.age / p.life) : 1;
    return lerp(def.size_start, def.size_end, t) * std::fabs(object().lossy_scale().x);
}

} // namespace eng
