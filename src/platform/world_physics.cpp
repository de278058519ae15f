// The world's physics stepping: the lists of live colliders and bodies,
// fixed steps that move the bodies, and contacts handed to behaviours.
#include "platform/world.hpp"

#include <algorithm>

namespace eng {

bool world::touches_physics(const scene_object& obj) {
    for (const auto& c : obj.components_)
        if (c->role_ == component::role::collider || c->role_ == component::role::body) return true;
    return false;
}

void world::renew_contact_keys(scene_object& obj) {
    // A collider that comes back meets what it touches anew.
    for (const auto& c : obj.components_)
        if (c->role_ == component::role::collider) static_cast<collider&>(*c).key_ = next_collider_key_++;
}

const std::vector<collider*>& world::live_colliders() {
    if (!colliders_dirty_) return colliders_;
    // Rebuilt only when a collider or body comes or goes (every such change
    // marks the list), together with the first body of each object.
    colliders_.clear();
    bodies_.clear();
    for (const ordered& e : active_order_) {
        scene_object* o = get(e.id);
        if (!o || o->listed_components_ == 0) continue;
        bool body_seen = false;
        for (const auto& c : o->components_) {
            if (c->role_ == component::role::collider && c->enabled()) colliders_.push_back(static_cast<collider*>(c.get()));
            if (c->role_ == component::role::body && !body_seen) {
                bodies_.push_back(static_cast<rigid_body*>(c.get()));
                body_seen = true;
            }
        }
    }
    colliders_dirty_ = false;
    return colliders_;
}

bool world::any_fixed_stepper_active() const {
    return std::any_of(fixed_steppers_.begin(), fixed_steppers_.end(), [this](object_id id) {
        const scene_object* o = get(id);
        return o && o->active_in_hierarchy();
    });
}

void world::run_fixed_steps() {
    if (time.delta <= 0 || !(time.fixed_delta > 0)) return;
    fixed_accumulator_ += time.delta;
    int steps = 0;
    const int max_steps = static_cast<int>(time.max_delta / time.fixed_delta) + 2;
    while (fixed_accumulator_ >= time.fixed_delta - 1e-7 && steps < max_steps) {
        fixed_accumulator_ -= time.fixed_delta;
        ++steps;
        if (any_fixed_stepper_active()) for_each_behaviour([](behaviour& b) { b.fixed_update(); });
        // Bodies.
        live_colliders();
        for (rigid_body* rb : bodies_) {
            if (!rb->enabled() || !rb->simulated || rb->sleeping) continue;
            scene_object& o = rb->object();
            vec3 p = o.position();
            o.set_position({p.x + rb->velocity.x * time.fixed_delta, p.y + rb->velocity.y * time.fixed_delta, p.z});
        }
        // Contacts, handed out after detection so nothing changes mid-test.
        new_contacts_.clear();
        contacts_.find_new_contacts(live_colliders(), layers, new_contacts_);
        for (const contact_pair& p : new_contacts_) {
            object_id ia = p.a->owner_->id_, ib = p.b->owner_->id_;
            contact_call(ia, ib);
            contact_call(ib, ia);
        }
    }
    if (steps == max_steps) fixed_accumulator_ = 0;  // drop what a long frame left over
}

void world::contact_call(object_id self, object_id other) {
    scene_object* s = get(self);
    scene_object* o = get(other);
    if (!s || !o || !s->active_in_hierarchy()) return;
    for (std::size_t j = 0; j < s->components_.size(); ++j) {
        behaviour* b = s->components_[j]->as_behaviour();
        if (b && b->enabled() && b->awoken_) b->on_contact(*o);
        if (!get(self) || !get(other)) return;
    }
}

void world::deliver_contact(scene_object& a, scene_object& b) {
    const object_id ia = a.id_, ib = b.id_;
    contact_call(ia, ib);
    contact_call(ib, ia);
}

} // namespace eng
