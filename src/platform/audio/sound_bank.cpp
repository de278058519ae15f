/*
 * Fills the clip list, load replacing it whole and add appending to it, and finds the first clip
 * with exactly the given name.
 */
#include "platform/audio/sound_bank.hpp"

#include "platform/audio/synth.hpp"

namespace eng {

void sound_bank::load(debug_log& log) { clips_ = synthesize_all(log); }

void sound_bank::add(audio_clip clip) { clips_.push_back(std::move(clip)); }

const audio_clip* sound_bank::find(std::string_view name) const {
    for (const audio_clip& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

} // namespace eng
