// The world's objects: making, copying and finding them, the handles that
// name them, their activation and their removal.
//
// [SECTION] objects and templates   [SECTION] activation   [SECTION] removal
#include "platform/world.hpp"

#include <algorithm>

#include "platform/animator.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/particle_system.hpp"

namespace eng {

namespace {

// Many tags share a length ("Untagged", "inimigo7"): the first letter
// settles most comparisons without a call to compare the rest.
bool has_tag(const scene_object& o, std::string_view tag) {
    return o.tag.size() == tag.size() && (tag.empty() || (o.tag.str()[0] == tag[0] && o.tag == tag));
}

} // namespace

// ============================================================================
// [SECTION] objects and templates
// ============================================================================

world::world() : mixer_(std::make_unique<mixer>()) {
    res.set_log(&log);
    res.set_before_making_song([this] { release_unused_clips(); });
    slots_.reserve(1024);
}

world::~world() {
    // Routines hold frames that may refer to behaviours: end them first.
    for (routine_entry& r : routines_) r.handle.destroy();
    routines_.clear();
}

scene_object& world::new_object(std::string name, bool is_template) {
    std::uint32_t index;
    if (!free_slots_.empty()) {
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slot& s = slots_[index];
    s.obj = std::make_unique<scene_object>();
    scene_object& o = *s.obj;
    o.world_ = this;
    o.tag.owner_ = &o;
    o.id_ = {index, s.generation};
    o.name = std::move(name);
    o.serial_ = next_serial_++;
    o.template_ = is_template;
    if (!is_template) {
        order_.push_back(o.id_);
        ++live_count_;
        if (building_) built_.push_back(o.id_);
    }
    list_activity(o);
    return o;
}

void world::list_activity(scene_object& obj, bool live) {
    const bool listed = live && obj.active_in_tree_ && !obj.template_;
    if (listed == obj.active_listed_) return;
    obj.active_listed_ = listed;
    // The newest object goes last; others are found by their serial.
    if (listed && (active_order_.empty() || active_order_.back().serial < obj.serial_)) {
        active_order_.push_back({obj.serial_, obj.id_});
        return;
    }
    auto at = std::lower_bound(active_order_.begin(), active_order_.end(), obj.serial_,
                               [](const ordered& e, std::uint64_t s) { return e.serial < s; });
    if (listed) active_order_.insert(at, {obj.serial_, obj.id_});
    else if (at != active_order_.end() && at->serial == obj.serial_) active_order_.erase(at);
    list_tag(obj, obj.tag, listed);
}

void world::list_tag(const scene_object& obj, std::string_view tag, bool in) {
    if (tag == untagged) return;
    auto it = by_tag_.find(tag);
    if (it == by_tag_.end()) {
        if (!in) return;
        it = by_tag_.emplace(std::string(tag), std::vector<tagged>{}).first;
    }
    std::vector<tagged>& list = it->second;
    if (in && (list.empty() || list.back().serial < obj.serial_)) {
        list.push_back({obj.serial_, obj.id_});  // the usual case: the newest object
        return;
    }
    auto at = std::lower_bound(list.begin(), list.end(), obj.serial_,
                               [](const tagged& t, std::uint64_t serial) { return t.serial < serial; });
    if (in) list.insert(at, {obj.serial_, obj.id_});
    else if (at != list.end() && at->serial == obj.serial_) list.erase(at);
}

scene_object& world::create(std::string name, scene_object* parent) {
    // A part made under a template is part of the template: inert too.
    scene_object& o = new_object(std::move(name), parent && parent->template_);
    if (parent) set_parent(o, parent, false);
    return o;
}

scene_object& world::create_template(std::string name) {
    scene_object& o = new_object(std::move(name), true);
    o.keep_across_scenes_ = true;
    return o;
}

scene_object* world::clone_tree(const scene_object& src, scene_object* parent, clone_map& remap) {
    scene_object& o = new_object(src.name, false);
    remap.emplace_back(src.id_.index, o.id_);
    o.tag = src.tag;
    o.layer = src.layer;
    o.local_position = src.local_position;
    o.local_rotation = src.local_rotation;
    o.local_scale = src.local_scale;
    o.active_ = src.active_;
    o.components_.reserve(src.components_.size());
    o.children_.reserve(src.children_.size());
    if (parent) {
        o.parent_ = parent->id_;
        parent->children_.push_back(o.id_);
    }
    o.active_in_tree_ = o.active_ && (!parent || parent->active_in_tree_);
    list_activity(o);
    for (const auto& c : src.components_) {
        std::unique_ptr<component> copy = c->clone();
        if (auto* b = copy->as_behaviour()) {
            b->awoken_ = b->started_ = b->start_pending_ = false;
        }
        o.attach(std::move(copy));
    }
    // Children may be added while cloning (never to src), so copy the list.
    std::vector<object_id> kids = src.children_;
    for (object_id k : kids)
        if (scene_object* child = get(k)) clone_tree(*child, &o, remap);
    return &o;
}

namespace {
class remapper final : public ref_visitor {
public:
    remapper(const std::vector<std::pair<std::uint32_t, object_id>>& m, const world& w) : map_(m), w_(w) {}
    void visit(ref_base& r) override {
        if (!w_.get(r.id)) return;
        // Template trees are a handful of objects: a straight search wins.
        for (const auto& [from, to] : map_)
            if (from == r.id.index) {
                r.id = to;
                return;
            }
    }
private:
    const std::vector<std::pair<std::uint32_t, object_id>>& map_;
    const world& w_;
};
} // namespace

scene_object* world::spawn(const scene_object& original) {
    clone_map remap;
    ++cloning_;
    scene_object* root = clone_tree(original, nullptr, remap);
    --cloning_;
    root->name += "(Clone)";
    remapper rm(remap, *this);
    for (const auto& [from, to] : remap) {
        scene_object* o = get(to);
        for (const auto& c : o->components_) c->visit_refs(rm);
    }
    if (root->active_ && !building_) bring_up(*root);
    return root;
}

scene_object* world::spawn(const scene_object& original, vec3 position, vec3 rotation) {
    // Place before the copy wakes, as an engine would.
    scene_object& src = const_cast<scene_object&>(original);
    vec3 keep_pos = src.local_position, keep_rot = src.local_rotation;
    src.local_position = position;
    src.local_rotation = rotation;
    scene_object* copy = spawn(src);
    src.local_position = keep_pos;
    src.local_rotation = keep_rot;
    return copy;
}

scene_object* world::spawn(object_ref original, vec3 position, vec3 rotation) {
    scene_object* src = original.get();
    if (!src) {
        log.write("spawn: the template is gone");
        return nullptr;
    }
    return spawn(*src, position, rotation);
}

void world::destroy(scene_object& obj, float delay) {
    if (delay > 0) {
        delayed_destroys_.push_back({obj.id_, time.game_time + delay});
        return;
    }
    if (obj.destroy_queued_) return;
    obj.destroy_queued_ = true;
    destroy_queue_.push_back(obj.id_);
}

void world::keep_across_scenes(scene_object& obj) {
    // Only roots can be kept; a child is detached first, as engines do.
    if (obj.parent()) set_parent(obj, nullptr, true);
    obj.keep_across_scenes_ = true;
}

scene_object* world::find(std::string_view name) const {
    for (const ordered& e : active_order_) {
        scene_object* o = get(e.id);
        if (o && !o->destroy_queued_ && o->name == name) return o;
    }
    return nullptr;
}

scene_object* world::find_even_inactive(std::string_view name) const {
    for (object_id id : order_) {
        scene_object* o = get(id);
        if (o && !o->destroy_queued_ && o->name == name) return o;
    }
    return nullptr;
}

const std::vector<world::tagged>* world::wearing(std::string_view tag) const {
    auto it = by_tag_.find(tag);
    return it == by_tag_.end() ? nullptr : &it->second;
}

scene_object* world::find_with_tag(std::string_view tag) const {
    if (tag == untagged) {
        for (const ordered& e : active_order_) {
            scene_object* o = get(e.id);
            if (o && !o->destroy_queued_ && has_tag(*o, tag)) return o;
        }
        return nullptr;
    }
    if (const std::vector<tagged>* list = wearing(tag))
        for (const tagged& t : *list) {
            scene_object* o = get(t.id);
            if (o && !o->destroy_queued_ && o->active_in_hierarchy()) return o;
        }
    return nullptr;
}

std::vector<scene_object*> world::find_all_with_tag(std::string_view tag) const {
    return find_all_with_tags(std::span<const std::string_view>(&tag, 1));
}

std::vector<scene_object*> world::find_all_with_tags(std::span<const std::string_view> tags) const {
    std::vector<scene_object*> out;
    if (std::find(tags.begin(), tags.end(), untagged) != tags.end()) {
        // Most objects wear no tag of their own: for those, every object is looked at.
        for (const ordered& e : active_order_) {
            scene_object* o = get(e.id);
            if (!o || o->destroy_queued_) continue;
            if (std::any_of(tags.begin(), tags.end(), [o](std::string_view t) { return has_tag(*o, t); })) out.push_back(o);
        }
        return out;
    }
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (std::find(tags.begin(), tags.begin() + static_cast<std::ptrdiff_t>(i), tags[i]) != tags.begin() + static_cast<std::ptrdiff_t>(i))
            continue;  // a tag asked twice is looked up once
        if (const std::vector<tagged>* list = wearing(tags[i]))
            for (const tagged& t : *list) {
                scene_object* o = get(t.id);
                if (o && !o->destroy_queued_ && o->active_in_hierarchy()) out.push_back(o);
            }
    }
    // Each list is in creation order; several are merged into it.
    if (tags.size() > 1)
        std::sort(out.begin(), out.end(), [](const scene_object* a, const scene_object* b) { return a->serial_ < b->serial_; });
    return out;
}

void world::tag_changed(scene_object& obj, std::string_view was) {
    if (!obj.active_listed_) return;  // only the active are found (templates never)
    list_tag(obj, was, false);
    list_tag(obj, obj.tag, true);
}

void world::prune_freed() {
    auto gone = [this](object_id id) { return get(id) == nullptr; };
    std::erase_if(order_, gone);
    std::erase_if(fixed_steppers_, gone);
    for (auto& [tag, list] : by_tag_) std::erase_if(list, [&gone](const tagged& t) { return gone(t.id); });
    freed_since_pruned_ = false;
}

camera* world::main_camera() const {
    scene_object* o = find_with_tag(main_camera_tag);
    return o ? o->get<camera>() : nullptr;
}

// ============================================================================
// [SECTION] activation
// ============================================================================


bool world::wake_new_behaviours(scene_object& obj) {
    // By index: awake may add components (those wake as they are added).
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        behaviour* b = obj.components_[i]->as_behaviour();
        if (!b || b->awoken_) continue;
        b->awoken_ = true;
        b->awake();
        if (!obj.active_in_hierarchy()) return false;  // the call deactivated it
        if (b->enabled()) enable_behaviour(*b);
        if (!obj.active_in_hierarchy()) return false;
    }
    return true;
}

