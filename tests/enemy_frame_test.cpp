// The enemies' shared frame, driven through the real templates in a small
// world: damage and the death step, the contact table, steering, firing
// and the pooled kind 1.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core/layers.hpp"
#include "game/core/run_state.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/enemies/tiroinimigo.hpp"
#include "level_test_world.hpp"
#include "platform/physics.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

using level_test::dt;

// Spawns enemies from the real templates and hands them contacts by calling on_contact with an
// object of the wanted tag, so most tests need no overlapping colliders. A shot's contact only
// subtracts hit points; score, explosion, pop-up and removal belong to the enemy's next step.
// Tests therefore hit first, run a frame, and look at the result after that.
class enemy_frame : public level_test::level_world {
protected:
    // The template named like a kind carries that kind.
    eng::object_ref templ(std::string_view kind) {
        return w.res.template_at("inimigos/" + std::string(kind));
    }
    inimigo_frame& enemy(eng::scene_object& o) { return *o.get<inimigo_frame>(); }

    // Hits by the tag, then the next frame (where death is tested).
    void hit(eng::scene_object& e, const char* tag, int times = 1) {
        eng::scene_object& other = tagged(tag);
        for (int i = 0; i < times; ++i) enemy(e).on_contact(other);
    }
    // Takes an id because a reference would dangle once the enemy is destroyed. An inactive object
    // counts as gone too.
    static bool gone(eng::world& w, eng::object_id id) {
        eng::scene_object* o = w.get(id);
        return !o || !o->active_in_hierarchy();
    }
};

// ---- damage and death ----------------------------------------------------------

TEST_F(enemy_frame, DeathComesInTheNextStepWithItsWholeSequence) {
    eng::scene_object& e = spawn(templ("inimigo2"), {3, 1, 0}, 2);
    // Taken while the enemy is alive, since `e` must not be used after the frame in which it is
    // removed.
    eng::object_id id = e.id();
    hit(e, "tiro", 3);  // 30 hit points: exactly 0
    EXPECT_EQ(enemy(e).vida, 0);
    // Zero hit points alone must not set the flag or give points. Both are checked again after one
    // frame.
    EXPECT_FALSE(run_of(w).destroi_of(enemy_named("inimigo2"))) << "damage is only subtracted in the contact";
    EXPECT_EQ(run_of(w).level.pontos, 0);

    frames(1);
    EXPECT_TRUE(run_of(w).destroi_of(enemy_named("inimigo2")));
    EXPECT_EQ(run_of(w).level.pontos, enemy_row(enemy_named("inimigo2")).pontos);
    EXPECT_EQ(w.get(id), nullptr) << "removed at the end of the frame of its death";
    EXPECT_EQ(count_named("explosaoparticles(Clone)"), 1);
    eng::scene_object* popup = w.find("pontos(Clone)");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent(), w.find("Canvas"));
    EXPECT_EQ(popup->get<eng::ui_text>()->text, "20");
    EXPECT_EQ(w.main_camera()->object().get<eng::animator>()->current_state(), "shake");
}

TEST_F(enemy_frame, OneHitPointLeftKeepsItFlying) {
    eng::scene_object& e = spawn(templ("inimigo4b"), {3, 0, 0});
    // One shot takes 10, so 11 leaves exactly 1, the smallest value that must survive the death
    // test.
    enemy(e).vida = 11;
    hit(e, "tiro");
    frames(3);
    EXPECT_TRUE(e.active_in_hierarchy());
    EXPECT_EQ(enemy(e).vida, 1);
    EXPECT_EQ(run_of(w).level.pontos, 0);
}

struct hits_case {
    const char* kind;
    const char* tag;
    int hits_to_kill;  // 0: that tag never kills it alone
    // Read straight after the contact, before a frame runs. Damage is not clamped at zero, so an
    // enemy with 30 points hit by a special stands at -70.
    int vida_after_one;
};

class enemy_hits : public enemy_frame, public ::testing::WithParamInterface<hits_case> {};

