#pragma once
// Has no actions.
#include "platform/world.hpp"

class scr final : public eng::behaviour_of<scr> {};
