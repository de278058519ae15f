// The level director: clock, firing window and wrap, guards, the wave
// scripts as the level runs them, the boss step, the next-level sequence,
// the high score and the scenery. Wave templates are inert markers here, so
// what the director makes can be counted and found where it put it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/run_state.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/hud/botoes.hpp"
#include "game/level/cenario.hpp"
#include "game/level/ondas.hpp"
#include "game/ship/personagem.hpp"
#include "level_test_world.hpp"
#include "platform/ui/canvas_group.hpp"
#include "scenes/scenery.hpp"

namespace {

using level_test::dt;
using R = respawinimigos;

// Away from the origin, so that local and world positions of the container's children differ and a
// test can tell which of the two was set.
constexpr eng::vec3 container_at{1, 0.5f, 0};


// SetUp gives the director a pool, panels, music, scenery and one inert template for each thing it
// can make. begin_level jumps to a level, frames() lets time pass, and new_copies reports what
// appeared since it was last called, so a wave is read as a difference between two calls.
class director : public level_test::level_world {
protected:
    // Plain pointers to objects the world owns. Tests that load another scene go through w after
    // that and no longer through these.
    respawinimigos* d = nullptr;
    eng::scene_object* container = nullptr;
    eng::scene_object *ganhou = nullptr, *ui = nullptr, *pause = nullptr, *player = nullptr, *hud = nullptr;
    eng::audio_source *musica = nullptr, *intro = nullptr, *looping = nullptr;
    std::map<std::string, int> made;  // copies seen so far, by name

    // An empty object used as a template: its copies carry the name and nothing that moves or
    // removes them.
    static eng::object_ref marker(eng::world& w, const std::string& name) {
        return w.create_template(name).handle();
    }
    // Makes a silent clip of a given length. Only the number of samples matters, since it decides
    // how long a source plays.
    const eng::audio_clip* clip(const std::string& name, float seconds) {
        auto c = std::make_unique<eng::audio_clip>();
        c->name = name;
        c->pcm.assign(static_cast<std::size_t>(seconds * eng::audio_sample_rate), 0);
        w.res.add_clip(std::move(c));
        // Ownership has moved to the resources, so the pointer is looked up again by name.
        return w.res.clip_at(name);
    }
    eng::audio_source* source(const char* name, const eng::audio_clip* c) {
        auto& a = w.create(name).add<eng::audio_source>();
        a.clip = c;
        return &a;
    }

    void SetUp() override {
        level_world::SetUp();
        for (int i = 1; i <= 8; ++i) {
            std::string n = "boss" + std::to_string(i);
            w.res.add_template(n, marker(w, n));
        }
        w.res.add_template("inimigo8b", marker(w, "inimigo8b"));
        // The tunes of levels 2 to 8. Level 1's is made below, with the source that plays it from
        // the start.
        for (int i = 2; i <= 8; ++i) clip("v2/fundo" + std::to_string(i), 30);

        eng::scene_object& po = w.create("tiro_player_pool");
        auto& pool = po.add<tiro_player_pool>();
        // inimigo1 is the enemy that comes from the pool. The others are copied from their
        // templates as they are needed.
        pool.inimigo1 = marker(w, "inimigo1");
        container = &w.create("inimigos1", &po);
        container->local_position = container_at;
        pool.inimigos1 = container->handle();

        ganhou = &w.create("ganhou");
        ganhou->set_active(false);
        ui = &w.create("ui");
        pause = &w.create("pause");
        hud = &w.create("botoes");
        player = &w.create("Player");
        // Somewhere other than the start position, so that the move to (-5, 0) at the next level
        // can be seen.
        player->local_position = {3, 3, 0};

        eng::scene_object& fade = w.create("transicao");
        fade.add<eng::canvas_group>();
        fade.add<eng::animator>().controller = eng::ui_controller("fade_out");

        musica = source("somfundo", clip("v2/fundo1", 30));
        musica->play();
        // Half a second is short enough for a test to see the loop take over after 40 frames.
        intro = source("boss_intro", clip("boss_intro", 0.5f));
        looping = source("boss_looping", clip("boss_looping", 2));

        eng::scene_object& host = w.create("respawinimigo");
        d = &host.add<respawinimigos>();
        // One marker per look, named after it and stored at the look's own index, so a copy's name
        // tells which template the director picked.
        for (std::size_t i = 0; i < enemy_looks.size(); ++i)
            d->templates[i] = marker(w, std::string(enemy_looks[i].name).c_str());
        d->ganhou = ganhou->handle();
        d->ui = ui->handle();
        d->pause = pause->handle();
        d->musica_fundo = musica->self_ref<eng::audio_source>();
        d->som_boss_intro = intro->self_ref<eng::audio_source>();
        d->som_boss_looping = looping->self_ref<eng::audio_source>();
        d->transicao = fade.get_ref<eng::animator>();
        add_scenery(w, *d);
    }