// A special (100) kills every kind of 50 or fewer at once, inimigo7 in three
// and inimigo8 in seven; the ship's body (150) kills all but inimigo7 (left
// at 150) and inimigo8 (unhurt).
TEST_P(enemy_hits, HitPointsOfTheTable) {
    const hits_case& c = GetParam();
    eng::scene_object& e = spawn(templ(c.kind), {3, 0, 0});
    eng::object_id id = e.id();
    // Read before the first hit, because the enemy may no longer exist when the score is compared.
    const int points = enemy(e).pontos_i;
    hit(e, c.tag);
    EXPECT_EQ(enemy(e).vida, c.vida_after_one);
    // For a tag that cannot kill alone, two frames are run to give a wrongly started death time to
    // show.
    if (c.hits_to_kill == 0) {
        frames(2);
        EXPECT_FALSE(gone(w, id));
        return;
    }
    // The first hit has already landed, so the loop adds the rest with a frame before each. For
    // inimigo7 and the special, 300 goes to 200, 100 and 0: it must live through the frames after
    // the first two hits and die in the one after the third. The enemy is looked up again by id
    // each time.
    for (int i = 1; i < c.hits_to_kill; ++i) {
        frames(1);
        ASSERT_FALSE(gone(w, id)) << "dead after " << i << " hits";
        hit(*w.get(id), c.tag);
    }
    frames(1);
    EXPECT_TRUE(gone(w, id));
    EXPECT_EQ(run_of(w).level.pontos, points);
}

// The last number is the kind's hit points less one blow: 100 for the special, 150 for the ship,
// 10 for a shot. inimigo8 has 700, so a special leaves 600 and the seventh reaches 0, while the
// ship's body leaves 700 untouched. Changing a kind's hit points means changing both numbers in
// its rows.
INSTANTIATE_TEST_SUITE_P(
    kinds, enemy_hits,
    ::testing::Values(hits_case{"inimigo1", "especial", 1, -70}, hits_case{"inimigo2", "especial", 1, -70},
                      hits_case{"inimigo3", "especial", 1, -70}, hits_case{"inimigo4", "especial", 1, -70},
                      hits_case{"inimigo4b", "especial", 1, -50}, hits_case{"inimigo5", "especial", 1, -70},
                      hits_case{"inimigo5b", "especial", 1, -70}, hits_case{"inimigo6", "especial", 1, -50},
                      hits_case{"inimigo6b", "especial", 1, -70}, hits_case{"inimigo7", "especial", 3, 200},
                      hits_case{"inimigo8", "especial", 7, 600}, hits_case{"inimigo9", "especial", 1, -70},
                      hits_case{"inimigo9b", "especial", 1, -70}, hits_case{"inimigo9c", "especial", 1, -70},
                      hits_case{"inimigo2", "Player", 1, -120}, hits_case{"inimigo6", "Player", 1, -100},
                      hits_case{"inimigo1", "Player", 1, -120}, hits_case{"inimigo7", "Player", 0, 150},
                      hits_case{"inimigo8", "Player", 0, 700}, hits_case{"inimigo9c", "tiro", 3, 20}),
    [](const auto& info) { return std::string(info.param.kind) + "_" + info.param.tag; });

TEST_F(enemy_frame, TheShipsBodyDoesNotEvenFlashTheHeavyCruiser) {
    eng::scene_object& e = spawn(templ("inimigo8"), {3, 0, 0}, 2);
    hit(e, "Player");
    EXPECT_EQ(enemy(e).sprite->mat, eng::material::normal);
    // The shot is the counter-check: this kind does flash when hurt, so the normal material above
    // is due to the ship's contact.
    hit(e, "tiro");
    EXPECT_EQ(enemy(e).sprite->mat, eng::material::hit);
    frames(4);  // 0.05 s later the flash is over
    EXPECT_EQ(enemy(e).sprite->mat, eng::material::normal);
}

