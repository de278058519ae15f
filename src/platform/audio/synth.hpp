#pragma once
// Builds every clip of the game at start-up from the text under
// assets/audio/: effects in sfx/ (format in sound_effect.hpp) and music in
// music/ (format in song.hpp). Clips are named by their resource path
// ("tiro", "v2/fundo3"). A missing or malformed asset logs one line and
// becomes a short silent clip, so the game plays on without that sound.
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/debug_log.hpp"

namespace eng {

enum class sound_format { effect, song };

struct sound_asset {
    std::string_view name;  // resource path the game loads it by
    std::string_view path;  // under assets/
    sound_format format;
};

// Every sound the game has.
std::span<const sound_asset> sound_catalog();

constexpr float silent_clip_seconds = 0.1f;
audio_clip silent_clip(std::string_view name);

// `source` names the text in log lines (its asset path).
audio_clip synthesize_effect(std::string_view name, std::string_view source, std::string_view text, debug_log& log);
audio_clip synthesize_song(std::string_view name, std::string_view source, std::string_view text, debug_log& log);
audio_clip synthesize(const sound_asset& asset, debug_log& log);

// The whole catalog, in catalog order.
std::vector<audio_clip> synthesize_all(debug_log& log);

} // namespace eng
