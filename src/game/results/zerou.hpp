#pragma once
// On the end scene "fimjogo"; it has no actions.
#include "platform/world.hpp"

class zerou final : public eng::behaviour_of<zerou> {
public:
};