TEST_F(enemy_frame, LeavingByTheLimitGivesNothing) {
    run_of(w).level.drop = 101;  // a death would surely drop
    eng::scene_object& e = spawn(templ("inimigo3"), {3, 0, 0});
    eng::object_id id = e.id();
    hit(e, "limiteinimigo");
    // Leaving by the limit removes the enemy much like a death does, so the lines below go through
    // each reward and effect of a death and expect none of them.
    frames(1);
    EXPECT_EQ(w.get(id), nullptr);
    EXPECT_EQ(run_of(w).level.pontos, 0);
    EXPECT_FALSE(run_of(w).destroi_of(enemy_named("inimigo3")));
    EXPECT_EQ(count_named("item(Clone)"), 0);
    EXPECT_EQ(count_named("explosaoparticles(Clone)"), 0);
    EXPECT_EQ(count_named("pontos(Clone)"), 0);
    EXPECT_EQ(w.store.get_int("score1"), 0);
}

TEST_F(enemy_frame, TheExplodingKindOfTheCampaignAddsToScore1) {
    eng::scene_object& e = spawn(templ("inimigo3"), {3, 0, 0});
    hit(e, "especial");
    frames(1);
    EXPECT_EQ(w.store.get_int("score1"), 10);
    EXPECT_EQ(run_of(w).level.pontos, enemy_row(enemy_named("inimigo3")).pontos);

    // Loading another scene ends the old enemy, so a new one is spawned. The store outlives the
    // change, and its 10 from the first death must stay as it is.
    w.load_scene_now("outra");
    eng::scene_object& e2 = spawn(templ("inimigo3"), {3, 0, 0});
    hit(e2, "especial");
    frames(1);
    EXPECT_EQ(w.store.get_int("score1"), 10) << "only in the scene \"fase1\"";
}

struct drop_case {
    const char* kind;
    int drop;
    // A death drops one item at most, so 20 means that every death dropped and 0 that none did.
    int items;  // of 20 deaths
};

class enemy_drops : public enemy_frame, public ::testing::WithParamInterface<drop_case> {};

// A draw of 1..100 drops when below `drop`: 1 never, 101 always; the two
// heavy kinds drop without a draw.
TEST_P(enemy_drops, DropDraw) {
    const drop_case& c = GetParam();
    // Set before the enemies die, as the chance is applied at the moment of death.
    run_of(w).level.drop = c.drop;
    for (int i = 0; i < 20; ++i) {
        eng::scene_object& e = spawn(templ(c.kind), {2, 0, 0});
        // Goes straight to the death step without a contact, so the next frame kills the enemy
        // whatever its kind can take.
        enemy(e).vida = 0;
        frames(1);
    }
    // The items of all twenty deaths are still in the world here, so a single count at the end is
    // enough.
    EXPECT_EQ(count_named("item(Clone)"), c.items);
}

INSTANTIATE_TEST_SUITE_P(bounds, enemy_drops,
                         ::testing::Values(drop_case{"inimigo2", 1, 0}, drop_case{"inimigo2", 101, 20},
                                           drop_case{"inimigo1", 101, 20}, drop_case{"inimigo7", 1, 20},
                                           drop_case{"inimigo8", 0, 20}),
                         [](const auto& info) {
                             // The kind alone would not do as a name, because inimigo2 appears
                             // with two different chances.
                             return std::string(info.param.kind) + "_drop" + std::to_string(info.param.drop);
                         });

// ---- contacts, markers and steering ------------------------------------------------

TEST_F(enemy_frame, MarkersFlipOnlyTheKindsWithFlags) {
    eng::scene_object& flyer = spawn(templ("inimigo2"), {3, 0, 0});
    eng::scene_object& straight = spawn(templ("inimigo6"), {3, 2, 0});
    hit(flyer, "inimigoabaixa");
    // The straight flyer gets the same marker as a control: its flag must stay false.
    hit(straight, "inimigoabaixa");
    EXPECT_TRUE(enemy(flyer).desce);
    EXPECT_FALSE(enemy(flyer).sobe);
    EXPECT_FALSE(enemy(straight).desce);
    hit(flyer, "inimigosobe");
    EXPECT_TRUE(enemy(flyer).sobe);
    // Each marker sets its own flag and clears the opposite one, so an enemy never has both after
    // a marker.
    EXPECT_FALSE(enemy(flyer).desce);
    float y = flyer.position().y;
    frames(1);
    // With `sobe` set, one frame lifts the enemy by speedY times the length of a step.
    EXPECT_NEAR(flyer.position().y, y + enemy(flyer).speedY * dt, 1e-5);
}

