#pragma once
// Has no actions; its fields are not used.
#include "platform/world.hpp"

class fade final : public eng::behaviour_of<fade> {
public:
    float z = 0;
    eng::object_ref logo;
    float velocidadefade = 0;

    void visit_refs(eng::ref_visitor& v) override { v(logo); }
};
