// The ship's weapons: auto-fire from the pool, the player shot, the special
// button with missile, sweep and beam, the manual shot and the pickup.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/core/layers.hpp"
#include "game/core/run_state.hpp"
#include "game/ship/arma_energia.hpp"
#include "game/ship/item.hpp"
#include "game/ship/missel.hpp"
#include "game/ship/tiro.hpp"
#include "platform/animator.hpp"
#include "ship_test_world.hpp"

namespace {

using ship_test::ship_world;

// Tests step a level scene at a fixed 1/64 s per frame and judge the weapons by what appears,
// moves and vanishes in the world. Charges and the chosen kind are shared state in
// run_of(w).specials, which a test sets before it calls the button handler. A press spawns its
// object at once, while contacts, set-up and removal need frames to run. Auto-fire goes on in the
// background, so checks pick objects by name or tag. Objects that may be destroyed are held by
// handle, which reads null once they are gone.
struct weapons_world : ship_world {
    botoes& hud() { return *s.botoes.get()->get<botoes>(); }
    eng::scene_object& special_button() { return *s.bt_especial.get(); }
    void press_special() { hud().especiall(special_button()); }
    // Gives the first active object of that name, or null. Inactive ones are passed over, so a
    // shot parked in the pool is never returned.
    eng::scene_object* named(const std::string& name) {
        eng::scene_object* found = nullptr;
        w.for_each_object([&](eng::scene_object& o) {
            if (!found && o.name == name && o.active_in_hierarchy()) found = &o;
        });
        return found;
    }
    // A target the missile sees, that nothing else touches.
    eng::scene_object& target(eng::vec3 at) {
        // It has the tag but no collider, so the missile can pick it while shots and the missile
        // itself pass through.
        eng::scene_object& o = w.create("alvo");
        o.tag = "inimigo";
        o.local_position = at;
        return o;
    }
    // A missile placed at `at` and past its first frame.
    missel& missile(eng::vec3 at) {
        eng::scene_object* m = w.spawn(w.res.template_at("missel"), at);
        return *m->get<missel>();
    }
};

// ---- auto-fire --------------------------------------------------------------

TEST_F(weapons_world, auto_fire_takes_a_pooled_shot_on_the_first_frame_past_a_tenth) {
    // 1/64 s frames: 7 of them pass 0.1 s, so shots come every 7th frame.
    std::vector<int> fired_at;
    // 50 frames last 0.78 s, room for about seven shots. A shot is noticed by the active count
    // rising, which relies on no other shot going back to the pool in the same frame.
    for (int f = 0; f < 50; ++f) {
        int before = active_shots();
        frames(1);
        if (active_shots() > before) fired_at.push_back(f);
    }
    ASSERT_GE(fired_at.size(), 6u);
    // The clock restarts from zero at each shot. Six frames give 0.094 s and seven give 0.109 s,
    // so every gap is 7; carrying the spare 0.009 s over would mix in gaps of 6.
    for (std::size_t i = 1; i < fired_at.size(); ++i) EXPECT_EQ(fired_at[i] - fired_at[i - 1], 7);
    eng::scene_object* shot = run_of(w).pool->tiros_pool[0].get();
    EXPECT_EQ(shot->local_scale, (eng::vec3{0.5f, 0.5f, 1}));
    EXPECT_EQ(shot->tag, "tiro");
    EXPECT_EQ(shot->layer, layers::tiro);
}

TEST_F(weapons_world, a_new_shot_leaves_the_nose_and_flies_right) {
    // The ship gets an odd depth of 3 on purpose: the shot must take x and y from it but come out
    // at z 0.
    player().set_position({-2, 1.5f, 3});
    auto& pool = run_of(w).pool->tiros_pool;
    // The pool hands out its earliest free shot: the first one.
    eng::scene_object* first = pool[0].get();
    while (!first->active_self()) frames(1);
    // Read from the shot itself, so the expected distance below follows the art's value instead of
    // a copied number.
    float speed = first->get<tiro>()->speed;
    EXPECT_FLOAT_EQ(first->position().x, -2 + 0.9f) << "at the nose; it starts flying next frame";
    EXPECT_FLOAT_EQ(first->position().y, 1.5f);
    EXPECT_FLOAT_EQ(first->position().z, 0);
    frames(4);
    EXPECT_NEAR(first->position().x, -2 + 0.9f + speed * 4 * ship_test::dt, 1e-3f);
}

TEST_F(weapons_world, no_auto_fire_while_down_but_the_clock_keeps_counting) {
    // 40 frames add 0.625 s to the clock, which is why the check below can ask for more than 0.6.
    nave->morte = true;
    frames(40);
    EXPECT_EQ(active_shots(), 0);
    EXPECT_GT(nave->tempotiro, 0.6f);
    nave->morte = false;
    // The clock is already past 0.1 s, so one frame is enough. It then drops to exactly 0, so the
    // six intervals missed while down give a single shot, not a burst.
    frames(1);
    EXPECT_EQ(active_shots(), 1) << "fires at once when back";
    EXPECT_EQ(nave->tempotiro, 0);
}

TEST_F(weapons_world, a_dry_pool_skips_shots_without_failing) {
    auto& pool = *run_of(w).pool;
    ASSERT_EQ(pool.tiros_pool.size(), 40u);
    // Every pooled shot is made busy and frozen, so none can reach a limit and free its place
    // during the test.
    for (auto& r : pool.tiros_pool) {
        r.get()->set_active(true);
        r.get()->set_position({-20, 20, 0});  // flying far from every limit
        r.get()->get<tiro>()->speed = 0;
    }
    frames(30);
    EXPECT_EQ(active_shots(), 40);
    // The bound is one interval of 7 frames, 0.1094 s. If a skipped shot left the clock running,
    // it would stand near 0.47 s after these 30 frames.
    EXPECT_LE(nave->tempotiro, 0.11f) << "the shot is skipped, the interval starts again";
    // A place in the middle is freed, so the search has to go past 17 busy shots to find it.
    pool.tiros_pool[17].get()->set_active(false);
    // Eight frames are one more than an interval, so at least one attempt to fire falls inside
    // them wherever the clock stood.
    frames(8);
    EXPECT_TRUE(pool.tiros_pool[17].get()->active_self()) << "the freed shot is taken next";
    EXPECT_NEAR(pool.tiros_pool[17].get()->position().x, pos().x + 0.9f, 0.4f);
}

TEST_F(weapons_world, a_shot_that_strikes_leaves_a_spark_and_goes_back_to_the_pool) {
    eng::scene_object& enemy = w.create("inimigo_de_teste");
    enemy.tag = "inimigo";
    enemy.layer = layers::inimigo;
    enemy.local_position = {0, 0, 0};
    enemy.add<eng::box_collider>().size = {0.5f, 3};
    // Until the first shot reaches it (about 0.3 s).
    int guard = 0;
    while (count_named("faisca(Clone)") == 0 && ++guard < 120) frames(1);
    // The loop gives up after 120 frames, about 1.9 s; this turns a spark that never came into a
    // failure instead of an endless wait.
    ASSERT_LT(guard, 120);
    EXPECT_EQ(count_named("faisca(Clone)"), 1);
    // Every shot past the enemy went back: none flies beyond it.
    for (auto& r : run_of(w).pool->tiros_pool) {
        if (r.get()->active_self()) {
            EXPECT_LT(r.get()->position().x, 1.0f);
        }
    }
    // Shots land about 7 frames apart, so two more strike in these 0.3 s. With the first that
    // would make three sparks if none had gone.
    seconds(0.3f);
    EXPECT_LE(count_named("faisca(Clone)"), 2) << "sparks remove themselves";
}

TEST_F(weapons_world, a_shot_limit_returns_shots_silently) {
    seconds(2);  // shots have reached the right limit
    EXPECT_EQ(count_named("faisca(Clone)"), 0);
    for (auto& r : run_of(w).pool->tiros_pool) {
        if (r.get()->active_self()) {
            EXPECT_LT(r.get()->position().x, 11.5f);
        }
    }
    // Two seconds are 128 frames, or about 18 shots fired. Ten or fewer still active means the
    // earlier ones did go back.
    EXPECT_LE(active_shots(), 10);
}

// ---- the special button -----------------------------------------------------------

TEST_F(weapons_world, the_level_starts_with_three_missiles) {
    // especialint counts the charges left; especial_i is the kind fired next: 1 missile, 2 sweep,
    // 3 beam.
    EXPECT_EQ(run_of(w).specials.especialint, 3);
    EXPECT_EQ(run_of(w).specials.especial_i, 1);
}

TEST_F(weapons_world, a_special_with_no_charges_does_nothing_at_all) {
    run_of(w).specials.especialint = 0;
    eng::animator& a = *special_button().get<eng::animator>();
    frames(1);
    std::string state = a.current_state();
    std::size_t objects = w.object_count();
    // Each kind is tried, because the empty check has to hold whichever weapon is selected.
    for (int kind = 1; kind <= 3; ++kind) {
        run_of(w).specials.especial_i = kind;
        press_special();
        frames(1);
    }
    EXPECT_EQ(run_of(w).specials.especialint, 0);
    EXPECT_EQ(a.current_state(), state) << "not even the bounce";
    EXPECT_EQ(named("missel(Clone)"), nullptr);
    EXPECT_EQ(named("especial2(Clone)"), nullptr);
    EXPECT_EQ(named("especial(Clone)"), nullptr);
    EXPECT_LE(w.object_count(), objects + 1);  // a spark at most, from the shots
}

TEST_F(weapons_world, each_kind_fires_its_weapon_from_the_nose_and_uses_a_charge) {
    const struct { int kind; const char* name; } cases[] = {
        {1, "missel(Clone)"}, {2, "especial2(Clone)"}, {3, "especial(Clone)"},
    };
    // One charge for each of the three cases, so the count runs 3, 2, 1 and ends at 0.
    run_of(w).specials.especialint = 3;
    player().set_position({-4, 1, 0});
    for (const auto& c : cases) {
        run_of(w).specials.especial_i = c.kind;
        int before = run_of(w).specials.especialint;
        press_special();
        EXPECT_EQ(run_of(w).specials.especialint, before - 1) << c.name;
        EXPECT_EQ(run_of(w).specials.especial_i, c.kind) << "firing never changes the kind";
        eng::scene_object* o = named(c.name);
        ASSERT_NE(o, nullptr) << c.name;
        // No frame has run since the press, so the object still stands at its spawn point, x -3.1,
        // and the tolerance can be tight.
        EXPECT_NEAR(o->position().x, -4 + 0.9f, 1e-4f) << c.name;
        EXPECT_FLOAT_EQ(o->position().y, 1) << c.name;
        EXPECT_EQ(o->tag, "especial") << c.name;
        EXPECT_EQ(special_button().get<eng::animator>()->current_state(), "scale_bounce");
    }
    eng::scene_object* beam = named("especial(Clone)");
    EXPECT_EQ(beam->local_scale, (eng::vec3{6, 0.14f, 0}));
    EXPECT_EQ(beam->local_rotation, (eng::vec3{}));
    EXPECT_EQ(run_of(w).specials.especialint, 0);
}

TEST_F(weapons_world, space_presses_the_special_button) {
    // The key is never released, so the later frames also check that holding it does not fire
    // again.
    key(eng::key::space, true);
    frames(1);
    EXPECT_NE(named("missel(Clone)"), nullptr);
    EXPECT_EQ(run_of(w).specials.especialint, 2);
    frames(3);
    EXPECT_EQ(run_of(w).specials.especialint, 2) << "once per press";
}

TEST_F(weapons_world, the_beam_crosses_enemies_and_stops_at_a_limit) {
    run_of(w).specials.especial_i = 3;
    eng::scene_object& enemy = w.create("inimigo_de_teste");
    enemy.tag = "inimigo";
    enemy.layer = layers::inimigo;
    enemy.local_position = {2, 0, 0};
    enemy.add<eng::box_collider>().size = {0.5f, 0.5f};
    press_special();
    // A handle, because the beam is destroyed during the test and a plain pointer would then
    // dangle.
    eng::object_ref beam = named("especial(Clone)")->handle();
    seconds(0.3f);
    ASSERT_TRUE(beam.get()) << "an ordinary enemy does not stop it";
    // The camera shakes for as long as the beam lives; the last check sees it back in its resting
    // state within two frames of the removal.
    EXPECT_EQ(w.main_camera()->object().get<eng::animator>()->current_state(), "shakeloop");
    int guard = 0;
    while (beam.get() && ++guard < 200) frames(1);
    EXPECT_FALSE(beam.get()) << "the right limit removes it";
    frames(2);
    EXPECT_EQ(w.main_camera()->object().get<eng::animator>()->current_state(), "New State");
}

TEST_F(weapons_world, the_sweep_lives_half_a_second_and_a_limit_only_switches_it_off) {
    run_of(w).specials.especial_i = 2;
    // The nose is then at x 8.4, so the wave meets the limit well before its half second is over.
    player().set_position({7.5f, 0, 0});  // close to the right limit
    press_special();
    eng::object_ref sweep = named("especial2(Clone)")->handle();
    eng::box_collider* box = sweep.get()->get<eng::box_collider>();
    EXPECT_EQ(box->offset, (eng::vec2{})) << "no boss: the collider stays put";
    seconds(0.3f);
    // This must stop the test on failure: box belongs to the sweep and may be read only while the
    // sweep exists.
    ASSERT_TRUE(sweep.get());
    EXPECT_FALSE(box->enabled()) << "the limit switched it off";
    seconds(0.25f);
    EXPECT_FALSE(sweep.get()) << "gone after half a second";
}

TEST_F(weapons_world, with_a_boss_the_sweep_starts_low_and_raises_its_collider) {
    eng::scene_object& boss = w.create("chefe");
    boss.tag = "boss";
    // Only the presence of the tag matters here; at x 30 the boss cannot be touched and so cannot
    // disturb the offsets.
    boss.local_position = {30, 0, 0};  // out of reach
    run_of(w).specials.especial_i = 2;
    press_special();
    eng::scene_object* sweep = named("especial2(Clone)");
    frames(1);  // its set-up
    eng::box_collider* box = sweep->get<eng::box_collider>();
    // One frame raises the offset by 800 / 64 = 12.5, from -200 to -187.5. After five frames it is
    // -137.5, and x has crept to about 0.0023.
    EXPECT_NEAR(box->offset.y, -200 + 800 * ship_test::dt, 1e-3f);
    frames(4);
    EXPECT_NEAR(box->offset.y, -200 + 800 * 5 * ship_test::dt, 1e-2f);
    EXPECT_NEAR(box->offset.x, 0.03f * 5 * ship_test::dt, 1e-5f);
}

// Counts what touches its object.
struct contact_log final : eng::behaviour_of<contact_log> {
    std::vector<std::string> tags;
    // Each call adds an entry, even for a tag already seen, so a repeated contact shows up in the
    // count.
    void on_contact(eng::scene_object& other) override { tags.push_back(other.tag); }
};

TEST_F(weapons_world, a_sweep_hits_a_boss_it_crosses_once_however_fast_its_collider_flies) {
    // A boss at its place, fired at from the left of the field: the wave
    // reaches it in its half second, while the raised collider crosses the
    // field's height in a frame or two, far from the boss.
    player().set_position({-6, 0, 0});
    eng::scene_object& boss = w.create("chefe");
    boss.tag = "boss";
    boss.layer = layers::inimigo;
    boss.local_position = {4.5f, 1.5f, 0};
    // The box covers x 3.5 to 5.5 and y 0 to 3, so a wave leaving the nose at y 0 meets its lower
    // edge. The raised collider moves 12.5 a frame, more than the box's height.
    boss.add<eng::box_collider>().size = {2, 3};
    auto& log = boss.add<contact_log>();
    run_of(w).specials.especial_i = 2;
    // The log is not cleared between rounds, so the expected total equals the round number. The
    // second round shows that a hit by one sweep does not block the next.
    for (int sweep = 1; sweep <= 2; ++sweep) {
        SCOPED_TRACE(sweep);
        press_special();
        // Longer than the sweep's half second, so the first is gone before the second is fired.
        seconds(0.6f);  // the whole sweep
        // Auto-fire may also reach the boss, so only contacts tagged as specials are counted.
        EXPECT_EQ(std::count(log.tags.begin(), log.tags.end(), "especial"), sweep) << "once per sweep";
        EXPECT_EQ(std::count(w.log.lines().begin(), w.log.lines().end(), "casdadasd"), sweep);
    }
}

TEST_F(weapons_world, a_sweep_that_does_not_reach_a_boss_leaves_it_alone) {
    player().set_position({-6, 0, 0});
    eng::scene_object& boss = w.create("chefe");
    boss.tag = "boss";
    boss.layer = layers::inimigo;
    // The near edge of the box is at x 11, some 16 units from the nose at -5.1.
    boss.local_position = {12, 0, 0};  // past the wave's half second of travel
    boss.add<eng::box_collider>().size = {2, 3};
    auto& log = boss.add<contact_log>();
    run_of(w).specials.especial_i = 2;
    press_special();
    seconds(0.6f);
    EXPECT_EQ(std::count(log.tags.begin(), log.tags.end(), "especial"), 0);
}

TEST_F(weapons_world, the_manual_shot_is_not_pooled_and_is_removed_at_the_limit) {
    player().set_position({8, -2, 0});
    hud().atirou();
    // No frame has run since the press and auto-fire has not reached its first interval, so the
    // shot found is the manual one.
    eng::scene_object* shot = named("tiro(Clone)");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->local_scale, (eng::vec3{0.04f, 0.06f, 0}));
    EXPECT_NEAR(shot->position().x, 8.9f, 1e-4f);
    EXPECT_FLOAT_EQ(shot->position().y, -2);
    eng::object_ref r = shot->handle();
    seconds(0.5f);
    EXPECT_FALSE(r.get()) << "removed, not parked";
}

