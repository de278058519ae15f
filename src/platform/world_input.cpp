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

bool press_named(world& w, const std::string& name) {
    scene_object* o = w.find(name);
    if (!o) {
        w.log.write("input: no active object named \"" + name + "\" to press");
        return false;
    }
    if (!ui_interactable(*o)) return false;
    if (auto* b = o->get<button>(); b && b->enabled()) return b->click();
    if (auto* t = o->get<toggle>(); t && t->enabled()) { t->flip(); return true; }
    w.log.write("input: \"" + name + "\" has no button to press");
    return false;
}

input_field* focused_field(world& w) {
    input_field* found = nullptr;
    w.for_each_object([&](scene_object& o) {
        if (auto* f = o.get<input_field>(); f && f->focused && o.active_in_hierarchy()) found = f;
    });
    return found;
}

} // namespace

void world::apply_events() {
    input.pressed.fill(false);
    input.typed.clear();
    for (touch& t : input.touches) t.began = false;
    std::vector<input_event> events;
    events.swap(events_);
    const bool ad_on_screen = svc && svc->ads && svc->ads->is_showing();
    if (ad_on_screen) input.held.fill(false);
    for (input_event& e : events) {
        switch (e.type) {
            case input_event::kind::touch_down:
            case input_event::kind::touch_move: {
                auto it = std::find_if(input.touches.begin(), input.touches.end(),
                                       [&](const touch& t) { return t.finger == e.finger; });
                if (it == input.touches.end()) input.touches.push_back({e.finger, e.position, true});
                else it->position = e.position;
                break;
            }
            case input_event::kind::touch_up:
                // A tap that went down and up between two frames still presses.
                if (!input.touches.empty() && input.touches.front().finger == e.finger && input.touches.front().began)
                    press_pointer(input.touches.front().position);
                std::erase_if(input.touches, [&](const touch& t) { return t.finger == e.finger; });
                if (e.finger == 0 || input.touches.empty()) release_pointer(e.position);
                break;
            case input_event::kind::key_down: {
                auto k = static_cast<std::size_t>(e.k);
                // The game beneath a full-screen ad takes no keys.
                if (k >= input.held.size() || ad_on_screen) break;
                if (!input.held[k]) input.pressed[k] = true;
                input.held[k] = true;
                if (e.k == key::backspace)
                    if (input_field* f = focused_field(*this)) f->backspace();
                if (e.k == key::enter)
                    if (input_field* f = focused_field(*this)) f->focused = false;
                break;
            }
            case input_event::kind::key_up: {
                auto k = static_cast<std::size_t>(e.k);
                if (k < input.held.size()) input.held[k] = false;
                break;
            }
            case input_event::kind::text:
                if (ad_on_screen) break;
                input.typed += e.text;
                if (input_field* f = focused_field(*this)) f->type(e.text);
                break;
            case input_event::kind::press_button: press_named(*this, e.text); break;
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

void world::press_pointer(vec2 screen) {
    // Interface first: a widget under the finger takes the press.
    vec2 cp = screen_to_canvas(screen, static_cast<float>(screen_height));
    scene_object* hit = ui_hit(*this, cp);
    ui_pressed_ = hit ? hit->id() : object_id{};
    if (hit)
        if (auto* b = hit->get<button>(); b && b->interactable && ui_interactable(*hit)) b->pressed = true;
    pointer_target_ = {};
    if (hit) return;
    if (camera* cam = main_camera()) {
        vec3 wp = cam->screen_to_world(screen);
        // The topmost collider: the last one in creation order.
        for (collider* c : live_colliders())
            if (c->contains_point({wp.x, wp.y})) {
                pointer_target_ = c->object().id();
                pointer_component_ = c->index_;
            }
    }
}

void world::run_pointer() {
    if (input.touches.empty()) return;
    const touch& t = input.touches.front();
    if (t.began) press_pointer(t.position);
    if (scene_object* o = get(pointer_target_); o && o->active_in_hierarchy()) {
        for (std::size_t j = 0; j < o->components_.size(); ++j)
            if (behaviour* b = o->components_[j]->as_behaviour(); b && b->enabled()) b->on_pointer_drag();
    }
}

void world::release_pointer(vec2 screen) {
    if (scene_object* o = get(pointer_target_); o && o->active_in_hierarchy()) {
        for (std::size_t j = 0; j < o->components_.size(); ++j)
            if (behaviour* b = o->components_[j]->as_behaviour(); b && b->enabled()) b->on_pointer_up();
    }
    pointer_target_ = {};
    scene_object* pressed = get(ui_pressed_);
    ui_pressed_ = {};
    if (!pressed) return;
    if (auto* b = pressed->get<button>()) b->pressed = false;
    if (!pressed->active_in_hierarchy()) return;
    // A press counts when the finger is still over the widget it went down on.
    vec2 cp = screen_to_canvas(screen, static_cast<float>(screen_height));
    if (ui_hit(*this, cp) != pressed || !ui_interactable(*pressed)) return;
    if (auto* b = pressed->get<button>(); b && b->enabled()) b->click();
    else if (auto* tg = pressed->get<toggle>(); tg && tg->enabled()) tg->flip();
    else if (auto* f = pressed->get<input_field>(); f && f->enabled() && f->interactable) {
        for_each_object([](scene_object& o) {
            if (auto* other = o.get<input_field>()) other->focused = false;
        });
        f->focused = true;
    }
}

void world::run_components() {
    mixer_->set_master_volume(audio_volume);
    mixer_->set_paused(audio_paused);
    // A copy of the list, in creation order: a step may make or change objects.
    live_colliders();
    stepping_.assign(stepped_.begin(), stepped_.end());
    for (component* c : stepping_) {
        if (!c->is_active_and_enabled()) continue;
        switch (c->role_) {
            case component::role::animator: {
                auto* a = static_cast<animator*>(c);
                a->advance(a->unscaled_time ? time.unscaled_delta : time.delta);
                break;
            }
            case component::role::particles: static_cast<particle_system*>(c)->simulate(time.delta, random_fx); break;
            case component::role::sound: static_cast<audio_source*>(c)->advance(time.unscaled_delta); break;
            default: break;
        }
    }
}

} // namespace eng
