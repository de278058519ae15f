// The campaign scene "fase1" as the game builds it: the director's
// templates and their kinds, the pool it fills, the fade overlay, the
// classic look of enemies, and the ship's real shots scoring on a real wave.
#include <gtest/gtest.h>

#include <string>

#include "game/core/layers.hpp"
#include "game/core/run_state.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/enemies/inimigo_frame.hpp"
#include "game/enemies/inimigos.hpp"
#include "game/enemies/tiroinimigo.hpp"
#include "game/game.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/ship/personagem.hpp"
#include "platform/physics.hpp"
#include "platform/raster/pixel_art.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"
#include "test_driver.hpp"
#include "test_world.hpp"

namespace {

constexpr float dt = 1.0f / 60;
using R = respawinimigos;

// Bases are built before members, so the driver is handed w before w exists. Its constructor may
// keep the reference but must not use the world yet.
class campaign_scene : public ::testing::Test, public test::driver {
protected:
    campaign_scene() : driver(w, dt) {}
    eng::world w;
    // Null until load() runs, and looked up again by each load, so a pointer copied from it should
    // not be kept across a second one.
    respawinimigos* d = nullptr;

    // Leaves the scene unloaded, so a test can still change the store before it calls load().
    void SetUp() override {
        install_game(w, {false});
        test::add_art(w);
        w.res.add_material("hit", eng::material::hit);
    }

    // A failed assertion returns from this function only; the test that called it carries on.
    void load() {
        ASSERT_TRUE(w.load_scene_now("fase1"));
        d = w.find("respawinimigo")->get<respawinimigos>();
        ASSERT_NE(d, nullptr);
    }
    // With its collider off the ship cannot be hit, and a fixed place keeps its line of fire
    // steady. Call it before each frame, since the frame may move the ship.
    void untouchable_ship_at(float y) {
        eng::scene_object* ship = w.find("Player");
        if (auto* c = ship->get<eng::capsule_collider>()) c->set_enabled(false);
        ship->set_position({-5, y, 0});
    }
};

// One expected row: the look to search by, the name its template must have, and the kind it must
// behave as.
struct look_kind {
    look_id look;
    const char* name;
    const char* kind;
};

TEST_F(campaign_scene, TemplatesAreNamedAfterTheirLooksAndCarryTheirKinds) {
    load();
    // Most looks have a kind of their own name. Five borrow another's: inimigo1b acts as inimigo2,
    // 1c as 6b, 1d as 4b, 10 as 4 and 11 as 6.
    const look_kind rows[] = {
        {look_named("inimigo1b"), "inimigo1b", "inimigo2"}, {look_named("inimigo1c"), "inimigo1c", "inimigo6b"},
        {look_named("inimigo1d"), "inimigo1d", "inimigo4b"}, {look_named("inimigo2"), "inimigo2", "inimigo2"},
        {look_named("inimigo3"), "inimigo3", "inimigo3"},   {look_named("inimigo4"), "inimigo4", "inimigo4"},
        {look_named("inimigo4b"), "inimigo4b", "inimigo4b"}, {look_named("inimigo5"), "inimigo5", "inimigo5"},
        {look_named("inimigo5b"), "inimigo5b", "inimigo5b"}, {look_named("inimigo6"), "inimigo6", "inimigo6"},
        {look_named("inimigo6b"), "inimigo6b", "inimigo6b"}, {look_named("inimigo7"), "inimigo7", "inimigo7"},
        {look_named("inimigo8"), "inimigo8", "inimigo8"},   {look_named("inimigo9"), "inimigo9", "inimigo9"},
        {look_named("inimigo9b"), "inimigo9b", "inimigo9b"}, {look_named("inimigo9c"), "inimigo9c", "inimigo9c"},
        {look_named("inimigo10"), "inimigo10", "inimigo4"}, {look_named("inimigo11"), "inimigo11", "inimigo6"},
    };
    for (const look_kind& r : rows) {
        eng::scene_object* t = template_of(d->templates, r.look).get();
        // Stops at the first missing template, since the checks after it read through the pointer.
        ASSERT_NE(t, nullptr) << r.name;
        EXPECT_EQ(t->name, r.name);
        EXPECT_EQ(t->tag, "inimigo") << r.name;
        EXPECT_EQ(t->layer, layers::inimigo) << r.name;
        auto* e = t->get<inimigo_frame>();
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_EQ(e->kind().name, r.kind) << r.name;
        // The template's own points must already equal its kind's, before any copy is spawned or
        // any frame has run.
        EXPECT_EQ(e->pontos_i, e->kind().pontos) << "points from the moment it is made";
        EXPECT_GT(e->speedX, 0) << r.name;
        EXPECT_NE(e->sprite->image, nullptr) << r.name << " has its own art";
        // A shot template is demanded only of kinds that fire; the others may leave it empty.
        if (e->kind().fires()) {
            EXPECT_TRUE(e->tiroinimigo) << r.name;
        }
    }
    // This one is not among the rows, so it is looked up by name in the resources. It too borrows
    // a kind, inimigo7.
    eng::object_ref wall = w.res.template_at("inimigo8b");
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->get<inimigo_frame>()->kind().name, "inimigo7");
    ASSERT_TRUE(w.res.template_at("pontos"));
}

