#pragma once
// The wave scripts of the eight levels, as data. Each frame the director
// tests a level's steps in order; a step fires when 1 <= tempo < 2 and its
// guard on `onda` holds, makes its spawns, adds one to `onda` and sets the
// clock to its reset value. The last step of every level is its boss step.
#include <functional>
#include <span>
#include <string_view>

#include "game/enemies/inimigos.hpp"
#include "platform/math.hpp"
#include "platform/world.hpp"

// Where a group's copies come from.
enum class spawn_source {
    field,     // the template of a look (enemy_looks)
    resource,  // a template loaded by name for each spawn
    pool,      // an enemy of kind 1 handed out by the pool
};

// Spawns made one after the other, one per position. With two looks the
// group alternates between them, starting with the first.
struct spawn_group {
    spawn_source source;
    look_id first = no_look;
    look_id second = no_look;          // no_look: every spawn uses `first`
    std::string_view resource;
    std::span<const eng::vec2> positions;
    float scale;                       // local scale (s, s, 0)
    int relative_from = -1;            // pool: positions from this index on are
                                       // local to the pool's kind-1 container
};

enum class guard_kind { equal, at_most };  // onda = K, onda <= K

struct wave_step {
    guard_kind guard;
    int k;
    std::span<const spawn_group> groups;  // empty for the boss step
    float reset;                          // tempo after firing
    bool boss = false;

    bool holds(int onda) const { return guard == guard_kind::equal ? onda == k : onda <= k; }
    int spawn_count() const;
};

// Where a level's boss comes in.
struct boss_entry {
    std::string_view resource;  // "boss1" ... "boss8"
    eng::vec3 place;
    float scale;
};

struct level_script {
    std::span<const wave_step> steps;
    boss_entry boss;
};

// The script of level 1..8 (a view of the level table, levels.hpp); null
// outside that range.
const level_script* wave_script(int fase);

// The firing window of the clock.
constexpr bool in_firing_window(float tempo) { return tempo >= 1 && tempo < 2; }

// ---- playing a script: the director, and the single-level spawners ----

// Makes spawn i of a group and sets its local scale (s, s, 0): a template
// copy at (x, y, 0), or a pooled kind-1 enemy placed in the world or under
// its container. Null when the template is missing or every kind-1 enemy is out.
// `templ` holds the templates of the director or spawner, by look.
eng::scene_object* make_spawn(eng::world& w, const spawn_group& g, int i, const look_templates& templ);
// All of a step's spawns, in order.
void make_spawns(eng::world& w, const wave_step& step, const look_templates& templ);

// Tests the steps in order, as every frame of a level does: a step fires
// while the clock is in the firing window and its guard holds. A boss step
// calls `boss`; any other calls `spawns`, then onda += 1 and tempo := its
// reset. Every reset lies outside the window, so at most one step fires.
void run_wave_steps(std::span<const wave_step> steps, float& tempo, int& onda,
                    const std::function<void(const wave_step&)>& spawns, const std::function<void()>& boss);