TEST_F(enemy_frame, VerticalStartByKind) {
    // A `direcao` of 1 goes with rising and 2 with sinking. With 0 the kind decides: inimigo6b
    // still starts upwards, while inimigo9 and inimigo6 start level.
    struct row { const char* kind; int direcao; bool sobe, desce; };
    const row rows[] = {{"inimigo9b", 1, true, false}, {"inimigo9c", 2, false, true},
                        {"inimigo6b", 0, true, false}, {"inimigo9", 0, false, false},
                        {"inimigo6", 0, false, false}};
    for (const row& r : rows) {
        inimigo_frame& e = enemy(spawn(templ(r.kind), {3, 0, 0}));
        EXPECT_EQ(e.direcao, r.direcao) << r.kind;
        EXPECT_EQ(e.sobe, r.sobe) << r.kind;
        EXPECT_EQ(e.desce, r.desce) << r.kind;
    }
    // This kind draws its start at random, so the loop checks that the flags agree with each draw.
    // It does not ask for both directions to turn up in eight tries.
    for (int i = 0; i < 8; ++i) {
        inimigo_frame& e = enemy(spawn(templ("inimigo4"), {3, 0, 0}));
        ASSERT_TRUE(e.direcao == 1 || e.direcao == 2);
        EXPECT_EQ(e.sobe, e.direcao == 1);
        EXPECT_EQ(e.desce, e.direcao == 2);
    }
}

struct wobble_case {
    const char* kind;
    float before;  // tempomovimento before a step of 0.25 s
    bool sobe, desce;
};

class enemy_wobble : public enemy_frame, public ::testing::WithParamInterface<wobble_case> {};

// Up then down for inimigo5, the reverse for 5b; a clock of exactly 0.5
// keeps the flags of the frame before.
TEST_P(enemy_wobble, HalfSecondsOfTheWobble) {
    const wobble_case& c = GetParam();
    eng::scene_object& e = spawn(templ(c.kind), {3, 0, 0});
    inimigo_frame& f = enemy(e);
    // The step adds 0.25 before the flags are chosen. For inimigo5, 0 becomes 0.25 and it rises,
    // 0.25 becomes 0.5 and nothing changes, 0.5 becomes 0.75 and it sinks.
    f.tempomovimento = c.before;
    // With both flags cleared, a kept state reads as false and false, which neither half of the
    // wobble produces.
    f.sobe = false;  // a marker's say, which only the wobble overrides
    f.desce = false;
    w.run_frame(0.25f);
    EXPECT_EQ(f.sobe, c.sobe);
    EXPECT_EQ(f.desce, c.desce);
}

INSTANTIATE_TEST_SUITE_P(
    clock, enemy_wobble,
    ::testing::Values(wobble_case{"inimigo5", 0, true, false}, wobble_case{"inimigo5", 0.25f, false, false},
                      wobble_case{"inimigo5", 0.5f, false, true}, wobble_case{"inimigo5b", 0, false, true},
                      wobble_case{"inimigo5b", 0.25f, false, false}, wobble_case{"inimigo5b", 0.5f, true, false}),
    [](const auto& info) {
        // Test names take no decimal point, so the clock is written in hundredths: 0.25 becomes
        // 25.
        return std::string(info.param.kind) + "_" + std::to_string(static_cast<int>(info.param.before * 100));
    });