    // Every object made by a wave or a boss step since the last call.
    std::map<std::string, int> new_copies() {
        // Counts the live copies by name. The pool's inimigo1 are left out here and counted from
        // the pool's list below, or they would be counted twice. The prefix includes "(Clone)", so
        // inimigo10 is not caught by it.
        std::map<std::string, int> now;
        w.for_each_object([&](const eng::scene_object& o) {
            if (o.name.find("(Clone)") != std::string::npos && o.active_in_hierarchy() &&
                o.name.rfind("inimigo1(Clone)", 0) == std::string::npos)
                ++now[o.name];
        });
        // Pooled enemies exist from the start and are switched on when used, so being active is
        // what makes one count as spawned.
        if (tiro_player_pool* p = run_of(w).pool)
            for (const eng::object_ref& r : p->inimigos1_pool)
                if (r->active_in_hierarchy()) ++now["inimigo1(Clone)"];
        // Only growth is reported: 9 copies after 7 give 2. A name seen for the first time starts
        // from 0.
        std::map<std::string, int> fresh;
        for (auto& [k, v] : now)
            if (v > made[k]) fresh[k] = v - made[k];
        // The new counts replace the old ones entirely, so copies that have gone lower the base
        // for the next call.
        made = now;
        return fresh;
    }
    static int total(const std::map<std::string, int>& m) {
        int n = 0;
        for (auto& [k, v] : m) n += v;
        return n;
    }
    int active_pool_enemies() const {
        int n = 0;
        for (const eng::object_ref& r : run_of(w).pool->inimigos1_pool)
            n += r->active_in_hierarchy() ? 1 : 0;
        return n;
    }
    // Gives one object even when several copies share the name, so it suits bosses and checks that
    // hold for each copy.
    eng::scene_object* copy_of(const std::string& name) { return w.find(name + "(Clone)"); }

