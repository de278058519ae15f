#pragma once
// Plays clips through the world's mixer. Whether it is playing follows the
// simulated clock (clip length over pitch), so headless runs agree with the
// window whatever the sound device does.
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/component.hpp"

namespace eng {

struct audio_source final : component_of<audio_source> {
    const audio_clip* clip = nullptr;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool play_on_awake = false;
    bool mute = false;

    void play();
    void play_one_shot(const audio_clip* c, float volume_scale = 1);
    void stop();
    // Cuts everything it is playing, one-shots too, and plays its clip from
    // the start: a sound struck again.
    void replay();
    bool is_playing() const;
    // Advances the clock; called by the world every frame.
    void advance(float dt);
    void on_removed();

    std::unique_ptr<component> clone() const override;

private:
    struct shot { voice_id voice; float left; };
    voice_id voice_{};
    float left_ = 0;       // seconds of the main clip still to play
    bool playing_ = false;
    bool woke_ = false;
    float sent_volume_ = -1, sent_pitch_ = -1;
    std::vector<shot> shots_;
};

class world;
// The audio source on the active object of that name, or an empty handle.
ref<audio_source> audio_source_on(const world& w, std::string_view object_name);

} // namespace eng
