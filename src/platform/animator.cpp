/*
 * Plays one named clip at a time on its object. advance moves the clock, fires the events passed
 * and lets the tracks write the pose, while play, triggers, the default state and a clip's next go
 * through enter. enter records the object's pose as the base; apply works out position, scale and
 * rotation from that base, not from the last frame, so offsets do not add up.
 */
#include "platform/animator.hpp"

#include "platform/scene_object.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

namespace eng {

float anim_track::sample(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().t) return keys.front().v;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            const keyframe& a = keys[i - 1];
            const keyframe& b = keys[i];
            // Keys of 0 at 1 s and 10 at 3 s give 2.5 at 1.5 s, a quarter of the way. Two keys at
            // one time make a step: the earlier key's value holds at that time, the later one's
            // after it.
            float span = b.t - a.t;
            if (t >= b.t || span <= 0) return b.v;  // exactly on a key: its value
            return lerp(a.v, b.v, (t - a.t) / span);
        }
    }
    return keys.back().v;
}

const anim_clip* animator_controller::state(std::string_view name) const {
    for (const anim_clip& c : states)
        if (c.name == name) return &c;
    return nullptr;
}

void animator::play(std::string_view name) {
    if (!state_.empty() && state_ == name) return;
    play(name, 0);
}

void animator::play(std::string_view name, float normalized_time) {
    if (!controller) return;
    const anim_clip* clip = controller->state(name);
    if (!clip) return;  // unknown states are ignored, as an engine does
    enter(clip, clamp01(normalized_time) * clip->length);
}

// Unlike play(name), a trigger restarts its state even when that is the current one. A trigger
// whose state has no clip changes nothing, as enter returns on null.
void animator::set_trigger(std::string_view trigger) {
    if (!controller) return;
    auto it = controller->triggers.find(std::string(trigger));
    if (it == controller->triggers.end()) return;
    enter(controller->state(it->second));
}

namespace {

struct animated { bool pos = false, scl = false, rot = false; };

// Tells enter which parts of the pose to put back. Alpha and sprite frames are not among them, so
// their last value stays until something else writes it.
animated animated_by(const anim_clip* clip) {
    animated a;
    if (!clip) return a;
    for (const anim_track& tr : clip->tracks) {
        a.pos |= tr.property == anim_property::offset_x || tr.property == anim_property::offset_y;
        a.scl |= tr.property == anim_property::scale || tr.property == anim_property::scale_x ||
                 tr.property == anim_property::scale_y;
        a.rot |= tr.property == anim_property::rotation;
    }
    return a;
}

} // namespace

void animator::enter(const anim_clip* clip, float at) {
    if (!clip) return;
    scene_object& o = object();
    // What the old clip moved goes back to where it was before it; the new
    // clip then takes its pose from there. Everything else is the game's,
    // so a wave's scale or a ship's movement is never overwritten.
    if (has_base_ && controller) {
        // state_ must still name the old clip here, so it is overwritten only further down.
        animated was = animated_by(controller->state(state_));
        if (was.pos) o.local_position = base_position_;
        if (was.scl) o.local_scale = base_scale_;
        if (was.rot) o.local_rotation = base_rotation_;
    }
    base_position_ = o.local_position;
    base_scale_ = o.local_scale;
    base_rotation_ = o.local_rotation;
    has_base_ = true;
    state_ = clip->name;
    time_ = at > 0 ? at : 0;  // also catches NaN
    // Events before the entry point are skipped; those at the very start fire.
    fire_events(*clip, time_ > 0 ? time_ : -1, time_);
    if (state_ != clip->name) return;  // an event changed state
    apply(*clip, time_);
}

void animator::rewind() {
    state_.clear();
    time_ = 0;
    if (controller && !controller->default_state.empty()) enter(controller->state(controller->default_state));
}

void animator::advance(float dt) {
    if (!controller) return;
    if (state_.empty()) {
        if (controller->default_state.empty()) return;
        enter(controller->state(controller->default_state));
        if (state_.empty()) return;
    }
    const anim_clip* clip = controller->state(state_);
    if (!clip) return;
    float before = time_;
    time_ += dt * speed;
    if (clip->loop && clip->length > 0) {
        // One long step may cross the end several times, and each lap fires its own events. With
        // length 1, going from 0.9 by 0.3 fires those after 0.9 up to 1, then those from 0 to 0.2;
        // the -1 lets an event at 0 fire again.
        while (time_ >= clip->length) {
            fire_events(*clip, before, clip->length);
            time_ -= clip->length;
            before = -1;
        }
        fire_events(*clip, before, time_);
        apply(*clip, time_);
        return;
    }
    fire_events(*clip, before, time_);
    if (!state_.empty() && state_ != clip->name) return;  // an event changed state
    apply(*clip, std::min(time_, clip->length));
    // The end pose is applied first, then the next clip starts at 0; time past the end is not
    // carried over.
    if (time_ >= clip->length && !clip->next.empty()) enter(controller->state(clip->next));
}

void animator::fire_events(const anim_clip& clip, float from, float to) {
    for (const anim_event& e : clip.events) {
        if (e.t > from && e.t <= to && e.fn) {
            // A copy, since the event may enter another state; the old clip's remaining events are
            // then dropped.
            std::string was = state_;
            e.fn(object());
            if (state_ != was) return;
        }
    }
}

void animator::apply(const anim_clip& clip, float t) {
    scene_object& o = object();
    for (const anim_track& tr : clip.tracks) {
        float v = tr.sample(t);
        switch (tr.property) {
            case anim_property::offset_x: o.local_position.x = base_position_.x + v; break;
            case anim_property::offset_y: o.local_position.y = base_position_.y + v; break;
            // Writes the whole vector, so a scale_x or scale_y track has effect only when listed
            // after this one.
            case anim_property::scale: o.local_scale = base_scale_ * v; break;
            case anim_property::scale_x: o.local_scale.x = base_scale_.x * v; break;
            case anim_property::scale_y: o.local_scale.y = base_scale_.y * v; break;
            case anim_property::rotation: o.local_rotation.z = base_rotation_.z + v; break;
            case anim_property::alpha:
                if (auto* g = o.get<canvas_group>()) g->alpha = v;
                else if (auto* s = o.get<sprite_renderer>()) s->tint.a = v;
                else if (auto* im = o.get<ui_image>()) im->tint.a = v;
                else if (auto* tx = o.get<ui_text>()) tx->tint.a = v;
                break;
            case anim_property::sprite_frame:
                if (!clip.frames.empty()) {
                    // The fraction is cut off, then the index clamped: with 4 frames, 2.9 shows
                    // frame 2 and 7 shows frame 3.
                    auto i = static_cast<std::size_t>(std::clamp(static_cast<int>(v), 0,
                                                                 static_cast<int>(clip.frames.size()) - 1));
                    if (auto* s = o.get<sprite_renderer>()) s->image = clip.frames[i];
                    else if (auto* im = o.get<ui_image>()) im->image = clip.frames[i];
                }
                break;
        }
    }
}

} // namespace eng
