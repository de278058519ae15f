// Star fields, dust and backdrops of the eight levels.
//
// Particle layers are emitters along the right edge that send their motes
// left across the whole field; they are prewarmed so that a layer is full
// the moment it is shown. Backdrops are big pictures ("fundo/fase3" and
// "fundo/fase3b" ...) drawn behind everything else.
#include "scenes/scenery.hpp"

#include <string>

#include "game/core/layers.hpp"
#include "game/level/respawinimigos.hpp"
#include "platform/particle_system.hpp"
#include "platform/sprite_renderer.hpp"

namespace {

using eng::color;

constexpr int order_backdrop = -100;

struct layer_look {
    const char* name;
    float speed_min, speed_max;  // leftward, units per second
    float rate;                  // motes per second
    float size_start, size_end;
    color start, end;            // normal colours; classic layers are black
    float lifetime;
};

eng::object_ref make_layer(eng::world& w, const layer_look& l, bool classic) {
    std::string name = std::string(l.name) + (classic ? "b" : "");
    eng::scene_object& o = w.create(name);
    o.layer = layers::efeito;
    o.local_position = {10.5f, 0, 0};
    eng::emitter_def d;
    d.loop = true;
    d.duration = 1;
    d.rate = l.rate;
    d.lifetime = l.lifetime;
    d.speed_min = l.speed_min;
    d.speed_max = l.speed_max;
    d.direction = 180;
    d.spread = 0;
    d.size_start = l.size_start;
    d.size_end = l.size_end;
    d.area = {0, 10.6f};
    d.prewarm = l.lifetime;
    d.max_particles = static_cast<int>(l.rate * l.lifetime) + 8;
    if (classic) {
        d.start_color = {0, 0, 0, l.start.a};
        d.end_color = {0, 0, 0, l.end.a};
    } else {
        d.start_color = l.start;
        d.end_color = l.end;
    }
    o.add<eng::particle_system>().def = d;
    o.set_active(false);
    return o.handle();
}

eng::object_ref make_backdrop(eng::world& w, const char* name, const char* art, eng::vec3 at, float scale) {
    eng::scene_object& o = w.create(name);
    o.layer = layers::efeito;
    o.local_position = at;
    o.local_scale = {scale, scale, 1};
    o.add<eng::sprite_renderer>(eng::sprite_def{.image = w.res.sprite_at(art), .sorting_order = order_backdrop});
    o.set_active(false);
    return o.handle();
}

// Lifetimes cover the 21 units from the emitter to past the left edge.
// clang-format off
constexpr layer_look far_stars  {"particula_fase1",   0.5f, 1.1f, 9,  0.05f, 0.05f, {0.75f, 0.8f, 1, 0.8f},     {0.75f, 0.8f, 1, 0.8f},   42};
constexpr layer_look near_stars {"particula_fase1_2", 2.2f, 3.6f, 4,  0.09f, 0.08f, {1, 1, 1, 1},               {1, 0.95f, 0.8f, 1},      10};
constexpr layer_look motes      {"particula1_fase2",  0.7f, 1.4f, 7,  0.07f, 0.05f, {0.55f, 1, 0.9f, 0.7f},     {0.4f, 0.9f, 1, 0.45f},   30};
constexpr layer_look sparkles   {"particula2_fase2",  2.6f, 4.2f, 5,  0.08f, 0.03f, {0.9f, 1, 1, 1},            {0.6f, 1, 0.95f, 0.6f},    8};
constexpr layer_look embers     {"particula_fase6",   1.4f, 2.4f, 6,  0.09f, 0.02f, {1, 0.6f, 0.25f, 0.9f},     {1, 0.25f, 0.1f, 0.3f},   15};
// clang-format on

} // namespace

void add_scenery(eng::world& w, respawinimigos& d) {
    d.particula_fase1 = make_layer(w, far_stars, false);
    d.particula_fase1b = make_layer(w, far_stars, true);
    d.particula_fase1_2 = make_layer(w, near_stars, false);
    d.particula_fase1_2b = make_layer(w, near_stars, true);
    d.particula1_fase2 = make_layer(w, motes, false);
    d.particula1_fase2b = make_layer(w, motes, true);
    d.particula2_fase2 = make_layer(w, sparkles, false);
    d.particula2_fase2b = make_layer(w, sparkles, true);
    d.particula_fase6 = make_layer(w, embers, false);

    // Level 3: a nebula across the upper field; 4: a ringed planet; 5: a
    // cratered moon low on the right; 6 to 8: a spiral galaxy.
    d.fundo_fase3 = make_backdrop(w, "fundo_fase3", "fundo/fase3", {1.5f, 1, 0}, 1);
    d.fundo_fase3b = make_backdrop(w, "fundo_fase3b", "fundo/fase3b", {1.5f, 1, 0}, 1);
    d.fundo_fase4 = make_backdrop(w, "fundo_fase4", "fundo/fase4", {4.5f, 1.5f, 0}, 1);
    d.fundo_fase4b = make_backdrop(w, "fundo_fase4b", "fundo/fase4b", {4.5f, 1.5f, 0}, 1);
    d.fundo_fase5 = make_backdrop(w, "fundo_fase5", "fundo/fase5", {5, -2, 0}, 1);
    d.fundo_fase5b = make_backdrop(w, "fundo_fase5b", "fundo/fase5b", {5, -2, 0}, 1);
    d.fundo_fase6 = make_backdrop(w, "fundo_fase6", "fundo/fase6", {2.5f, 0.8f, 0}, 1);
    d.fundo_fase6b = make_backdrop(w, "fundo_fase6b", "fundo/fase6b", {2.5f, 0.8f, 0}, 1);
}