TEST_F(campaign_scene, ThePoolMakesItsThreeHundredAndEighty) {
    load();
    // The pool is looked at only after a frame has run, which also gives the first wave time to
    // come out.
    frames(1);
    tiro_player_pool* p = run_of(w).pool;
    ASSERT_NE(p, nullptr);
    // Five lists of shots, explosions, pop-ups and hits are summed here and eleven of enemies in
    // the loop. Only the total is fixed, so moving objects from one list to another would still
    // pass.
    std::size_t n = p->tiros_pool.size() + p->tiros_inimigos_pool.size() + p->explosao_pool.size() +
                    p->pontos_pool.size() + p->hits_pool.size();
    for (auto* list : {&p->inimigos1_pool, &p->inimigos2_pool, &p->inimigos3_pool, &p->inimigos4_pool,
                       &p->inimigos5_pool, &p->inimigos6_pool, &p->inimigos7_pool, &p->inimigos8_pool,
                       &p->inimigos9_pool, &p->inimigos10_pool, &p->inimigos11_pool})
        n += list->size();
    EXPECT_EQ(n, 380u);
    ASSERT_NE(p->inimigos1_pool[0]->get<inimigo_frame>(), nullptr);
    EXPECT_EQ(p->inimigos1_pool[0]->get<inimigo_frame>()->id(), enemy_named("inimigo1"));
    int out = 0;
    // Pooled enemies wait inactive, so the active ones are those already sent out: nine from this
    // list.
    for (const eng::object_ref& r : p->inimigos1_pool) out += r->active_in_hierarchy() ? 1 : 0;
    EXPECT_EQ(out, 9) << "level 1's first wave comes in the first frame";
}

TEST_F(campaign_scene, TheOverlayClearsAsTheSceneStarts) {
    load();
    eng::scene_object* fade = w.find("transicao");
    ASSERT_NE(fade, nullptr);
    frames(1);
    EXPECT_GT(fade->get<eng::canvas_group>()->alpha, 0.5f);
    // 41 frames in all, about 0.68 seconds. The alpha must then be exactly 0, so the fade has to
    // end on its limit and not merely come near it.
    frames(40);
    EXPECT_EQ(fade->get<eng::canvas_group>()->alpha, 0);
}

TEST_F(campaign_scene, EnemiesAndTheirShotsTurnBlackInTheClassicLook) {
    // Set before the scene loads, so the run already has the setting when it starts. The assertion
    // below checks that it got through.
    w.store.set_int("visual_retro", 1);
    load();
    frames(2);
    ASSERT_TRUE(run_of(w).ship.visual_retro);
    eng::scene_object* e = w.spawn(template_of(d->templates, look_named("inimigo6")), {6, 0, 0});
    // Moves the shot timer ahead so that the enemy fires within the next two frames, without
    // waiting out its usual delay.
    e->get<inimigo_frame>()->tempotiro = 2;
    frames(2);
    EXPECT_EQ(e->get<eng::sprite_renderer>()->tint, eng::colors::black);
    eng::scene_object* shot = w.find("tiroinimigo(Clone)");
    ASSERT_NE(shot, nullptr);
    // Gives the new shot a frame of its own to take the black tint before it is checked.
    frames(1);
    EXPECT_EQ(shot->get<eng::sprite_renderer>()->tint, eng::colors::black);
    EXPECT_EQ(w.main_camera()->background, eng::colors::retro_green);
}

TEST_F(campaign_scene, TheShipsShotsScoreOnTheFirstWave) {
    load();
    float t = 0;
    // The first two of the wave fly at y 2.44 and 2.17.
    while (t < 12) {
        // Repeated on each of some 720 frames. At y 2.3 the ship sits between the two enemies,
        // 0.14 below one and 0.13 above the other.
        untouchable_ship_at(2.3f);
        frames(1);
        t += dt;
    }
    EXPECT_GE(run_of(w).level.pontos, 20);
    bool popup_on_canvas = false;
    // The canvas's layer of pop-ups, under its panels.
    eng::scene_object* layer = w.find("flutuantes");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->parent(), w.find("Canvas"));
    // One pop-up under the layer is enough. Those not in use may have another parent, so the whole
    // list is searched.
    for (const eng::object_ref& r : run_of(w).pool->pontos_pool)
        popup_on_canvas |= r->parent() == layer;
    EXPECT_TRUE(popup_on_canvas) << "pooled kind 1 takes its pop-ups from the pool";
    // The high score must have kept up while the level is still running, with no end of run to
    // store it.
    EXPECT_GE(w.store.get_int("highscore"), run_of(w).level.pontos);
}

TEST_F(campaign_scene, LoadingAgainReusesTheTemplates) {
    load();
    frames(2);
    // Keeps its own reference, because load() replaces d and the comparison needs the template
    // from the first load.
    eng::object_ref first = template_of(d->templates, look_named("inimigo2"));
    // Counted two frames after the load, as the second count is, so both see the scene at the same
    // point. Any object left over from the first load would make the second larger.
    std::size_t objects = w.object_count();
    load();
    frames(2);
    EXPECT_EQ(template_of(d->templates, look_named("inimigo2")), first);
    EXPECT_EQ(w.object_count(), objects);
    // The reload also starts the run afresh, at level 1 with no points.
    EXPECT_EQ(run_of(w).level.fase, 1);
    EXPECT_EQ(run_of(w).level.pontos, 0);
}

} // namespace
