#pragma once
// Plays the explosion sounds of the level. Every frame, each enemy kind
// whose `destroi` is set gets one copy of `somexplosao` (several kinds, one
// sound each in the same frame; two of one kind, one) and its flag is
// cleared; a boss whose `destroi` is set plays `explosao` unless it is
// already playing. The bosses' flags stay set: their death sequences own them.
#include "platform/audio_source.hpp"
#include "platform/world.hpp"

class controlersom final : public eng::behaviour_of<controlersom> {
public:
    eng::ref<eng::audio_source> explosao;  // the boss explosion sound
    eng::object_ref somexplosao;           // template: an explosion sound object

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(explosao, somexplosao); }
};