TEST_F(enemy_frame, WobbleClockWrapsAtOne) {
    inimigo_frame& f = enemy(spawn(templ("inimigo5"), {3, 0, 0}));
    // 0.75 and 0.25 are exact in binary, so the sum is exactly 1 and the wrapped clock can be
    // compared with 0 without a tolerance.
    f.tempomovimento = 0.75f;
    w.run_frame(0.25f);
    EXPECT_EQ(f.tempomovimento, 0);
}

TEST_F(enemy_frame, HeavyCruiserStopsBetweenFourAndFive) {
    // Spawning already runs the enemy's first step, which is why the speed is checked before
    // another frame. The stop is decided from the x remembered from the step before, so a cruiser
    // placed inside the window still flies on for that first step and halts in the second.
    eng::scene_object& e = spawn(templ("inimigo8"), {4.6f, 0, 0}, 2);
    inimigo_frame& f = enemy(e);
    // Its first step started from the x of no previous step.
    EXPECT_GT(f.speedX, 0);
    frames(1);
    EXPECT_EQ(f.speedX, 0);
    // Stopping sideways starts the vertical patrol, so the x must hold over the next 30 frames
    // while the y moves.
    EXPECT_EQ(f.speedY, 2);
    float x = e.position().x;
    frames(30);
    EXPECT_EQ(e.position().x, x);
    EXPECT_NE(e.position().y, 0);
}

TEST_F(enemy_frame, HeavyCruiserSteppingOverTheWindowFliesOn) {
    eng::scene_object& e = spawn(templ("inimigo8"), {5.05f, 0, 0}, 2);
    inimigo_frame& f = enemy(e);
    // At this speed no remembered x lies between 4 and 5: the enemy goes from about 5 to about 3.5
    // and then to about 2. The stop depends on a step being seen inside the window, not on
    // crossing it.
    f.speedX = 90;  // 1.5 units a frame: from above 5 to below 4
    frames(1);
    frames(1);
    EXPECT_EQ(f.speedX, 90);
    EXPECT_LT(e.position().x, 3);
}

// ---- firing ------------------------------------------------------------------------

TEST_F(enemy_frame, FirstVolleyOneIntervalAfterTheFirstFrame) {
    eng::scene_object& e = spawn(templ("inimigo9"), {3, 0.5f, 0}, 1.5f);  // every second
    inimigo_frame& f = enemy(e);
    // Standing still keeps the muzzle in place, so the shot can be compared with the ship's
    // position after the volley.
    f.speedX = 0;
    // The step run by the spawn has already moved the clock, so it is set back to give a full
    // interval from here.
    f.tempotiro = 0;
    // Three steps of 0.25 s bring the clock to 0.75, short of the one-second interval. The fourth
    // reaches 1 and fires.
    frames(3, 0.25f);
    EXPECT_EQ(count_named("tiroinimigo(Clone)"), 0);
    frames(1, 0.25f);
    std::vector<eng::scene_object*> shots = w.find_all_with_tag("tiroinimigo");
    ASSERT_EQ(shots.size(), 1u);
    eng::vec3 origin = f.nave->position();
    EXPECT_NEAR(shots[0]->position().x, origin.x - 0.9f, 1e-5);
    EXPECT_NEAR(shots[0]->position().y, origin.y, 1e-5);
    EXPECT_EQ(shots[0]->local_scale, (eng::vec3{0.5f, 0.5f, 0}));
    // The volley sets the clock back to zero, so the next one is again a whole interval away.
    EXPECT_EQ(f.tempotiro, 0);
    EXPECT_LT(shots[0]->position().x, e.position().x - 0.5f) << "clear of the body";
}

TEST_F(enemy_frame, TwinCannonFiresTwoShotsThreeTenthsApart) {
    eng::scene_object& e = spawn(templ("inimigo6"), {3, 0, 0}, 1.5f);
    enemy(e).speedX = 0;
    // Puts the clock beyond the firing interval, so the very next frame fires.
    enemy(e).tempotiro = 2;
    frames(1);
    std::vector<eng::scene_object*> shots = w.find_all_with_tag("tiroinimigo");
    ASSERT_EQ(shots.size(), 2u);
    // The lower shot comes first in the list, so the difference is positive as well as 0.3 in
    // size.
    EXPECT_FLOAT_EQ(shots[1]->position().y - shots[0]->position().y, 0.3f);
    EXPECT_FLOAT_EQ(shots[0]->position().x, shots[1]->position().x);
}

