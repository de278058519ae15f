#pragma once
// The two looks of a boss, as the states of its `naveanimator`, which sits
// on the engine flames (the boss's first child):
//   "bossN"   the body in its own colours, flames in theirs
//   "bossNb"  the classic look: the body's classic picture (black, with its
//             pale details left open so the green shows through) and black
//             flames
// Both states loop the flame frames; entering one swaps the body picture on
// the boss's own object, so the per-frame look step costs nothing while the
// mode stays. boss1's controller also has the trigger "explosao".
#include <memory>
#include <string_view>

#include "platform/animator.hpp"

struct boss_look_art {
    const eng::sprite* corpo = nullptr;           // the body in its own colours
    const eng::sprite* corpo_classico = nullptr;  // the body's classic picture
    const eng::sprite_set* chamas = nullptr;      // engine flame frames
};

std::shared_ptr<const eng::animator_controller> boss_look_controller(std::string_view name,
                                                                     const boss_look_art& art,
                                                                     bool explosion_trigger);