void world::bring_up(scene_object& obj) {
    // Awake and enable every behaviour of the tree, in tree order.
    if (obj.listed_components_ > 0) colliders_dirty_ = true;
    if (!obj.active_in_hierarchy() || !wake_new_behaviours(obj)) return;
    for (std::size_t i = 0; i < obj.children_.size(); ++i)
        if (scene_object* c = get(obj.children_[i])) bring_up(*c);
}

void world::begin_building() {
    building_ = true;
    built_.clear();
    build_serial_ = next_serial_;
}

void world::end_building() {
    building_ = false;
    std::vector<object_id> made;
    made.swap(built_);
    for (object_id id : made) {
        scene_object* o = get(id);
        if (o && o->active_in_hierarchy()) wake_new_behaviours(*o);
    }
    colliders_dirty_ = true;
}

void world::component_added(component& c) {
    using role = component::role;
    // Behaviours are never stepped; the stepped kinds are final, so only
    // the collider test walks the hierarchy.
    c.role_ = c.as_behaviour()                       ? role::behaviour
              : component_cast<rigid_body>(&c)      ? role::body
              : component_cast<animator>(&c)        ? role::animator
              : component_cast<particle_system>(&c) ? role::particles
              : component_cast<audio_source>(&c)    ? role::sound
              : component_cast<collider>(&c)        ? role::collider
                                                    : role::plain;
    if (c.role_ == role::collider) static_cast<collider&>(c).key_ = next_collider_key_++;
    scene_object* o = c.owner_;
    if (c.role_ == role::behaviour) {
        ++o->behaviours_;
        const bool listed = !fixed_steppers_.empty() && fixed_steppers_.back() == o->id_;
        if (static_cast<behaviour&>(c).takes_fixed_steps() && !o->template_ && !listed) fixed_steppers_.push_back(o->id_);
    }
    // Only what the world's lists hold changes them.
    if (c.role_ != role::plain && c.role_ != role::behaviour) {
        ++o->listed_components_;
        colliders_dirty_ = true;
    }
    behaviour* b = c.as_behaviour();
    if (b && building_ && !o->template_ && o->serial_ < build_serial_ &&
        std::find(built_.begin(), built_.end(), o->id_) == built_.end())
        built_.push_back(o->id_);  // made before building: wakes with the rest
    if (!b || building_ || o->template_ || cloning_ || !o->active_in_hierarchy()) return;
    b->awoken_ = true;
    b->awake();
    if (b->enabled() && o->active_in_hierarchy()) enable_behaviour(*b);
}