TEST_F(enemy_frame, UnarmedKindsNeverFire) {
    for (const char* k : {"inimigo1", "inimigo4", "inimigo4b", "inimigo7"}) {
        eng::scene_object& e = spawn(templ(k), {3, 0, 0});
        // Without forward speed the enemies stay on the field for the whole wait, so silence
        // cannot come from their having left.
        enemy(e).speedX = 0;
    }
    // Ten seconds of game time, many times the one-second interval of an armed kind.
    frames(600);
    EXPECT_EQ(w.find_all_with_tag("tiroinimigo").size(), 0u);
}

// ---- the enemy shot ------------------------------------------------------------------

TEST_F(enemy_frame, EnemyShotIsRemovedByAnyEnemyAndLetsThePlayerBe) {
    struct row { const char* tag; bool removed; };
    const row rows[] = {{"inimigo", true}, {"especial", true}, {"limitetiro", true},
                        {"Player", false}, {"boss", false},    {"tiro", false}};
    for (const row& r : rows) {
        eng::scene_object& s = spawn(t.tiroinimigo, {0, 0, 0}, 0.5f);
        eng::object_id id = s.id();
        s.get<tiroinimigo>()->on_contact(tagged(r.tag));
        frames(1);
        EXPECT_EQ(w.get(id) == nullptr, r.removed) << r.tag;
        // Shots that were spared are cleared away, so that each row starts without the one before.
        if (w.get(id)) w.destroy(*w.get(id));
    }
}

TEST_F(enemy_frame, EnemyShotFliesStraightLeft) {
    eng::scene_object& s = spawn(t.tiroinimigo, {2, 1.5f, 0}, 0.5f);
    float speed = s.get<tiroinimigo>()->speed;
    ASSERT_GT(speed, 0);
    frames(30);
    // 31 steps and not 30, because the spawn itself runs the first one.
    EXPECT_NEAR(s.position().x, 2 - speed * dt * 31, 1e-4);
    EXPECT_EQ(s.position().y, 1.5f);
}

// ---- contacts through the physics ------------------------------------------------------

// The templates' colliders and layers meet the player's shots; an enemy's
// own shots pass through the enemies under the level's layer matrix.
TEST_F(enemy_frame, ShotsMeetEnemiesThroughTheLayers) {
    // The layer matrix decides which colliders meet at all, so it has to be set before the objects
    // overlap.
    layers::configurar(w.layers);
    eng::scene_object& e = spawn(templ("inimigo2"), {0, 0, 0}, 2);
    // All three objects sit at the origin and stay there, so only the layers decide who touches
    // whom.
    enemy(e).speedX = 0;
    enemy(e).speedY = 0;
    eng::scene_object& shot = w.create("tiro_teste");
    shot.tag = "tiro";
    shot.layer = layers::tiro;
    shot.add<eng::circle_collider>().radius = 0.1f;
    eng::scene_object& own = spawn(t.tiroinimigo, {0, 0, 0}, 0.5f);
    own.get<tiroinimigo>()->speed = 0;
    frames(2);
    // 30 less a single shot. The overlap lasts through both frames, yet it counts once and not
    // once per frame.
    EXPECT_EQ(enemy(e).vida, 20);
    // Touching an enemy would have removed this shot, as the tag table above shows, so its
    // survival means that no contact reached it.
    EXPECT_TRUE(own.active_in_hierarchy());
}

// ---- the pooled kind 1 -------------------------------------------------------------------

