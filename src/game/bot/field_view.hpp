#pragma once
// What the autopilot's eyes see of the play field after a frame: the ship,
// the enemies and bosses, the enemy shots and the pickups, each as the box
// its picture covers on screen, with a speed judged from how far it moved
// since the last look. Only what the screen shows is seen: nothing beyond
// its edges, no hidden ship, no boss whose picture is gone.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/physics.hpp"
#include "platform/world.hpp"

struct seen_box {
    eng::object_id id;
    eng::vec2 at;    // centre of the picture
    eng::vec2 half;  // half its width and height
    eng::vec2 vel;   // units per second, from the last two looks
};

class field_view {
public:
    // Looks at the world as the last frame left it.
    void look(const eng::world& w);

    bool ship_seen = false;  // the ship's picture is on screen
    bool ship_exists = false;
    eng::vec2 ship{};         // the ship's position, which the drag moves
    eng::vec2 ship_offset{};  // from there to the centre of its picture
    eng::vec2 ship_half{};
    std::vector<seen_box> enemies, bosses, shots, pickups;

private:
    struct track {
        eng::vec2 at, vel;
        std::uint64_t look = 0;
    };
    void see(const eng::scene_object& o, std::vector<seen_box>& into, bool whole_tree, eng::vec2 first_guess);
    void find_ship(const eng::world& w);

    std::unordered_map<std::uint64_t, track> tracks_;
    eng::aabb screen_{{-8.9f, -5}, {8.9f, 5}};  // the world the screen shows
    std::uint64_t looks_ = 0;
    double clock_ = 0, last_clock_ = 0;
    eng::object_ref ship_ref_;
};