void world::enable_behaviour(behaviour& b) {
    b.on_enable();
    if (!b.started_ && !b.start_pending_) {
        b.start_pending_ = true;
        pending_starts_.push_back({b.owner_->id_, b.index_});
    }
}

void world::disable_behaviour(behaviour& b) { b.on_disable(); }

void world::set_active(scene_object& obj, bool on) {
    if (obj.active_ == on) return;
    bool was = obj.active_in_hierarchy();
    obj.active_ = on;
    refresh_activity(obj);
    bool now = obj.active_in_hierarchy();
    if (was != now && !obj.template_) activation_changed(obj, now);
}

void world::refresh_activity(scene_object& obj) {
    const scene_object* p = obj.parent();
    const bool now = obj.active_ && (!p || p->active_in_tree_);
    if (now == obj.active_in_tree_) return;  // nothing below changes either
    obj.active_in_tree_ = now;
    list_activity(obj);
    for (object_id k : obj.children_)
        if (scene_object* c = get(k)) refresh_activity(*c);
}

void world::activation_changed(scene_object& obj, bool now_active) {
    // Most objects that come and go (explosions, pop-ups) touch nothing, and
    // leave the collider list as it is.
    if (touches_physics(obj)) colliders_dirty_ = true;
    if (now_active) {
        renew_contact_keys(obj);
        // An animator starts over from its default state, as a pooled
        // object coming back must not keep the look it died with.
        for (const auto& c : obj.components_)
            if (c->role_ == component::role::animator) static_cast<animator&>(*c).rewind();
        // Components that these calls add wake as they are added.
        std::size_t n = obj.components_.size();
        for (std::size_t i = 0; i < n; ++i) {
            behaviour* b = obj.components_[i]->as_behaviour();
            if (!b) continue;
            if (!b->awoken_) {
                b->awoken_ = true;
                b->awake();
            }
            if (!obj.active_in_hierarchy()) return;  // the call deactivated it
            if (b->enabled()) enable_behaviour(*b);
            if (!obj.active_in_hierarchy()) return;
        }
    } else {
        kill_routines_of(obj);
        for (std::size_t i = 0; i < obj.components_.size(); ++i)
            if (behaviour* b = obj.components_[i]->as_behaviour(); b && b->awoken_ && b->enabled())
                disable_behaviour(*b);
    }
    for (std::size_t i = 0; i < obj.children_.size(); ++i) {
        scene_object* c = get(obj.children_[i]);
        if (c && c->active_) activation_changed(*c, now_active);
    }
}