class pooled_enemy : public enemy_frame {
protected:
    tiro_player_pool* pool = nullptr;
    void SetUp() override {
        // The base class has to go first, since the world and the templates used below come from
        // it.
        enemy_frame::SetUp();
        eng::scene_object& po = w.create("pool");
        pool = &po.add<tiro_player_pool>();
        pool->inimigo1 = template_of(t.looks, look_named("inimigo1"));
        pool->inimigos1 = w.create("inimigos1", &po).handle();
        pool->ponto = t.ponto;
        pool->pontos = w.create("pontos", &po).handle();
        // Gives the pool a frame to get ready before a test takes an enemy or a pop-up from it.
        frames(1);
    }
    // Takes an enemy out the way a spawner would: ask the pool, switch it on, place it, then run
    // its first frame. Tests read hit points and material after that frame, when a reused enemy
    // must already be fresh.
    eng::scene_object& hand_out(eng::vec3 at) {
        eng::scene_object* o = pool->pegar_inimigo1();
        EXPECT_NE(o, nullptr);
        o->set_active(true);
        o->set_position(at);
        frames(1);
        return *o;
    }
};

TEST_F(pooled_enemy, ComesBackWholeAfterAFlashCutShort) {
    eng::scene_object& e = hand_out({3, 0, 0});
    hit(e, "tiro");
    EXPECT_EQ(enemy(e).sprite->mat, eng::material::hit);
    // The pooled enemy goes inactive within the contact itself, with no frame in between, so the
    // flash has no chance to run out.
    hit(e, "limiteinimigo");  // back to the pool mid-flash
    EXPECT_FALSE(e.active_in_hierarchy());
    EXPECT_EQ(run_of(w).level.pontos, 0);

    eng::scene_object& again = hand_out({4, 1, 0});
    // Getting the same object back matters here: a different one would show clean values without
    // proving any reset.
    EXPECT_EQ(&again, &e) << "the earliest-made free object comes out";
    EXPECT_EQ(enemy(e).sprite->mat, eng::material::normal);
    EXPECT_EQ(enemy(e).vida, 30);
    EXPECT_FALSE(enemy(e).fim);
    EXPECT_TRUE(e.get<eng::circle_collider>()->enabled());
}

TEST_F(pooled_enemy, DeathHandsItBackWithAPooledPopUp) {
    eng::scene_object& e = hand_out({3, 0, 0});
    hit(e, "especial");
    frames(1);
    EXPECT_FALSE(e.active_in_hierarchy());
    EXPECT_TRUE(run_of(w).destroi_of(enemy_named("inimigo1")));
    EXPECT_EQ(run_of(w).level.pontos, 10);
    // Death leaves `fim` set and the collider off on the pooled object. The second hand_out below
    // has to undo both, besides refilling the hit points, or the enemy would return unable to be
    // hit.
    EXPECT_TRUE(enemy(e).fim);
    EXPECT_FALSE(e.get<eng::circle_collider>()->enabled());
    // The pooled pop-up is called "ponto(Clone)", while the unpooled kinds create "pontos(Clone)",
    // so the name shows which way was taken.
    eng::scene_object* popup = w.find("ponto(Clone)");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent(), w.find("Canvas"));
    EXPECT_EQ(popup->get<eng::ui_text>()->text, "10");

    eng::scene_object& again = hand_out({3, 0, 0});
    EXPECT_EQ(&again, &e);
    EXPECT_EQ(enemy(e).vida, 30);
    EXPECT_FALSE(enemy(e).fim);
    EXPECT_TRUE(e.get<eng::circle_collider>()->enabled());
    frames(60);  // the pop-up goes back to the pool by itself
    // The pointer is still good after 60 frames because a pooled pop-up is switched off, not
    // destroyed.
    EXPECT_FALSE(popup->active_self());
}

TEST_F(pooled_enemy, NoFreePopUpStillScores) {
    // Switching every pop-up on leaves the pool with no free one to give. The death must then go
    // through without it and still score and finish.
    for (eng::object_ref& p : pool->pontos_pool) p->set_active(true);
    eng::scene_object& e = hand_out({3, 0, 0});
    hit(e, "especial");
    frames(1);
    EXPECT_EQ(run_of(w).level.pontos, 10);
    EXPECT_TRUE(enemy(e).fim);
}

} // namespace