    // Puts the director at the start of level `fase`, as passarfase leaves it.
    void begin_level(int fase) {
        // The first frame lets the director start, which sets up level 1. Values written before it
        // would be overwritten.
        frames(1);
        run_of(w).level.fase = fase;
        d->onda = 1;
        d->boss = false;
        run_of(w).level.timer = true;
        // The clock starts below zero, and the firing window opens at 1, so the first step comes
        // after 4 s.
        run_of(w).level.tempo = -3;
        // Level 1's first wave came with that first frame. Reading it here keeps it out of the
        // caller's counts.
        new_copies();
    }
};

// ---- clock, window and wrap -------------------------------------------------------

TEST_F(director, StartsLevelOneWithItsFirstWaveInTheFirstFrame) {
    frames(1);
    EXPECT_EQ(run_of(w).level.fase, 1);
    EXPECT_TRUE(run_of(w).level.timer);
    EXPECT_FALSE(run_of(w).level.ganhoub);
    EXPECT_EQ(w.store.get_int("score7"), 0);
    EXPECT_EQ(w.store.get_int("fasetemp"), 7);
    // One step has fired, so onda went from 1 to 2.
    EXPECT_EQ(d->onda, 2);
    // The first step leaves the clock at 2, beyond the firing window, so the next one has to wait
    // until the clock has wrapped.
    EXPECT_EQ(run_of(w).level.tempo, 2);
    ASSERT_EQ(active_pool_enemies(), 9);

    // The first two in world coordinates, the other seven under the container.
    auto& list = run_of(w).pool->inimigos1_pool;
    EXPECT_EQ(list[0]->position(), (eng::vec3{13.3719f, 2.439006f, 0}));
    EXPECT_EQ(list[1]->position(), (eng::vec3{15.53545f, 2.168562f, 0}));
    // From the third on, the numbers are local to the container.
    EXPECT_EQ(list[2]->local_position, (eng::vec3{17.699f, 1.898118f, 0}));
    EXPECT_EQ(list[8]->local_position, (eng::vec3{30.32874f, -2.834652f, 0}));
    // The container's offset of 1 comes on top: 30.32874 becomes 31.32874 in the world.
    EXPECT_NEAR(list[8]->position().x, 30.32874f + container_at.x, 1e-4);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(list[static_cast<std::size_t>(i)]->local_scale, (eng::vec3{1.622663f, 1.622663f, 0}));
}

TEST_F(director, LevelOnesFirstStepRunsTwiceFromThePool) {
    frames(1);
    float waited = 0;
    // The limit ends the loop if the step never fires, so the test fails instead of hanging. The
    // other waits here are bounded for the same reason.
    while (d->onda < 3 && waited < 20) {
        frames(1);
        waited += dt;
    }
    // From 2 up to 10 takes 8 s, and from 0 to the window at 1 one more.
    EXPECT_NEAR(waited, 9, 2 * dt);
    // Two rounds of nine are active together, so the second did not reuse enemies of the first.
    EXPECT_EQ(active_pool_enemies(), 18) << "within the 20 the pool made";
}

TEST_F(director, WrapSetsTheClockToExactlyZero) {
    frames(1);
    // 9.8 and 0.3 make 10.1. The clock must go to 0 and not keep the 0.1 left over.
    run_of(w).level.tempo = 9.8f;
    w.run_frame(0.3f);  // 10.1
    EXPECT_EQ(run_of(w).level.tempo, 0);

    run_of(w).level.timer = false;
    run_of(w).level.tempo = 10.3f;
    frames(1);
    EXPECT_EQ(run_of(w).level.tempo, 0) << "the wrap runs whether or not the clock runs";
}

TEST_F(director, ALongFrameSkipsTheWindowUntilTheClockComesRoundAgain) {
    frames(1);
    d->onda = 3;  // level 1's second step is due
    run_of(w).level.tempo = 0.9f;
    new_copies();
    // Raises the limit on a single frame's time, so that the 1.2 s below count in full.
    w.time.max_delta = 2;
    w.run_frame(1.2f);  // 0.9 -> 2.1: past the window
    // The step was due and its window was crossed, yet no frame landed inside it, so onda stays.
    EXPECT_EQ(d->onda, 3);
    float waited = 0;
    while (d->onda == 3 && waited < 12) {
        frames(1);
        waited += dt;
    }
    // 10 - 2.1 is 7.9 s up to the wrap, and one more second to the window makes 8.9.
    EXPECT_NEAR(waited, 10 - 2.1f + 1, 2 * dt) << "up to 10, wrapped to 0, back at 1";
    EXPECT_EQ(new_copies()["inimigo2(Clone)"], 7);
}

TEST_F(director, NothingRunsOutsideTheLevels) {
    frames(1);
    // One past the last level, with the clock at 1.5, inside the window: the level number alone
    // must hold the steps back.
    run_of(w).level.fase = 9;
    run_of(w).level.tempo = 1.5f;
    new_copies();
    frames(5);
    EXPECT_TRUE(new_copies().empty());
    EXPECT_EQ(d->onda, 2);
}

// ---- the wave scripts as they run --------------------------------------------------

struct summary_row {
    // What one level's script should do when left to run: how often its steps fire, how many
    // enemies they make, at which onda the boss step comes and when.
    int fase;
    int firings;   // before the boss step
    int enemies;
    int boss_guard;
    float boss_after;  // seconds from the level's first step
};

class director_summary : public director, public ::testing::WithParamInterface<summary_row> {};

// The table of the scripts' summary comes out of the data when it runs.
TEST_P(director_summary, LevelRunsToItsBossAsTheSummarySays) {
    const summary_row& row = GetParam();
    // Negative values mean not yet. The first firing sets the zero point from which the boss's
    // time is measured.
    float t = 0, first = -1, boss_at = -1;
    int firings = 0, enemies = 0;
    std::vector<int> ondas;
    // Level 1 fires in its very first frame. begin_level would throw that wave away, so the level
    // is entered directly and the wave counted here.
    if (row.fase == 1) {
        frames(1);
        first = 0;
        firings = 1;
        enemies = total(new_copies());
    } else {
        begin_level(row.fase);
    }
    while (t < 120 && boss_at < 0) {
        // Taken before the frame, since a step that fires advances onda within it. Any change
        // afterwards means one firing.
        int onda = d->onda;
        frames(1);
        t += dt;
        int n = total(new_copies());
        // The boss step does not advance onda, so it is recognised by its flag and kept out of the
        // firings and enemies.
        if (d->boss) {
            boss_at = t;
            EXPECT_EQ(onda, row.boss_guard);
            break;
        }
        if (d->onda != onda) {
            if (first < 0) first = t;
            ++firings;
            enemies += n;
            ondas.push_back(onda);
        } else {
            // With onda unchanged, no copy may have appeared in this frame.
            EXPECT_EQ(n, 0) << "spawns only when a step fires";
        }
    }
    ASSERT_GE(boss_at, 0) << "the boss step never fired";
    // Without earlier steps the boss itself is the zero point, and the time measured is 0, as
    // level 8's row says.
    if (first < 0) first = boss_at;  // level 8: the boss step is the first
    EXPECT_EQ(firings, row.firings);
    EXPECT_EQ(enemies, row.enemies);
    // Each pause may run a frame longer.
    EXPECT_NEAR(boss_at - first, row.boss_after, (firings + 1) * dt + 1e-3);
    // The boss's name and scale are taken from the script, so this checks that the director
    // applies them, with a z scale of 0.
    const level_script* script = wave_script(row.fase);
    EXPECT_EQ(copy_of(std::string(script->boss.resource))->local_scale,
              (eng::vec3{script->boss.scale, script->boss.scale, 0}));
}

// In every row the boss guard is one more than the firings, because onda starts at 1 and each
// firing adds one: 7 firings lead to 8, level 6's 13 to 14, level 8's none to 1.
INSTANTIATE_TEST_SUITE_P(levels, director_summary,
                         ::testing::Values(summary_row{1, 7, 67, 8, 63}, summary_row{2, 7, 74, 8, 63},
                                           summary_row{3, 7, 30, 8, 64}, summary_row{4, 7, 65, 8, 46},
                                           summary_row{5, 8, 82, 9, 60}, summary_row{6, 13, 138, 14, 75},
                                           summary_row{7, 7, 80, 8, 40}, summary_row{8, 0, 0, 1, 0}),
                         [](const auto& info) { return "fase" + std::to_string(info.param.fase); });

// A step guarded by onda <= K fires once for each onda from the bound of the
// step before up to K; one guarded by = K fires once.
TEST_F(director, GuardsFireOncePerOnda) {
    begin_level(6);
    std::vector<std::map<std::string, int>> waves;
    float t = 0;
    while (!d->boss && t < 100) {
        int onda = d->onda;
        frames(1);
        t += dt;
        auto fresh = new_copies();
        // One entry per firing, holding what that firing made, so the index is the value of onda
        // minus 1.
        if (d->onda != onda) waves.push_back(fresh);
    }
    ASSERT_EQ(waves.size(), 13u);
    // One name expected from each firing. Neighbours with the same name, such as firings 3 and 4,
    // are rounds that make the same kind of enemy.
    const char* expect[] = {"inimigo2", "inimigo3", "inimigo9b", "inimigo9b", "inimigo10", "inimigo10", "inimigo2",
                            "inimigo9", "inimigo9", "inimigo11", "inimigo11", "inimigo9", "inimigo3"};
    for (std::size_t i = 0; i < waves.size(); ++i)
        EXPECT_GT(waves[i][std::string(expect[i]) + "(Clone)"], 0) << "firing " << i + 1;
    // A firing can mix kinds: the third makes five of each of these two.
    EXPECT_EQ(waves[2]["inimigo9b(Clone)"], 5);
    EXPECT_EQ(waves[2]["inimigo9c(Clone)"], 5);
}

TEST_F(director, SpawnsAtTheirPlacesWithAFlatScale) {
    begin_level(2);
    while (d->onda < 4) frames(1);  // step 2: eighteen spawns
    // Collected in the order in which the world visits them, and the checks on the first and
    // fourth depend on that order.
    std::vector<eng::scene_object*> fives;
    w.for_each_object([&](eng::scene_object& o) {
        if (o.name == "inimigo5(Clone)") fives.push_back(&o);
    });
    ASSERT_EQ(fives.size(), 7u);
    EXPECT_EQ(fives[0]->position(), (eng::vec3{12, 2, 0}));
    EXPECT_EQ(fives[3]->position(), (eng::vec3{24, -2, 0}));
    // The z scale is 0 although the other two are 2.
    EXPECT_EQ(fives[0]->local_scale, (eng::vec3{2, 2, 0}));
    EXPECT_EQ(copy_of("inimigo4b")->local_scale, (eng::vec3{1.5f, 1.5f, 0}));
}

TEST_F(director, TheSameSourceTakesAnotherScaleInLevelSeven) {
    begin_level(7);
    while (d->onda < 6) frames(1);
    // The scale belongs to the spawn and not to the template, so one source can come out at
    // different sizes.
    EXPECT_EQ(copy_of("inimigo10")->local_scale, (eng::vec3{1.5f, 1.5f, 0}));
    EXPECT_EQ(copy_of("inimigo8b")->local_scale, (eng::vec3{2, 2, 0}));
}

// ---- boss step and music ---------------------------------------------------------------

TEST_F(director, BossStepStopsTheClockAndMakesOneBoss) {
    // In level 8 the boss step is the first, which makes it the shortest way to a boss. The other
    // boss tests use it for that reason.
    begin_level(8);
    while (!d->boss) frames(1);
    eng::scene_object* b = copy_of("boss8");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->position(), (eng::vec3{12.5f, 0, 0}));
    // With the clock stopped at 0, below the window, no step can fire, whatever onda says.
    EXPECT_FALSE(run_of(w).level.timer);
    EXPECT_EQ(run_of(w).level.tempo, 0);
    EXPECT_EQ(d->onda, 1) << "the boss step does not advance onda";
    EXPECT_FALSE(musica->is_playing());
    EXPECT_TRUE(intro->is_playing());
    new_copies();
    // Ten seconds, time enough for a running clock to go once all the way round.
    frames(600);
    EXPECT_EQ(run_of(w).level.tempo, 0);
    EXPECT_TRUE(new_copies().empty()) << "no further wave until the next level";
}

