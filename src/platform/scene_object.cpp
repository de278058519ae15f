/*
 * Works out an object's place in the scene on demand and passes changes of state on to the world.
 * Parents and children are kept as ids and looked up through the world at each use, so a lookup
 * can give null. World position, scale and rotation come from walking up the parent chain, with no
 * result cached here. Activation, reparenting, routines and delayed calls are forwarded to the
 * world.
 */
#include "platform/scene_object.hpp"

#include "platform/exact_math.hpp"
#include "platform/world.hpp"

namespace eng {

scene_object* ref_base::object() const { return w ? w->get(id) : nullptr; }

object_ref scene_object::handle() const {
    object_ref r;
    r.w = world_;
    r.id = id_;
    return r;
}

void object_tag::set(std::string_view text) {
    if (text_ == text) return;
    // The old text is kept because the world is told of the change only after the tag already
    // holds the new one.
    std::string was = std::move(text_);
    text_ = std::string(text);
    if (owner_) owner_->w().tag_changed(*owner_, was);
}

void scene_object::set_active(bool on) { world_->set_active(*this, on); }

scene_object* scene_object::parent() const { return parent_ ? world_->get(parent_) : nullptr; }

void scene_object::set_parent(scene_object* p, bool keep_world_position) {
    world_->set_parent(*this, p, keep_world_position);
}

scene_object* scene_object::child(int i) const {
    if (i < 0 || i >= child_count()) return nullptr;
    return world_->get(children_[static_cast<std::size_t>(i)]);
}

scene_object* scene_object::find_child(std::string_view child_name) const {
    // Direct children are tried in list order, so the first of two with the same name wins.
    for (object_id id : children_)
        if (scene_object* c = world_->get(id); c && c->name == child_name) return c;
    return nullptr;
}

vec3 scene_object::transform_point(vec3 p) const {
    // scale, then rotate about z, then translate; repeated up the chain
    for (const scene_object* o = this; o; o = o->parent()) {
        // For example, scale 2, rotation 90 and position (5, 0, 0) take the point (1, 0, 0) to (2,
        // 0, 0), then (0, 2, 0), then (5, 2, 0).
        p = {p.x * o->local_scale.x, p.y * o->local_scale.y, p.z * o->local_scale.z};
        if (o->local_rotation.z != 0) {
            float a = o->local_rotation.z * deg_to_rad;
            float c = exact::cos(a), s = exact::sin(a);
            p = {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
        }
        p = p + o->local_position;
    }
    return p;
}

vec3 scene_object::position() const {
    scene_object* p = parent();
    return p ? p->transform_point(local_position) : local_position;
}

void scene_object::set_position(vec3 target) {
    scene_object* p = parent();
    if (!p) {
        local_position = target;
        return;
    }
    // Invert the parent's chain: undo translate, rotate, scale, from the top.
    vec3 origin = p->transform_point({0, 0, 0});
    // With a parent at (5, 0, 0), rotated by 90 and scaled by 2, the target (5, 2, 0) gives d =
    // (0, 2, 0), turned back to (2, 0, 0) and divided to (1, 0, 0).
    vec3 d = target - origin;
    float angle = p->world_rotation_z() * deg_to_rad;
    float c = exact::cos(-angle), s = exact::sin(-angle);
    d = {d.x * c - d.y * s, d.x * s + d.y * c, d.z};
    vec3 sc = p->lossy_scale();
    // An axis scaled to 0 has no inverse, so its local coordinate becomes 0 instead of infinity or
    // NaN.
    auto safe_div = [](float v, float by) { return by != 0 ? v / by : 0.0f; };
    local_position = {safe_div(d.x, sc.x), safe_div(d.y, sc.y), safe_div(d.z, sc.z)};
}

vec3 scene_object::lossy_scale() const {
    vec3 s = local_scale;
    for (const scene_object* o = parent(); o; o = o->parent())
        s = {s.x * o->local_scale.x, s.y * o->local_scale.y, s.z * o->local_scale.z};
    return s;
}

float scene_object::world_rotation_z() const {
    float r = 0;
    for (const scene_object* o = this; o; o = o->parent()) r += o->local_rotation.z;
    // The sum of degrees is not wrapped: 270 under a parent at 180 gives 450.
    return r;
}

component& scene_object::attach(std::unique_ptr<component> c) {
    // Taken before the move empties c; the reference stays good when the vector grows, as the
    // component itself does not move.
    component& added = *c;  // awake may add more after it
    c->owner_ = this;
    c->world_ = world_;
    // The size before the push is the slot the component will occupy, and self_ref() relies on it.
    // Owner, world and index are all set before the world hears of the component.
    c->index_ = static_cast<std::int16_t>(components_.size());
    components_.push_back(std::move(c));
    world_->component_added(added);
    return added;
}

// ---- component and behaviour --------------------------------------------------

void component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // A component not yet attached has no world, so only its flag changes.
    if (world_) world_->on_component_enabled(*this, on);
}

bool component::is_active_and_enabled() const {
    return enabled_ && owner_ && owner_->active_in_hierarchy();
}

void behaviour::start_routine(routine r) { w().start_routine(*this, std::move(r)); }
void behaviour::stop_all_routines() { w().stop_routines(*this); }
void behaviour::invoke(std::string name, float delay, std::function<void()> fn) {
    w().invoke(*this, std::move(name), delay, std::move(fn));
}
void behaviour::cancel_invoke(std::string_view name) { w().cancel_invoke(*this, name); }
bool behaviour::is_invoking(std::string_view name) const { return w().is_invoking(*this, name); }

} // namespace eng
