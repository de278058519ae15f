#pragma once
// Has no actions.
#include "platform/world.hpp"

class scr final : public eng::behaviour_of<scr> {
public:
    static void reset_statics() {}
};
