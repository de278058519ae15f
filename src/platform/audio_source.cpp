/*
 * Starts and stops mixer voices and keeps its own countdown of clip time beside them. play and
 * play_one_shot hand a clip to the mixer and note its length; advance then sends changed settings
 * and runs the countdowns down, which alone decide is_playing.
 */
#include "platform/audio_source.hpp"

#include <algorithm>

#include "platform/world.hpp"

namespace eng {

std::unique_ptr<component> audio_source::clone() const {
    // A copy starts silent: voices belong to the original.
    auto c = std::make_unique<audio_source>(*this);
    c->voice_ = {};
    c->left_ = 0;
    c->playing_ = false;
    c->woke_ = false;
    c->sent_volume_ = c->sent_pitch_ = -1;
    c->shots_.clear();
    return c;
}

void audio_source::play() {
    mixer& m = w().audio();
    // A source has one main voice, so the old one is cut even if the new clip turns out to be
    // empty.
    m.stop(voice_);
    playing_ = false;
    w().res.ready(clip);  // a song is made when first played
    if (!clip || clip->empty()) return;
    voice_ = m.play(clip, mute ? 0 : volume, pitch, loop);
    sent_volume_ = volume;
    sent_pitch_ = pitch;
    left_ = clip->length();
    playing_ = true;
}

void audio_source::play_one_shot(const audio_clip* c, float volume_scale) {
    w().res.ready(c);
    if (!c || c->empty()) return;
    voice_id v = w().audio().play(c, mute ? 0 : volume * volume_scale, pitch, false);
    // Each shot has its own voice and countdown, so shots overlap each other and the main clip.
    shots_.push_back({v, c->length()});
}

void audio_source::stop() {
    mixer& m = w().audio();
    m.stop(voice_);
    for (const shot& s : shots_) m.stop(s.voice);
    shots_.clear();
    playing_ = false;
    left_ = 0;
}

void audio_source::replay() {
    // play alone would cut only the main voice; stop also ends the one-shots.
    if (is_playing()) stop();
    play();
}

ref<audio_source> audio_source_on(const world& w, std::string_view object_name) {
    scene_object* o = w.find(object_name);
    return o ? o->get_ref<audio_source>() : ref<audio_source>{};
}

bool audio_source::is_playing() const { return playing_ || !shots_.empty(); }

void audio_source::advance(float dt) {
    // play_on_awake waits for the first advance, and a clone waits anew because its woke_ is
    // cleared.
    if (!woke_) {
        woke_ = true;
        if (play_on_awake) play();
    }
    mixer& m = w().audio();
    // Settings go out before the pause check, so changes made while paused still reach the mixer.
    if (playing_ && (volume != sent_volume_ || pitch != sent_pitch_ || mute)) {
        m.set_volume(voice_, mute ? 0 : volume);
        m.set_pitch(voice_, pitch);
        sent_volume_ = volume;
        sent_pitch_ = pitch;
    }
    if (m.paused()) return;  // a paused listener holds every clip where it is
    float p = pitch > 0 ? pitch : 0;
    if (playing_ && !loop) {
        // left_ counts clip seconds at pitch 1: a 2 second clip at pitch 0.5 runs for 4. A loop is
        // not counted down and plays until stopped.
        left_ -= dt * p;
        if (left_ <= 0) playing_ = false;
    }
    for (shot& s : shots_) s.left -= dt * p;
    std::erase_if(shots_, [](const shot& s) { return s.left <= 0; });
}

void audio_source::on_removed() {
    if (world* wp = &w()) {
        wp->audio().stop(voice_);
        for (const shot& s : shots_) wp->audio().stop(s.voice);
    }
}

} // namespace eng