TEST_F(director, TheExtraLifeNeverBringsASecondBoss) {
    begin_level(8);
    while (!d->boss) frames(1);
    // The ship's extra life restarts the clock from -3.
    run_of(w).level.tempo = -3;
    // The clock is running again while onda still stands at the boss's step, so that step comes
    // due a second time.
    run_of(w).level.timer = true;
    float waited = 0;
    while (run_of(w).level.timer && waited < 10) {
        frames(1);
        waited += dt;
    }
    // From -3 to the window at 1 are 4 s. There the step stops the clock once more.
    EXPECT_NEAR(waited, 4, 2 * dt);
    EXPECT_FALSE(run_of(w).level.timer);
    EXPECT_EQ(run_of(w).level.tempo, 0);
    // The boss flag was still set, so the step made no second copy.
    EXPECT_EQ(count_named("boss8(Clone)"), 1);
}

TEST_F(director, BossLoopFollowsTheIntro) {
    begin_level(8);
    while (!d->boss) frames(1);
    EXPECT_FALSE(looping->is_playing());
    frames(20);  // 0.33 s of the 0.5 s intro
    EXPECT_FALSE(looping->is_playing());
    // Forty frames in all, about 0.67 s, which is past the end of the intro.
    frames(20);
    EXPECT_TRUE(looping->is_playing());
}

