// The world's per-frame input handling and engine-component stepping.
#include <algorithm>

#include "platform/animator.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/particle_system.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/world.hpp"

namespace eng {

namespace {

// A scripted press is a finger's tap at the middle of the element: it
// counts only where a tap would, on the topmost element there that takes
// touches, with every canvas group above it interactable.
bool press_named(world& w, const std::string& name) {
    // When several active objects share the name, find gives the earliest made; one already queued
    // for destruction is passed over.
    scene_object* o = w.find(name);
    if (!o) {
        w.log.write("input: no active object named \"" + name + "\" to press");
        return false;
    }
    const ui_rect* r = o->get<ui_rect>();
    if (!r) {
        w.log.write("input: \"" + name + "\" is not on the interface; nothing to press");
        return false;
    }
    const ui_box box = r->box();
    // The test is for the same object, so a hit on anything else, even a child of it, refuses the
    // press. A box from (10, 20) to (30, 60) is probed at (20, 40).
    if (ui_hit(w, (box.min + box.max) * 0.5f) != o) {
        w.log.write("input: \"" + name + "\" takes no touch now (covered, or its panel takes no touches)");
        return false;
    }
    if (!ui_interactable(*o)) return false;
    // A disabled button does not end the search: the toggle is tried next, and the log line is
    // reached only when neither is there and enabled.
    if (auto* b = o->get<button>(); b && b->enabled()) return b->click();
    if (auto* t = o->get<toggle>(); t && t->enabled()) { t->flip(); return true; }
    w.log.write("input: \"" + name + "\" has no button to press");
    return false;
}

// The walk does not stop at a match, so with several focused fields the last one visited is
// returned. A field on an inactive object is passed over but keeps its flag.
input_field* focused_field(world& w) {
    input_field* found = nullptr;
    w.for_each_object([&](scene_object& o) {
        if (auto* f = o.get<input_field>(); f && f->focused && o.active_in_hierarchy()) found = f;
    });
    return found;
}

} // namespace

// Turns the queued events into input state for one step. Pressed keys, typed text and began flags
// last a single step, while held keys, touches and the stick carry over. When a displayed frame
// runs two ticks, the first takes the events queued so far and the second no longer sees those
// presses.
void world::apply_events() {
    input.pressed.fill(false);
    input.typed.clear();
    // Releases put off by the step before. This must come before the new events: a key pressed
    // again in this batch then finds held false and counts as a fresh press.
    for (std::size_t k = 0; k < key_up_due_.size(); ++k)
        if (key_up_due_[k]) input.held[k] = key_up_due_[k] = false;
    // run_pointer presses each touch whose flag is set, so a flag left over would press again
    // every step.
    for (touch& t : input.touches) t.began = false;
    // The queue is emptied by a swap, so an event queued by a handler during the loop waits for
    // the next step and cannot disturb the iteration.
    std::vector<input_event> events;
    events.swap(events_);
    // Read once for the whole batch: if the back key closes the ad, the keys after it in this
    // batch still do not reach the game.
    const bool ad_on_screen = svc && svc->ads && svc->ads->is_showing();
    if (ad_on_screen) input.held.fill(false);
    for (input_event& e : events) {
        switch (e.type) {
            case input_event::kind::touch_down:
            case input_event::kind::touch_move: {
                // A move from an unknown finger starts a touch just as a down does, and a down
                // from a known finger only moves it.
                auto it = std::find_if(input.touches.begin(), input.touches.end(),
                                       [&](const touch& t) { return t.finger == e.finger; });
                if (it == input.touches.end()) {
                    input.touches.push_back({e.finger, e.position, true});
                    std::erase_if(under_at_down_, [&](const auto& u) { return u.first == e.finger; });
                    // Remembers what lay under the finger at this moment, for press_pointer to
                    // compare with later. An empty id records that nothing was there.
                    scene_object* under = ui_hit(*this, screen_to_canvas(e.position, static_cast<float>(screen_height)));
                    under_at_down_.push_back({e.finger, under ? under->id() : object_id{}});
                } else {
                    it->position = e.position;
                }
                break;
            }
            case input_event::kind::touch_up:
            case input_event::kind::touch_cancel: {
                auto it = std::find_if(input.touches.begin(), input.touches.end(),
                                       [&](const touch& t) { return t.finger == e.finger; });
                if (it == input.touches.end()) break;
                const bool lifted = e.type == input_event::kind::touch_up;
                // A tap that went down and up between two frames still presses.
                if (lifted && it->began) press_pointer(*it);
                // The touch leaves the list before the release handlers run, so they no longer see
                // this finger. The iterator is dead from here on, hence the event's own finger and
                // position below.
                input.touches.erase(it);
                release_pointer(e.finger, e.position, lifted);
                break;
            }
            case input_event::kind::key_down: {
                auto k = static_cast<std::size_t>(e.k);
                if (k >= input.held.size()) break;
                // The game beneath a full-screen ad takes no keys; the back key is the ad's.
                if (ad_on_screen) {
                    if (e.k == key::escape) svc->ads->back_key();
                    break;
                }
                // A repeated down for a key still held is not a new press, though backspace below
                // acts on every repeat.
                if (!input.held[k]) input.pressed[k] = true;
                input.held[k] = true;
                // Down, up, down in one batch leaves the key held: the up only marked a release as
                // due, and this cancels it.
                key_up_due_[k] = false;
                if (e.k == key::backspace)
                    if (input_field* f = focused_field(*this)) f->backspace();
                if (e.k == key::enter)
                    if (input_field* f = focused_field(*this)) f->focused = false;
                break;
            }
            case input_event::kind::key_up: {
                auto k = static_cast<std::size_t>(e.k);
                if (k >= input.held.size()) break;
                // Down and up in the same batch would otherwise never show as held. The key reads
                // as held for this step and is let go at the start of the next.
                if (input.pressed[k]) key_up_due_[k] = true;  // held through this frame
                else input.held[k] = false;
                break;
            }
            case input_event::kind::text:
                if (ad_on_screen) break;
                input.typed += e.text;
                if (input_field* f = focused_field(*this)) f->type(e.text);
                break;
            case input_event::kind::press_button: press_named(*this, e.text); break;
            case input_event::kind::control: break;  // the host's to bind; never meant for the world
            case input_event::kind::axis: input.stick = e.position; break;
            case input_event::kind::focus:
            case input_event::kind::pause: {
                bool focus = e.type == input_event::kind::focus;
                for_each_behaviour([&](behaviour& b) {
                    if (focus) b.on_focus(e.on);
                    else b.on_pause(e.on);
                });
                break;
            }
        }
    }
}

// Records what a finger presses, replacing any older entry for it. It runs from run_pointer for a
// new touch, or from apply_events when the finger has already lifted.
void world::press_pointer(touch& t) {
    std::erase_if(pointers_, [&](const pointer_press& p) { return p.finger == t.finger; });
    pointer_press p{t.finger, {}, {}};
    // Interface first: a widget under the finger takes the press.
    vec2 cp = screen_to_canvas(t.position, static_cast<float>(screen_height));
    scene_object* hit = ui_hit(*this, cp);
    t.on_ui = hit != nullptr;
    // Something came up under the finger since it went down (an ad, a
    // pop-up): the finger presses nothing and steers nothing until it lifts.
    auto down = std::find_if(under_at_down_.begin(), under_at_down_.end(), [&](const auto& u) { return u.first == t.finger; });
    if (down != under_at_down_.end()) {
        const object_id was = down->second;
        under_at_down_.erase(down);
        if (hit && hit->id() != was) {
            // The entry holds neither widget nor target, so later drags and the release find the
            // finger but have nothing to act on.
            pointers_.push_back(p);
            return;
        }
    }
    if (hit) {
        p.ui = hit->id();
        // This changes only the look; the click is decided in release_pointer when the finger
        // lifts.
        if (auto* b = hit->get<button>(); b && b->interactable && ui_interactable(*hit)) b->pressed = true;
    } else if (camera* cam = main_camera()) {
        vec3 wp = cam->screen_to_world(t.position);
        // The topmost collider: the last one in creation order.
        for (collider* c : live_colliders())
            if (c->contains_point({wp.x, wp.y})) p.target = c->object().id();
    }
    pointers_.push_back(p);
}

void world::run_pointer() {
    for (touch& t : input.touches)
        if (t.began) press_pointer(t);
    // Each finger drags what it went down on; a handler may change the list.
    const std::vector<pointer_press> now = pointers_;
    for (const pointer_press& p : now) {
        // Looked up by handle, since an earlier handler may have changed things. A press on a
        // widget has no target and is skipped here.
        scene_object* o = get(p.target);
        if (!o || !o->active_in_hierarchy()) continue;
        // Names the finger being handled while the handlers run; it goes back to -1 after the
        // loop.
        dragging_finger_ = p.finger;
        for (std::size_t j = 0; j < o->components_.size(); ++j)
            if (behaviour* b = o->components_[j]->as_behaviour(); b && b->enabled()) b->on_pointer_drag();
    }
    dragging_finger_ = -1;
}

void world::release_pointer(int finger, vec2 screen, bool click) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const pointer_press& p) { return p.finger == finger; });
    if (it == pointers_.end()) return;
    const pointer_press p = *it;
    // Removed before any handler runs, and so that the check for other fingers on the same button
    // does not count this one.
    pointers_.erase(it);
    // A cancelled touch gets this call too, and the finger need not still be over the object.
    if (scene_object* o = get(p.target); o && o->active_in_hierarchy()) {
        for (std::size_t j = 0; j < o->components_.size(); ++j)
            if (behaviour* b = o->components_[j]->as_behaviour(); b && b->enabled()) b->on_pointer_up();
    }
    scene_object* pressed = get(p.ui);
    if (!pressed) return;
    // Drawn pressed while any other finger still holds it down.
    if (auto* b = pressed->get<button>())
        b->pressed = std::any_of(pointers_.begin(), pointers_.end(), [&](const pointer_press& q) { return q.ui == p.ui; });
    if (!click || !pressed->active_in_hierarchy()) return;
    // A press counts when the finger is still over the widget it went down on.
    vec2 cp = screen_to_canvas(screen, static_cast<float>(screen_height));
    if (ui_hit(*this, cp) != pressed || !ui_interactable(*pressed)) return;
    // At most one widget kind answers a tap: button, then toggle, then input field.
    if (auto* b = pressed->get<button>(); b && b->enabled()) b->click();
    else if (auto* tg = pressed->get<toggle>(); tg && tg->enabled()) tg->flip();
    else if (auto* f = pressed->get<input_field>(); f && f->enabled() && f->interactable) {
        // Clearing every field first keeps a single one focused, which focused_field relies on to
        // pick the right one.
        for_each_object([](scene_object& o) {
            if (auto* other = o.get<input_field>()) other->focused = false;
        });
        f->focused = true;
    }
}

