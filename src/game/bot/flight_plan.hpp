#pragma once
// Where the ship should go next. Points around the ship are tried against
// what the eyes see: each point is flown to in thought, the way the ship
// follows a finger, while every enemy, boss and shot keeps its course; a
// point whose path meets one of them is dangerous, the sooner the worse.
// Among the safe points the plan prefers lining up with the enemy to shoot,
// picking up pickups, staying on the left where there is time to see shots
// coming, and not moving for nothing.
#include <array>
#include <vector>

#include "game/bot/field_view.hpp"

struct flight_limits {
    // Where the ship's position can go: a unit inside the screen.
    float x_min = -7.9f, x_max = 7.9f, y_min = -4, y_max = 4;
};

struct flight_choice {
    eng::vec2 target{};
    float danger = 0;     // of the chosen point; 0 when its path is clear
    bool has_aim = false;  // a target to shoot is in front
};

class flight_plan {
public:
    // `follow` is how fast the ship closes on the finger (per second).
    flight_choice choose(const field_view& v, float follow);

    flight_limits limits;
    float home_x = -5;  // where it waits when nothing calls it elsewhere

    // How far ahead the plan looks, in steps of `step` seconds.
    static constexpr float step = 0.05f;
    static constexpr int steps = 12;

private:
    struct threat {
        eng::vec2 at, half, vel;
        std::array<eng::vec2, steps + 1> path;  // where it will be at each step
        eng::vec2 lo, hi;                       // the box it sweeps while the plan looks
    };
    struct aim {
        bool on = false;
        bool boss = false;
        const seen_box* box = nullptr;
    };
    void gather(const field_view& v);
    aim pick_aim(const field_view& v) const;
    float cost(eng::vec2 t, const field_view& v, const aim& a, float& danger) const;
    float danger_of(eng::vec2 from, eng::vec2 to, eng::vec2 half) const;
    eng::vec2 clamp(eng::vec2 p) const;

    std::vector<threat> near_;
    std::vector<eng::vec2> candidates_;
    std::array<float, steps + 1> decay_{};  // what is left of the way to the finger at each step
};