// Until a level's boss exists, its step still stops the clock.
TEST_F(director, MissingBossMakesNothingAndStillStopsTheClock) {
    begin_level(1);
    // Puts an empty reference in place of the template, so there is nothing to copy.
    w.res.add_template("boss1", {});
    // 8 is the onda of level 1's boss step, and 1.5 lies within the window, so the step is due in
    // the next frame.
    d->onda = 8;
    run_of(w).level.tempo = 1.5f;
    frames(1);
    // The flag is set even without an object, so the step counts as done.
    EXPECT_TRUE(d->boss);
    EXPECT_FALSE(run_of(w).level.timer);
    EXPECT_EQ(copy_of("boss1"), nullptr);
}

// ---- level won and the next level ---------------------------------------------------------

TEST_F(director, WonLevelShowsThePanelEveryFrame) {
    frames(1);
    run_of(w).level.ganhoub = true;
    frames(1);
    EXPECT_TRUE(ganhou->active_self());
    EXPECT_FALSE(ui->active_self());
    EXPECT_FALSE(pause->active_self());
    // Switched back on by hand. The next frame must hide it again, which hiding it once at the win
    // would not do.
    ui->set_active(true);
    frames(1);
    EXPECT_FALSE(ui->active_self());
}

TEST_F(director, AWonLevelClearsTheEnemyShotsInFlightAndAnyLateVolley) {
    frames(1);
    // The tag is what marks an enemy shot. The handle returned turns false once the object is
    // destroyed.
    auto shot = [&](float x) {
        eng::scene_object& o = w.create("tiroinimigo(Clone)");
        o.tag = "tiroinimigo";
        o.local_position = {x, 0, 0};
        return o.handle();
    };
    // One shot on each side of the centre, so that clearing by position would not pass.
    eng::object_ref before = shot(3), other = shot(-2);
    eng::scene_object& mine = w.create("tiro(Clone)");
    mine.tag = "tiro";
    frames(1);
    ASSERT_TRUE(before && other) << "shots fly while the level is on";
    run_of(w).level.ganhoub = true;
    frames(1);
    EXPECT_FALSE(before) << "cleared when the level is won";
    EXPECT_FALSE(other);
    EXPECT_NE(w.find("tiro(Clone)"), nullptr) << "only the enemies' shots go";
    // Made after the first clearing, so it goes only if the clearing is repeated in later frames.
    eng::object_ref late = shot(5);  // a boss's volley after its death
    frames(1);
    EXPECT_FALSE(late);
}