// ---- the missile --------------------------------------------------------------

TEST_F(weapons_world, the_missile_holds_its_height_inside_a_0_2_band) {
    // The missile holds while the target is within 0.1 above or below, edges included: 0.1 holds,
    // 0.15 climbs.
    const struct { float dy; int dir; } cases[] = {
        {0.1f, 0}, {-0.1f, 0}, {0.05f, 0}, {0.15f, 1}, {-0.5f, -1}, {3, 1},
    };
    for (const auto& c : cases) {
        eng::scene_object& t = target({6, 1 + c.dy, 0});
        missel& m = missile({0, 1, 0});
        frames(1);  // its first frame takes the target
        ASSERT_EQ(m.mais_proximo.get(), &t) << c.dy;
        float y = m.object().position().y;
        // The first frame only takes the target; height changes from the second frame on.
        ASSERT_FLOAT_EQ(y, 1) << c.dy;
        frames(1);
        // The step has a fixed size whatever the gap, so targets 0.5 and 3 away are judged by the
        // same figure.
        float step = m.velocidade_y * ship_test::dt;
        EXPECT_NEAR(m.object().position().y, y + c.dir * step, 1e-5f) << c.dy;
        // Both go before the next case, or the missile could pick up a target left over from this
        // one.
        w.destroy(m.object());
        w.destroy(t);
        frames(1);
    }
}

