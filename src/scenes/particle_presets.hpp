#pragma once
// The particle effects of the game's templates and scenes, as named
// emitter definitions in one place: a new effect is one more constant, and
// two effects can be compared at a glance. The star fields and scenery
// layers are made from their own tables (menu_scene.cpp, scenery.cpp).
#include "platform/particle_system.hpp"

namespace particle_presets {

// ---- the ship ----

// The glow behind the ship, always on.
inline constexpr eng::emitter_def ship_thruster{
    .loop = true, .rate = 40, .lifetime = 0.25f, .speed_min = 2, .speed_max = 3.5f,
    .direction = 180, .spread = 16, .size_start = 0.12f, .size_end = 0,
    .start_color = {0.85f, 0.97f, 1, 1}, .end_color = {0.44f, 0.94f, 1, 0},
};

// The flash at the ship's nose, one burst a shot.
inline constexpr eng::emitter_def ship_muzzle{
    .duration = 0.05f, .play_on_awake = false, .burst = 5, .lifetime = 0.07f, .speed_min = 1,
    .speed_max = 3, .spread = 70, .size_start = 0.22f, .size_end = 0.05f,
    .start_color = {1, 0.95f, 0.65f, 1}, .end_color = {1, 0.62f, 0.18f, 0},
};

// Exhaust puffs a missile leaves behind as it flies.
inline constexpr eng::emitter_def missile_exhaust{
    .loop = true, .rate = 45, .lifetime = 0.35f, .speed_min = 0.3f, .speed_max = 0.8f,
    .direction = 180, .spread = 40, .size_start = 0.16f, .size_end = 0.02f,
    .start_color = {1, 0.62f, 0.18f, 1}, .end_color = {0.48f, 0.52f, 0.64f, 0},
};

// A soft glitter around a pickup, so it reads as something to catch.
inline constexpr eng::emitter_def pickup_glitter{
    .loop = true, .rate = 8, .lifetime = 0.6f, .speed_min = 0.1f, .speed_max = 0.4f,
    .size_start = 0.1f, .size_end = 0, .start_color = {1, 0.95f, 0.65f, 1},
    .end_color = {1, 0.82f, 0.25f, 0}, .area = {0.6f, 0.6f},
};

// The sparks of the ship's explosion.
inline constexpr eng::emitter_def ship_explosion{
    .duration = 0.1f, .burst = 48, .lifetime = 0.7f, .speed_min = 1, .speed_max = 4.5f,
    .size_start = 0.22f, .size_end = 0.02f, .start_color = {1, 0.9f, 0.5f, 1},
    .end_color = {0.9f, 0.25f, 0.1f, 0},
};

// ---- enemies ----

// The flash where an enemy's volley leaves, played per volley.
inline constexpr eng::emitter_def enemy_muzzle{
    .duration = 0.1f, .play_on_awake = false, .burst = 6, .lifetime = 0.12f, .speed_min = 1.5f,
    .speed_max = 3, .direction = 180, .spread = 70, .size_start = 0.1f, .size_end = 0,
    .start_color = {1, 0.85f, 0.4f, 1}, .end_color = {1, 0.4f, 0.1f, 0}, .max_particles = 16,
};

// The sparks of each hit on an enemy.
inline constexpr eng::emitter_def enemy_hit_sparks{
    .duration = 0.1f, .play_on_awake = false, .burst = 5, .lifetime = 0.18f, .speed_min = 1,
    .speed_max = 2.5f, .spread = 360, .size_start = 0.07f, .size_end = 0,
    .start_color = {1, 1, 0.8f, 1}, .end_color = {1, 0.6f, 0.2f, 0}, .max_particles = 16,
};

// The sparks of an enemy's explosion.
inline constexpr eng::emitter_def enemy_explosion{
    .duration = 0.2f, .burst = 18, .lifetime = 0.45f, .speed_min = 1, .speed_max = 3.5f,
    .spread = 360, .size_start = 0.14f, .size_end = 0.02f, .start_color = {1, 0.85f, 0.35f, 1},
    .end_color = {0.8f, 0.2f, 0.1f, 0}, .max_particles = 24,
};

// ---- bosses ----

// The debris of a boss's explosion, falling as it fades.
inline constexpr eng::emitter_def boss_debris{
    .duration = 0.6f, .rate = 60, .burst = 90, .lifetime = 1.0f, .speed_min = 1.5f,
    .speed_max = 6.5f, .spread = 360, .size_start = 0.13f, .size_end = 0.02f,
    .start_color = {1, 0.9f, 0.55f, 1}, .end_color = {0.85f, 0.2f, 0.1f, 0},
    .gravity = {0, -1.5f}, .max_particles = 160,
};

} // namespace particle_presets