TEST_F(director, TheRunsRecordFollowsTheScoreAndUnpausedPlayFromTheLevelStart) {
    // Values left by an earlier run. They are written before the director's first frame, which has
    // to clear them.
    run_of(w).record.pontos = 77;
    run_of(w).record.abates = 5;
    run_of(w).record.segundos = 99;
    frames(1);  // the director starts: a new run
    EXPECT_EQ(run_of(w).record.abates, 0);
    EXPECT_LT(run_of(w).record.segundos, 0.1f);
    run_of(w).level.pontos = 1234;
    frames(64);
    EXPECT_EQ(run_of(w).record.pontos, 1234);
    // The first frame and the 64 after it.
    EXPECT_NEAR(run_of(w).record.segundos, 65 * dt, 1e-4f);
    // Frames go on, but with a time scale of 0 they add no game time.
    w.time.time_scale = 0;  // paused
    frames(64);
    EXPECT_NEAR(run_of(w).record.segundos, 65 * dt, 1e-4f) << "paused play does not count";
    w.time.time_scale = 1;
}

class next_level : public director {
protected:
    // The state a beaten boss leaves, with the boss music on.
    void win(int fase) {
        // Reaches the boss first, then gives the ship, the specials and the store values that
        // differ from those of a fresh level, so that each reset can be seen.
        begin_level(fase);
        while (!d->boss) frames(1);
        run_of(w).level.ganhoub = true;
        run_of(w).ship.vida = 1;
        run_of(w).ship.final = true;
        run_of(w).ship.extra = run_of(w).ship.fim = run_of(w).ship.fim2 = true;
        run_of(w).specials.especialint = 2;
        w.store.set_int("pegouvida", 1);
        // One frame with the level won, so the panel is up and the play buttons are hidden before
        // the next step.
        frames(1);
    }
    // Starts the next-level sequence as a routine of the director. It does its work over the
    // following frames.
    void press_next() { d->start_routine(d->passarfase()); }
    // Waits for the level number to change. It reads the number through the world and not through
    // d, because after the last level the scene is replaced. The limit guards against a fade that
    // never ends.
    void run_until_faded(float limit = 3) {
        float t = 0;
        int fase = run_of(w).level.fase;
        while (run_of(w).level.fase == fase && t < limit) {
            frames(1);
            t += dt;
        }
    }
};