TEST_F(weapons_world, the_missile_takes_a_new_target_only_when_it_is_nearer) {
    eng::scene_object& far = target({8, 0, 0});
    missel& m = missile({0, 0, 0});
    frames(2);
    ASSERT_EQ(m.mais_proximo.get(), &far);
    // distancia_temp keeps the distance at which the target was taken, close to 8 here, so the one
    // placed 3 ahead beats it.
    float taken = m.distancia_temp;
    EXPECT_NEAR(taken, 8 - m.object().position().x, 0.2f);
    // A nearer one is taken; the record is not updated as targets move.
    eng::scene_object& near = target({m.object().position().x + 3, 0, 0});
    frames(1);
    EXPECT_EQ(m.mais_proximo.get(), &near);
    // The old target stays in the list as a candidate after losing its place.
    EXPECT_EQ(m.inimigos.size(), 2u);
}

TEST_F(weapons_world, a_passed_target_is_dropped_but_kept_and_others_are_pruned) {
    eng::scene_object& a = target({2, 0, 0});
    missel& m = missile({0, 0, 0});
    frames(2);
    ASSERT_EQ(m.mais_proximo.get(), &a);
    // Put the target behind the missile, farther than when it was taken.
    a.set_position({m.object().position().x - 3, 0, 0});
    frames(1);
    EXPECT_EQ(m.mais_proximo.get(), nullptr) << "dropped: it is behind";
    EXPECT_EQ(m.inimigos.size(), 1u) << "but still a candidate";
    // The record goes back to a large value; left at about 2, it would keep the target, now 3
    // away, from being taken again.
    EXPECT_EQ(m.distancia_temp, 1000);
    frames(1);
    EXPECT_EQ(m.mais_proximo.get(), &a) << "the nearest entry is taken on the next frame";
    // Inactive and destroyed entries leave the list.
    eng::scene_object& b = target({5, 0, 0});
    eng::scene_object& c = target({6, 0, 0});
    frames(1);
    EXPECT_EQ(m.inimigos.size(), 3u);
    // One entry is switched off and the other destroyed, as the list must shed both sorts.
    b.set_active(false);
    w.destroy(c);
    frames(3);
    EXPECT_EQ(m.inimigos.size(), 1u);
    EXPECT_EQ(m.inimigos[0].get(), &a);
}

