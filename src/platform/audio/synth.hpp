#pragma once
// Builds the game's clips from the text under assets/audio/: effects in
// sfx/ (format in sound_effect.hpp) and music in music/ (format in
// song.hpp). Clips are named by their resource path ("tiro", "v2/fundo3").
// A missing or malformed asset logs one line and becomes a short silent
// clip, so the game plays on without that sound.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/song.hpp"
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
audio_clip synthesize_effect(std::string_view name, std::string_view source, std::string_view text, debug_log& log,
                             bool length_only = false);
audio_clip synthesize_song(std::string_view name, std::string_view source, std::string_view text, debug_log& log);
audio_clip synthesize(const sound_asset& asset, debug_log& log);

// How much of a sound is made: all its samples, or (for a host that plays
// no sound) only its length where that is known without rendering, which
// is so for an effect and a looping song; one-shot songs are made whole.
enum class sound_detail { samples, length_only };

// Makes one catalog sound in steps: an effect in one, a song a few notes at
// a time (budget as in song_renderer::step). The clip is the same as
// synthesize gives, however the steps are cut; made length_only, it has
// the same size and loop start and no samples.
class sound_maker {
public:
    sound_maker(const sound_asset& asset, debug_log& log, sound_detail detail = sound_detail::samples)
        : asset_(&asset), log_(&log), detail_(detail) {}
    bool step(std::size_t budget);  // true once the clip is whole
    audio_clip take();              // finishes what is left
    // Samples of notes left to render, in the units of `budget` (none known
    // before the first step has read the song).
    std::size_t work_left() const;

private:
    const sound_asset* asset_;
    debug_log* log_;
    sound_detail detail_;
    // A sample is turned into 16 bits in about a quarter of the time a
    // sample of notes takes to render: a step converts that many for one.
    static constexpr std::size_t convert_ratio = 4;

    std::optional<song_renderer> song_;
    sample_blocks floats_;  // the song rendered, while it is converted
    bool converting_ = false;
    audio_clip clip_;
    bool done_ = false;
};

// The whole catalog, in catalog order (the game itself makes each sound
// when it is first needed; this is for tools and tests).
std::vector<audio_clip> synthesize_all(debug_log& log);

} // namespace eng