TEST_F(next_level, WaitsForTheFullCoverThenResetsEverything) {
    win(3);
    press_next();
    // About a sixth of a second, well inside the fade.
    frames(10);
    EXPECT_EQ(run_of(w).level.fase, 3) << "nothing changes before the overlay covers the screen";
    run_until_faded();
    EXPECT_EQ(run_of(w).level.fase, 4);
    EXPECT_FALSE(run_of(w).level.ganhoub);
    EXPECT_EQ(run_of(w).specials.especialint, 5);
    EXPECT_EQ(d->onda, 1);
    EXPECT_TRUE(run_of(w).level.timer);
    EXPECT_FALSE(d->boss);
    // The clock already runs again, so a frame or two may have been added to the -3.
    EXPECT_NEAR(run_of(w).level.tempo, -3, 2 * dt);
    EXPECT_EQ(run_of(w).ship.vida, 3);
    EXPECT_FALSE(run_of(w).ship.final || run_of(w).ship.extra || run_of(w).ship.fim || run_of(w).ship.fim2);
    EXPECT_EQ(w.store.get_int("pegouvida"), 0);
    // Back from (3, 3), where SetUp put the player.
    EXPECT_EQ(player->position(), (eng::vec3{-5, 0, 0}));
    EXPECT_EQ(musica->clip, w.res.clip_at("v2/fundo4"));
    EXPECT_TRUE(musica->is_playing());
    EXPECT_FALSE(intro->is_playing());
    EXPECT_FALSE(looping->is_playing());
    EXPECT_TRUE(ui->active_self());
    EXPECT_TRUE(pause->active_self());
    EXPECT_FALSE(ganhou->active_self());
    EXPECT_EQ(d->transicao->current_state(), "fade_out");

    // The first wave of the new level comes 4 s later.
    new_copies();
    float t = 0;
    while (d->onda == 1 && t < 10) {
        frames(1);
        t += dt;
    }
    // The clock needs 4 s from -3 to the window at 1.
    EXPECT_NEAR(t, 4, 3 * dt);
}

TEST_F(next_level, StopsABossMusicSequenceStillWaiting) {
    win(2);
    // A longer intro than the fixture's is still playing when the fade ends, so the sequence has
    // not reached the loop when it is cut.
    intro->clip = clip("intro_longa", 2);
    intro->play();
    press_next();
    run_until_faded();
    EXPECT_FALSE(intro->is_playing());
    // A few more frames give a routine that had survived the chance to see the intro end and start
    // the loop.
    frames(5);
    EXPECT_FALSE(looping->is_playing()) << "the loop never follows an intro cut by the next level";
}

TEST_F(next_level, AfterTheEighthLevelTheEndSceneLoads) {
    // An empty scene is enough: the test needs only its name to be loadable.
    w.register_scene("fimjogo", [](eng::world&) {});
    win(8);
    run_of(w).level.pontos = 1234;
    press_next();
    run_until_faded();
    EXPECT_EQ(w.scene_name(), "fimjogo");
    EXPECT_EQ(run_of(w).level.pontos, 0) << "leaving the scene resets the run's score";
    EXPECT_FALSE(w.log.contains("fundo9")) << "no tune is asked for past the last level";
}

// ---- high score, back key ----------------------------------------------------------------

TEST_F(director, HighScoreIsStoredOnlyWhenBeaten) {
    w.store.set_int("highscore", 100);
    frames(1);
    // An equal score does not replace the record, 101 does, and the drop to 50 afterwards leaves
    // 101 in the store.
    run_of(w).level.pontos = 100;
    frames(1);
    EXPECT_EQ(w.store.get_int("highscore"), 100);
    run_of(w).level.pontos = 101;
    frames(1);
    EXPECT_EQ(w.store.get_int("highscore"), 101);
    run_of(w).level.pontos = 50;
    frames(1);
    EXPECT_EQ(w.store.get_int("highscore"), 101);
}

TEST_F(director, BackKeyLoadsTheMenuEvenDuringTheBossFight) {
    w.register_scene("menu", [](eng::world&) {});
    begin_level(8);
    while (!d->boss) frames(1);
    run_of(w).level.pontos = 70;
    // The key is queued here and handled in the next frame. The stopped clock of the boss fight
    // must not keep it from working.
    w.push_event(eng::events::key_down(eng::key::escape));
    frames(1);
    EXPECT_EQ(w.scene_name(), "menu");
    EXPECT_EQ(run_of(w).level.pontos, 0);
}

