#pragma once
// What a run did, counted from outside the game: the run state gives
// the level, score and lives; the rest is counted from what each frame
// shows. Nothing here writes to the game.
//
// observe() runs once a frame after the updates and before the end of the
// frame (the world's render hook), when an enemy that died in this frame
// is still there with its collider switched off.
#include <cstdint>
#include <unordered_map>

#include "platform/world.hpp"

struct run_totals {
    int level_reached = 0;  // highest level played, 1..8 (0: never in a level)
    int score = 0;          // the run's score, as it stood when last seen in a level
    int lives = 0;          // lives left when last seen
    int deaths = 0;         // lives lost
    int enemies_spawned = 0;
    int enemies_killed = 0;
    int bosses_killed = 0;
    int specials_fired = 0;
};

class run_counters {
public:
    void observe(const eng::world& w);
    const run_totals& totals() const { return totals_; }

private:
    struct enemy_seen {
        eng::object_id id;
        eng::vec3 at;
        std::uint64_t frame = 0;  // last frame it was seen alive
    };
    static std::uint64_t key(eng::object_id id) { return (std::uint64_t{id.index} << 32) | id.generation; }
    void count_enemy(const eng::scene_object& o, std::uint64_t frame);
    void forget_enemies(const eng::world& w, std::uint64_t frame);
    void read_run_state(const eng::world& w);

    run_totals totals_;
    std::unordered_map<std::uint64_t, enemy_seen> alive_;   // enemies alive in the last frame
    std::unordered_map<std::uint64_t, std::uint64_t> specials_;  // specials seen, by last frame
    int last_vida_ = -1;
    bool boss_beaten_[8] = {};
};
