// The level pool: what it makes before the first frame and how it hands
// objects out.
#include <gtest/gtest.h>

#include "game/core/run_state.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "platform/world.hpp"

namespace {

// Put on each template, so that the copies the pool makes carry one and count how often they are
// enabled.
struct marker final : eng::behaviour_of<marker> {
    int enables = 0;
    void on_enable() override { ++enables; }
};

// A pool with a template for every kind, as a level scene would set it up.
struct pool_fixture : ::testing::Test {
    eng::world w;
    tiro_player_pool* pool = nullptr;
    eng::scene_object* shots = nullptr;

    // All is created between begin_building and end_building, and the pool's 32 references (16
    // containers, 16 templates) are set before building ends. The frame after that lets the tests
    // find a filled pool.
    void SetUp() override {
        w.begin_building();
        eng::scene_object& po = w.create("pool");
        pool = &po.add<tiro_player_pool>();
        auto container = [&](const char* name) { return w.create(name, &po).handle(); };
        auto templ = [&](const char* name) {
            eng::scene_object& t = w.create_template(name);
            // An odd place of its own, so that a clone can be seen to have taken it over.
            t.local_position = {1, 2, 0};
            t.add<marker>();
            return t.handle();
        };
        using P = tiro_player_pool;
        // Each row joins two pointers to members of the pool, container and template, with the
        // names of the objects to create for them. One loop then fills all the fields, and a new
        // kind needs one more row.
        struct row { eng::object_ref P::*c; eng::object_ref P::*t; const char* cn; const char* tn; };
        const row rows[] = {
            {&P::tiros_player, &P::tiro_player, "tiros_player", "tiro_player"},
            {&P::tiros_inimigo, &P::tiro_inimigo, "tiros_inimigo", "tiro_inimigo"},
            {&P::inimigos1, &P::inimigo1, "inimigos1", "inimigo1"},
            {&P::inimigos2, &P::inimigo2, "inimigos2", "inimigo2"},
            {&P::inimigos3, &P::inimigo3, "inimigos3", "inimigo3"},
            {&P::inimigos4, &P::inimigo4, "inimigos4", "inimigo4"},
            {&P::inimigos5, &P::inimigo5, "inimigos5", "inimigo5"},
            {&P::inimigos6, &P::inimigo6, "inimigos6", "inimigo6"},
            {&P::inimigos7, &P::inimigo7, "inimigos7", "inimigo7"},
            {&P::inimigos8, &P::inimigo8, "inimigos8", "inimigo8"},
            {&P::inimigos9, &P::inimigo9, "inimigos9", "inimigo9"},
            {&P::inimigos10, &P::inimigo10, "inimigos10", "inimigo10"},
            {&P::inimigos11, &P::inimigo11, "inimigos11", "inimigo11"},
            {&P::explosoes, &P::explosao, "explosoes", "explosao"},
            {&P::pontos, &P::ponto, "pontos", "ponto"},
            {&P::hits, &P::hit, "hits", "hit"},
        };
        for (const row& r : rows) {
            pool->*r.c = container(r.cn);
            pool->*r.t = templ(r.tn);
        }
        // The container of the player's shots, which is the parent of their clones.
        shots = (pool->tiros_player).get();
        w.end_building();
        w.run_frame(1.0f / 60);  // the pool makes its objects before its first frame
    }
};

TEST_F(pool_fixture, makes_every_object_once_before_the_first_frame) {
    EXPECT_EQ(run_of(w).pool, pool);
    EXPECT_EQ(pool->tiros_pool.size(), 40u);
    EXPECT_EQ(pool->tiros_inimigos_pool.size(), 50u);
    // Of the eleven enemy pools only the first and the last are measured. The total below covers
    // the others: 40 + 50 + 20 + 30 + 20 is 160, which leaves 220 for eleven pools of 20.
    EXPECT_EQ(pool->inimigos1_pool.size(), 20u);
    EXPECT_EQ(pool->inimigos11_pool.size(), 20u);
    EXPECT_EQ(pool->explosao_pool.size(), 20u);
    EXPECT_EQ(pool->hits_pool.size(), 30u);
    EXPECT_EQ(pool->pontos_pool.size(), 20u);
    // 380 pooled objects, 17 containers and the pool: nothing else is made later.
    std::size_t count = w.object_count();
    // The 17 is the 16 containers and the pool's own object. The templates are not in the count.
    EXPECT_EQ(count, 380u + 17u);
    // Half a second of frames, in which the pool must make nothing more.
    for (int i = 0; i < 30; ++i) w.run_frame(1.0f / 60);
    EXPECT_EQ(w.object_count(), count);

    eng::scene_object* first = pool->tiros_pool.front().get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "tiro_player(Clone)");
    EXPECT_FALSE(first->active_self());
    EXPECT_EQ(first->parent(), shots);
    EXPECT_EQ(first->position(), (eng::vec3{1, 2, 0}));  // the template's own place
    EXPECT_EQ(pool->inimigos7_pool.front().get()->name, "inimigo7(Clone)");
}

