#pragma once
// Animators hold named states; each state plays a small clip of tracks
// (position offset, scale factor, alpha, rotation, sprite frames) and timed
// events. Offsets and scale factors act on the pose the object had when the
// animator started, so a shake always comes back to where it began.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/sprite.hpp"

namespace eng {

struct keyframe {
    float t;
    float v;
};

enum class anim_property { offset_x, offset_y, scale, scale_x, scale_y, alpha, rotation, sprite_frame };

struct anim_track {
    anim_property property;
    std::vector<keyframe> keys;  // linear between keys, held past the ends
    float sample(float t) const;
};

struct anim_event {
    float t;
    std::function<void(scene_object&)> fn;
};

struct anim_clip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<anim_track> tracks;
    std::vector<const sprite*> frames;  // for sprite_frame tracks
    std::vector<anim_event> events;
    std::string next;                   // state entered when a one-shot clip ends
};

struct animator_controller {
    std::vector<anim_clip> states;
    std::string default_state;
    std::map<std::string, std::string> triggers;  // trigger -> state, from any state
    const anim_clip* state(std::string_view name) const;
};

struct animator final : component_of<animator> {
    std::shared_ptr<const animator_controller> controller;  // shared, never changed
    float speed = 1;
    bool unscaled_time = false;

    // Enters the state; when it is the current state already it goes on,
    // so a state played every frame still runs.
    void play(std::string_view state);
    // Enters the state at normalized_time (0 its start, 1 its end), also
    // when it is the current one: "from its start" is play(name, 0).
    void play(std::string_view state, float normalized_time);
    void set_trigger(std::string_view trigger);
    const std::string& current_state() const { return state_; }
    float state_time() const { return time_; }
    // Advances the clip by dt seconds and applies it to the object.
    void advance(float dt);
    // Back to the default state at once (the object was reactivated).
    void rewind();
    // The local position its offsets act on, once it has started.
    bool has_rest_pose() const { return has_base_; }
    vec3 rest_position() const { return base_position_; }

private:
    void enter(const anim_clip* clip, float at = 0);
    void apply(const anim_clip& clip, float t);
    void fire_events(const anim_clip& clip, float from, float to);

    std::string state_;
    float time_ = 0;
    bool has_base_ = false;
    vec3 base_position_{};
    vec3 base_scale_{1, 1, 1};
    vec3 base_rotation_{};
};

} // namespace eng
