#pragma once
// On a sound object: removes it once its sound has played out.
#include "platform/audio_source.hpp"
#include "platform/world.hpp"

class destroisim final : public eng::behaviour_of<destroisim> {
public:
    eng::ref<eng::audio_source> som;  // code: its own, taken before the first frame

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(som); }
};