TEST_F(pool_fixture, hands_out_the_earliest_free_object) {
    eng::scene_object* a = pool->pegar_tiro_player();
    // Asking reserves nothing: the caller has to activate the object before asking again, or it
    // gets the same one twice.
    EXPECT_EQ(a, pool->pegar_tiro_player()) << "not activated yet, so it is still free";
    a->set_active(true);
    eng::scene_object* b = pool->pegar_tiro_player();
    EXPECT_NE(a, b);
    EXPECT_EQ(b, pool->tiros_pool[1].get());
    a->set_active(false);
    EXPECT_EQ(pool->pegar_tiro_player(), a) << "back in the pool and the earliest made";
}

// Running out is an ordinary answer: the pool does not grow and does not take back an object in
// use, so callers must be ready for null.
TEST_F(pool_fixture, returns_nothing_when_all_are_in_use) {
    for (int i = 0; i < 40; ++i) {
        eng::scene_object* s = pool->pegar_tiro_player();
        ASSERT_NE(s, nullptr) << i;
        s->set_active(true);
    }
    EXPECT_EQ(pool->pegar_tiro_player(), nullptr);
    // The look-up bound (120) is past the list's end: it must stop at 40.
    EXPECT_EQ(pool->quantiade_pool, 120);
    for (int i = 0; i < 20; ++i) pool->pegar_pontos()->set_active(true);
    EXPECT_EQ(pool->pegar_pontos(), nullptr);
}

TEST_F(pool_fixture, an_inactive_container_frees_everything_under_it) {
    eng::scene_object* a = pool->pegar_tiro_player();
    a->set_active(true);
    // The shot's own active flag is still on, yet it is handed out again. Being free is therefore
    // judged with the parents counted in, not by that flag alone.
    shots->set_active(false);
    EXPECT_EQ(pool->pegar_tiro_player(), a);
}

TEST_F(pool_fixture, a_handed_out_object_wakes_again_when_activated) {
    eng::scene_object* a = pool->pegar_inimigo1();
    auto* m = a->get<marker>();
    // Taken as a difference, because the clone may already have been enabled while the pool was
    // being made.
    int before = m->enables;
    a->set_active(true);
    EXPECT_EQ(m->enables, before + 1);
}

TEST(pool, missing_template_logs_and_hands_out_nothing) {
    eng::world w;
    // No container and no template is set. The pool must still get through its first frame,
    // register itself with the run and answer null.
    auto& pool = w.create("pool").add<tiro_player_pool>();
    w.run_frame(1.0f / 60);
    EXPECT_EQ(pool.pegar_tiro_player(), nullptr);
    EXPECT_TRUE(w.log.contains("no template"));
    EXPECT_EQ(run_of(w).pool, &pool);
}

} // namespace