void world::on_component_enabled(component& c, bool on) {
    if (c.role_ == component::role::collider || c.role_ == component::role::body) colliders_dirty_ = true;
    if (c.role_ == component::role::collider && on) static_cast<collider&>(c).key_ = next_collider_key_++;
    behaviour* b = c.as_behaviour();
    if (!b || !c.owner_ || c.owner_->template_ || !c.owner_->active_in_hierarchy() || !b->awoken_) return;
    if (on) enable_behaviour(*b);
    else disable_behaviour(*b);
}

void world::set_parent(scene_object& child, scene_object* parent, bool keep_world_position) {
    for (const scene_object* p = parent; p; p = p->parent())
        if (p == &child) {
            log.write("set_parent: \"" + child.name + "\" cannot go under itself or its own child");
            return;
        }
    vec3 world_pos = child.position();
    bool was = child.active_in_hierarchy();
    if (scene_object* old = child.parent()) {
        auto& v = old->children_;
        v.erase(std::remove(v.begin(), v.end(), child.id_), v.end());
    }
    child.parent_ = parent ? parent->id_ : object_id{};
    if (parent) parent->children_.push_back(child.id_);
    refresh_activity(child);
    if (keep_world_position) child.set_position(world_pos);
    bool now = child.active_in_hierarchy();
    if (was != now && !child.template_) activation_changed(child, now);
}

