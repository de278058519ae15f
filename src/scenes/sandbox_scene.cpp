/*
 * Sets up a small shooting range: a swaying turret on the left takes shots from the pool and sends
 * them right at four moving targets. The two sides of a hit work apart, each by the other's tag:
 * the shot switches itself off and the target adds to its count. The builder gives the pool its
 * templates and parent objects first, and the turret holds its fire while run_of has no pool.
 */
#include "scenes/sandbox_scene.hpp"

#include "game/core/run_state.hpp"
#include "game/core/tags.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "platform/camera.hpp"
#include "platform/world.hpp"
#include "scenes/scene_blocks.hpp"

namespace {

// Bounces inside the play field.
struct sandbox_mover final : eng::behaviour_of<sandbox_mover> {
    eng::vec2 velocity{1, 0.5f};
    int hits = 0;
    void update() override {
        eng::scene_object& o = object();
        eng::vec3 p = o.local_position;
        p.x += velocity.x * w().time.delta;
        p.y += velocity.y * w().time.delta;
        if (p.x > 8 || p.x < -2) velocity.x = -velocity.x;
        if (p.y > 4.5f || p.y < -4.5f) velocity.y = -velocity.y;
        o.local_position = p;
    }
    void on_contact(eng::scene_object& other) override {
        // Only shots count; two targets that touch leave the number as it is.
        if (other.tag == tags::tiro) ++hits;
    }
};

// Flies right until it touches a target or leaves the field, then goes
// back to the pool by deactivating itself.
struct sandbox_shot final : eng::behaviour_of<sandbox_shot> {
    float speed = 12;
    void update() override {
        eng::scene_object& o = object();
        o.local_position.x += speed * w().time.delta;
        // Tested on the world position, though the move is in the parent's space. From -6.5 to 10
        // at speed 12 takes about 1.4 s, so one turret has some fourteen shots in flight at most.
        if (o.position().x > 10) o.set_active(false);
    }
    void on_contact(eng::scene_object& other) override {
        if (other.tag == tags::inimigo) object().set_active(false);
    }
};

// Fires a pooled shot every tenth of a second and sways on a routine.
struct sandbox_turret final : eng::behaviour_of<sandbox_turret> {
    float tempotiro = 0;
    void start() override { start_routine(sway()); }
    void update() override {
        tempotiro += w().time.delta;
        if (tempotiro <= 0.1f || !run_of(w()).pool) return;
        if (eng::scene_object* s = run_of(w()).pool->pegar_tiro_player()) {
            s->set_active(true);
            s->set_position(object().position() + eng::vec3{0.5f, 0, 0});
        }
        // Reset even when the pool had no shot to give, so the next try waits again. The excess is
        // dropped: with frames of 0.03 s a shot leaves every 0.12 s.
        tempotiro = 0;
    }
    // The two steps cancel out, so the height is back where it began after each one-second round.
    // The waits are what hand control back to the engine from the endless loop.
    eng::routine sway() {
        for (;;) {
            object().local_position.y += 0.5f;
            co_await eng::wait_seconds(0.5f);
            object().local_position.y -= 0.5f;
            co_await eng::wait_seconds(0.5f);
        }
    }
};

eng::object_ref make_template(eng::world& w, const char* name, std::string_view tag, float radius) {
    eng::scene_object& t = w.create_template(name);
    t.tag = tag;
    t.add<eng::circle_collider>(eng::collider_def{.radius = radius});
    return t.handle();
}

} // namespace

void build_sandbox_scene(eng::world& w) {
    blocks::main_camera(w);

    eng::scene_object& pool_obj = w.create("pool");
    auto& pool = pool_obj.add<tiro_player_pool>();
    eng::scene_object& shots = w.create("tiros_player", &pool_obj);
    pool.tiros_player = shots.handle();
    eng::scene_object& shot_t = w.create_template("tiro_player");
    shot_t.tag = tags::tiro;
    shot_t.add<eng::circle_collider>(eng::collider_def{.radius = 0.1f});
    shot_t.add<sandbox_shot>();
    pool.tiro_player = shot_t.handle();
    pool.inimigo1 = make_template(w, "inimigo1", tags::inimigo, 0.4f);
    pool.inimigos1 = w.create("inimigos1", &pool_obj).handle();
    pool.explosao = make_template(w, "explosao", eng::untagged, 0.1f);
    pool.explosoes = w.create("explosoes", &pool_obj).handle();

    eng::scene_object& turret = w.create("turret");
    turret.local_position = {-7, 0, 0};
    turret.add<sandbox_turret>();

    // The targets start on a diagonal inside the mover's bounds, from (2, -3) to (6.5, 3). Each is
    // faster than the last and the odd ones head down: the second gets (1.0, -0.6), the third
    // (1.3, 0.8).
    for (int i = 0; i < 4; ++i) {
        eng::scene_object& m = w.create("target" + std::to_string(i));
        m.tag = tags::inimigo;
        m.local_position = {2.0f + i * 1.5f, -3.0f + i * 2.0f, 0};
        m.add<eng::circle_collider>(eng::collider_def{.radius = 0.5f});
        auto& mv = m.add<sandbox_mover>();
        mv.velocity = {0.7f + 0.3f * i, (i % 2 ? -1.0f : 1.0f) * (0.4f + 0.2f * i)};
    }
}