void world::run_components() {
    mixer_->set_master_volume(audio_volume);
    mixer_->set_paused(audio_paused);
    // In creation order; a step may make or change objects.
    for_each_active([this](scene_object& o) {
        // Counts the components that are neither plain nor behaviours, so objects with nothing to
        // step are passed over cheaply.
        if (o.listed_components_ == 0) return;
        // Copied now because a step may free the object, after which o must not be read.
        const object_id id = o.id_;
        // Components added during the steps wait for the next pass; the second bound in the loop
        // covers a list that shrank.
        const std::size_t n = o.components_.size();
        for (std::size_t i = 0; i < n && i < o.components_.size(); ++i) {
            component* c = o.components_[i].get();
            if (!c->enabled()) continue;
            switch (c->role_) {
                case component::role::animator: {
                    auto* a = static_cast<animator*>(c);
                    // At a time scale of 0.5, a step of 0.02 s advances a scaled animator by 0.01
                    // and an unscaled one by 0.02. At scale 0, particles get 0 while sounds still
                    // advance.
                    a->advance(a->unscaled_time ? time.unscaled_delta : time.delta);
                    break;
                }
                case component::role::particles: static_cast<particle_system*>(c)->simulate(time.delta, random_fx); break;
                case component::role::sound: static_cast<audio_source*>(c)->advance(time.unscaled_delta); break;
                // Goes straight to the next component: nothing ran, so the check below is not
                // needed.
                default: continue;
            }
            // The handle is tested first, so o is read only if it still exists. The return ends
            // this object's steps, not the walk over the others.
            if (!get(id) || !o.active_in_hierarchy()) return;
        }
    });
}

} // namespace eng