// ============================================================================
// [SECTION] removal
// ============================================================================


void world::free_object(scene_object& obj, bool parent_going) {
    // Children first, so that a parent outlives the calls of its children.
    std::vector<object_id> kids = obj.children_;
    for (object_id k : kids)
        if (scene_object* c = get(k)) free_object(*c, true);
    kill_routines_of(obj);
    if (!obj.template_) {
        bool active = obj.active_in_hierarchy();
        for (std::size_t i = 0; i < obj.components_.size(); ++i) {
            behaviour* b = obj.components_[i]->as_behaviour();
            if (!b || !b->awoken_) continue;
            if (active && b->enabled()) b->on_disable();
            b->on_destroy();
        }
    }
    // Sounds end with their object (a looping one would play on for ever).
    for (const auto& c : obj.components_)
        if (c->role_ == component::role::sound) static_cast<audio_source&>(*c).on_removed();
    // on_destroy may have started routines or invokes on this object.
    kill_routines_of(obj);
    for (const auto& c : obj.components_) {
        behaviour* b = c->as_behaviour();
        if (!b) continue;
        std::erase_if(invokes_, [b](const invoke_entry& e) { return e.owner == b; });
    }
    // A parent on its way out drops its whole list at once.
    if (scene_object* p = obj.parent(); p && !parent_going) std::erase(p->children_, obj.id_);
    if (!obj.template_) --live_count_;
    slot& s = slots_[obj.id_.index];
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    free_slots_.push_back(obj.id_.index);
    if (obj.listed_components_ > 0) colliders_dirty_ = true;
    list_activity(obj, false);
    freed_since_pruned_ = true;
    // A child made by an on_destroy above outlives it, a root from now on.
    std::vector<object_id> left = std::move(obj.children_);
    s.obj.reset();
    for (object_id k : left)
        if (scene_object* c = get(k)) refresh_activity(*c);
}

} // namespace eng
