// Cost of the frame loop with a level's worth of moving colliders, and of
// copying and removing a small template (shots and effects are spawned all
// the time). The aim for the 400-object frame is under 50 microseconds.
#include <benchmark/benchmark.h>

#include "platform/physics.hpp"
#include "platform/world.hpp"

namespace {

// Bounces around the play field.
struct mover : eng::behaviour_of<mover> {
    eng::vec2 velocity{1, 0.5f};
    int hits = 0;
    void update() override {
        eng::scene_object& o = object();
        float dt = w().time.delta;
        o.local_position.x += velocity.x * dt;
        o.local_position.y += velocity.y * dt;
        if (o.local_position.x > 9 || o.local_position.x < -9) velocity.x = -velocity.x;
        if (o.local_position.y > 5 || o.local_position.y < -5) velocity.y = -velocity.y;
    }
    void on_contact(eng::scene_object&) override { ++hits; }
};

// A shot-like template: a root with a behaviour holding handles into it,
// a collider and two children.
struct shot : eng::behaviour_of<shot> {
    eng::object_ref trail, glow;
    float speed = 12;
    void update() override { object().local_position.x += speed * w().time.delta; }
    void visit_refs(eng::ref_visitor& v) override { v(trail, glow); }
};

void fill_field(eng::world& w, int count) {
    eng::random_source rng(99);
    for (int i = 0; i < count; ++i) {
        eng::scene_object& o = w.create("m" + std::to_string(i));
        o.local_position = {rng.range_float(-9, 9), rng.range_float(-5, 5), 0};
        o.add<eng::circle_collider>().radius = 0.2f;
        auto& m = o.add<mover>();
        m.velocity = {rng.range_float(-3, 3), rng.range_float(-3, 3)};
    }
    w.run_frame(1.0f / 60);  // starts
}

void frame_with_movers(benchmark::State& state, float dt) {
    eng::world w;
    fill_field(w, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w.run_frame(dt);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// 1/60 s frames: about five in six carry a fixed step and a contact pass.
void bm_frame_movers_60fps(benchmark::State& state) { frame_with_movers(state, 1.0f / 60); }
// 0.02 s frames: every frame has exactly one step.
void bm_frame_movers_one_step(benchmark::State& state) { frame_with_movers(state, 0.02f); }

BENCHMARK(bm_frame_movers_60fps)->Arg(400)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_frame_movers_one_step)->Arg(400)->Unit(benchmark::kMicrosecond);

eng::scene_object& make_shot_template(eng::world& w) {
    eng::scene_object& t = w.create_template("tiro");
    t.tag = "tiro";
    t.add<eng::circle_collider>().radius = 0.1f;
    eng::scene_object& trail = w.create("trail", &t);
    eng::scene_object& glow = w.create("glow", &t);
    auto& s = t.add<shot>();
    s.trail = trail.handle();
    s.glow = glow.handle();
    return t;
}

// One copy spawned and destroyed per iteration, with the frame that frees it.
void bm_spawn_destroy_small_template(benchmark::State& state) {
    eng::world w;
    eng::scene_object& t = make_shot_template(w);
    for (auto _ : state) {
        eng::scene_object* c = w.spawn(t, {0, 0, 0});
        w.destroy(*c);
        w.run_frame(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(bm_spawn_destroy_small_template)->Unit(benchmark::kMicrosecond);

// Twenty copies at once among 400 movers, as a burst of shots in a level.
void bm_spawn_destroy_burst_in_level(benchmark::State& state) {
    eng::world w;
    fill_field(w, 400);
    eng::scene_object& t = make_shot_template(w);
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            eng::scene_object* c = w.spawn(t, {-9, 0, 0});
            w.destroy(*c);
        }
        w.run_frame(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(bm_spawn_destroy_burst_in_level)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
