#pragma once
// The finger that flies the ship. The drag keeps the offset the ship had to
// the finger when the touch began, so the finger goes down close beside the
// ship, on the field and not on a button, and then moves exactly as far as
// the ship should. Kept within a unit of the ship, which itself stays a unit
// inside the screen, it never has to leave the screen.
//
// Within a tenth of a unit of where it went down the ship holds still, and a
// ship that could not follow when the finger went down (it was down itself,
// or the level was being won) took its anchor later, somewhere else. Either
// way the ship stays put while it is wanted elsewhere: the finger then lifts
// for a frame, which makes the ship forget the old anchor, and goes down
// again.
#include <vector>

#include "platform/world.hpp"

class finger {
public:
    // Appends the touch for the next frame that takes the ship toward
    // `target`; called once per look. `sensibilidade` is the player's own
    // setting, which stretches the ship's x with the finger's.
    void steer(const eng::world& w, std::vector<eng::input_event>& out, eng::vec2 ship, eng::vec2 target,
               float sensibilidade);
    void lift(const eng::world& w, std::vector<eng::input_event>& out);

    bool down() const { return down_; }
    eng::vec2 at() const { return at_; }          // world units
    eng::vec2 anchor() const { return anchor_; }  // where it last went down

private:
    void go_down(const eng::world& w, std::vector<eng::input_event>& out, eng::vec2 ship);
    void send(const eng::world& w, std::vector<eng::input_event>& out, eng::input_event::kind k, eng::vec2 at);

    bool down_ = false;
    eng::vec2 offset_{};   // finger minus ship when it went down
    eng::vec2 anchor_{};
    eng::vec2 at_{};
    eng::vec2 last_ship_{};
    int stalled_ = 0;      // looks in a row the ship stayed put while wanted elsewhere
};