// ---- scenery -------------------------------------------------------------------------------

struct scenery_case {
    // Names in on must show and names in off must not, after level 6 has been on screen first.
    // classic selects the retro look, whose objects mostly end in b.
    int fase;
    bool classic;
    std::vector<const char*> on;
    std::vector<const char*> off;
    eng::color background;
};

class director_scenery : public director, public ::testing::WithParamInterface<scenery_case> {};

TEST_P(director_scenery, ObjectsAndBackgroundOfTheLevel) {
    const scenery_case& c = GetParam();
    frames(1);
    // Level 6 first, so levels 7 and 8 show what they leave alone.
    run_of(w).level.fase = 6;
    // Set explicitly, so the scenery of level 6 that the next level inherits is the normal one.
    run_of(w).ship.visual_retro = false;
    frames(1);
    // Only the number and the colour mode change. Level 7, for one, still shows particula_fase6,
    // which level 6 switched on.
    run_of(w).level.fase = c.fase;
    run_of(w).ship.visual_retro = c.classic;
    frames(1);
    for (const char* n : c.on) {
        bool on = false;
        // Several objects may share a name, so all are visited and one active object is enough.
        w.for_each_object([&](eng::scene_object& o) { on |= o.name == n && o.active_self(); });
        EXPECT_TRUE(on) << n << " should show";
    }
    // find() returning nothing means that no object of that name is showing.
    for (const char* n : c.off) EXPECT_EQ(w.find(n), nullptr) << n << " should not show";
    EXPECT_EQ(w.main_camera()->background, c.background);
}

// Backgrounds that more than one check could need, named here. Levels 1 and 6 share the dark one
// in their normal look.
const eng::color dark{0.09019608f, 0.09803922f, 0.1058824f, 1};
const eng::color teal{0.03921569f, 0.2941177f, 0.3019608f, 1};

INSTANTIATE_TEST_SUITE_P(
    levels, director_scenery,
    ::testing::Values(
        scenery_case{1, false, {"particula_fase1", "particula_fase1_2"}, {"particula_fase1b"}, dark},
        scenery_case{1, true, {"particula_fase1b", "particula_fase1_2b"}, {"particula_fase1"},
                     eng::colors::retro_green},
        scenery_case{3, false, {"fundo_fase3", "particula_fase1"}, {"fundo_fase3b", "particula1_fase2"},
                     {0.1568628f, 0.1372549f, 0.482353f, 1}},
        scenery_case{4, true, {"fundo_fase4b", "particula_fase1_2b"}, {"fundo_fase4", "fundo_fase3"},
                     eng::colors::retro_green},
        scenery_case{5, false, {"fundo_fase5"}, {"fundo_fase4", "fundo_fase5b"}, {0.254902f, 0.1843137f, 0.1843137f, 1}},
        scenery_case{6, false, {"fundo_fase6", "particula_fase6", "particula_fase1"}, {"fundo_fase5"}, dark},
        scenery_case{7, false, {"fundo_fase6", "particula2_fase2", "particula_fase6"}, {"particula_fase1"}, teal},
        scenery_case{8, true, {"fundo_fase6b", "particula2_fase2b", "particula_fase6"}, {"particula_fase1_2b"},
                     eng::colors::retro_green}),
    [](const auto& info) {
        // Level 1 appears in both looks, so the number alone would give two tests the same name,
        // which gtest does not accept.
        return "fase" + std::to_string(info.param.fase) + (info.param.classic ? "_classic" : "_normal");
    });

TEST_F(director, SwitchingTheColourModeShowsInTheNextFrame) {
    frames(1);
    // Only the flag changes. No level starts, so the scenery has to follow the flag from frame to
    // frame.
    run_of(w).ship.visual_retro = true;
    frames(1);
    EXPECT_EQ(w.main_camera()->background, eng::colors::retro_green);
    EXPECT_NE(w.find("particula_fase1b"), nullptr);
    run_of(w).ship.visual_retro = false;
    frames(1);
    // Switching back must undo both parts: the retro object goes and the normal one returns.
    EXPECT_EQ(w.find("particula_fase1b"), nullptr);
    EXPECT_NE(w.find("particula_fase1"), nullptr);
}

} // namespace
