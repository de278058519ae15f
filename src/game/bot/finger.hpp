#pragma once
// The finger that flies the ship. The drag keeps the offset the ship had to
// the finger when the touch began, so the finger goes down close beside the
// ship, on the field and not on a button, and then moves exactly as far as
// the ship should. Kept within a unit of the ship's own clamp, it never has
// to leave the screen. Within a tenth of a unit of where it went down the
// ship holds still, so when the wanted point lies there the finger lifts
// and goes down again (a frame without a touch lets the ship forget the old
// anchor).
#include "platform/world.hpp"

class finger {
public:
    // Queues the touch for the next frame that takes the ship toward
    // `target`. `sensibilidade` is the player's own setting, which stretches
    // the ship's x with the finger's.
    void steer(eng::world& w, eng::vec2 ship, eng::vec2 target, float sensibilidade);
    void lift(eng::world& w);
    bool down() const { return down_; }
    eng::vec2 at() const { return at_; }

private:
    void go_down(eng::world& w, eng::vec2 ship);
    void send(eng::world& w, eng::input_event::kind k, eng::vec2 world_point);

    bool down_ = false;
    eng::vec2 offset_{};   // finger minus ship when it went down
    eng::vec2 anchor_{};   // where it went down, world units
    eng::vec2 at_{};       // where it is now
};
