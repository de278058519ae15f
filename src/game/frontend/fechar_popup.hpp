#pragma once
// Closes a menu pop-up from its close button: the menu's buttons work
// again, the pop-up stops taking touches and shrinks away. A stand-in for
// the pop-ups' own behaviours until they fill them.
#include "platform/world.hpp"

class fechar_popup final : public eng::behaviour_of<fechar_popup> {
public:
    void fechar();
};
