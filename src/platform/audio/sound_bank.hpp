#pragma once
// Owns the game's clips for the whole run and finds them by resource path.
// Mixer voices point into it, so it is loaded once and never changed after.
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/debug_log.hpp"

namespace eng {

class sound_bank {
public:
    void load(debug_log& log);  // synthesizes the whole catalog
    void add(audio_clip clip);  // for tests and tools; call before handing out pointers

    // Null when there is no clip of that name.
    const audio_clip* find(std::string_view name) const;
    std::span<const audio_clip> clips() const { return clips_; }

private:
    std::vector<audio_clip> clips_;
};

} // namespace eng