TEST_F(weapons_world, the_missile_adds_the_boss_and_a_boss_contact_stops_it) {
    eng::scene_object& boss = w.create("chefe");
    boss.tag = "boss";
    boss.layer = layers::inimigo;
    boss.local_position = {3, 0, 0};
    boss.add<eng::box_collider>().size = {1, 1};
    missel& m = missile({0, 0, 0});
    // The contact destroys the missile, so m must not be used after the loop; only the handle can
    // tell that it is gone.
    eng::object_ref r = m.object().handle();
    frames(2);
    EXPECT_EQ(m.mais_proximo.get(), &boss);
    int guard = 0;
    while (r.get() && ++guard < 100) frames(1);
    EXPECT_FALSE(r.get());
}

// ---- the pickup ----------------------------------------------------------------

TEST_F(weapons_world, a_pickup_adds_a_charge_and_draws_a_new_kind) {
    // A fixed seed makes the draws repeat on each run, so the check that 12 pickups bring up all
    // three kinds cannot fail by chance.
    w.random.reseed(5);
    std::set<int> kinds;
    for (int i = 0; i < 12; ++i) {
        int before = run_of(w).specials.especialint;
        // Spawned right on the ship, so contact comes within the few frames below.
        eng::object_ref it = w.spawn(w.res.template_at("item"), pos())->handle();
        frames(3);
        EXPECT_FALSE(it.get()) << "collected and removed";
        EXPECT_EQ(run_of(w).specials.especialint, before + 1);
        EXPECT_GE(run_of(w).specials.especial_i, 1);
        EXPECT_LE(run_of(w).specials.especial_i, 3);
        kinds.insert(run_of(w).specials.especial_i);
    }
    EXPECT_EQ(kinds.size(), 3u) << "all three kinds come up";
    EXPECT_GE(count_named("hitv2(Clone)"), 1);
}

TEST_F(weapons_world, a_pickup_nobody_catches_drifts_off_and_is_removed) {
    eng::scene_object* it = w.spawn(w.res.template_at("item"), {-19, 4, 0});
    eng::object_ref r = it->handle();
    // Taken while the pickup still exists; 2 / v seconds later it has drifted about 2 more units
    // left, to around x -21.
    float v = it->get<item>()->velocidade;
    frames(2);
    EXPECT_LT(it->position().x, -19);
    seconds(2 / v);
    EXPECT_FALSE(r.get());
    EXPECT_EQ(run_of(w).specials.especialint, 3);
}

} // namespace
