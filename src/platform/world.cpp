/*
 * Owns the scene objects, wakes, steps and frees them, and runs scenes, routines and delayed
 * calls. Objects live in reusable slots and are named by index plus generation, so an id kept in a
 * list turns to null through get() once its object is freed. A step runs events, starts, pointer,
 * fixed steps, updates, routines and components, draws if asked, and then end_of_frame frees
 * queued objects and changes scene. destroy() and load_scene() therefore only queue work.
 * Behaviours pass through awake, on_enable and start; this waits while a scene is being built and
 * does not happen for templates.
 */
#include "platform/world.hpp"

#include <algorithm>
#include <cmath>

#include "platform/animator.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/particle_system.hpp"

namespace eng {

// ============================================================================
// [SECTION] objects and templates
// ============================================================================

world::world() : mixer_(std::make_unique<mixer>()) {
    res.set_log(&log);
    slots_.reserve(1024);
}

world::~world() {
    // Routines hold frames that may refer to behaviours: end them first.
    for (routine_entry& r : routines_) r.handle.destroy();
    routines_.clear();
}

// Takes the most recently freed slot before growing the table. Templates enter neither order_ nor
// live_count_, which keeps them out of the searches below. Objects made during a build are also
// noted in built_, so that end_building can wake them.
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
    // The object sits behind a unique_ptr, so references to it survive a later growth of slots_; a
    // reference to the slot itself would not.
    s.obj = std::make_unique<scene_object>();
    scene_object& o = *s.obj;
    o.world_ = this;
    o.id_ = {index, s.generation};
    o.name = std::move(name);
    o.serial_ = next_serial_++;
    o.template_ = is_template;
    if (!is_template) {
        order_.push_back(o.id_);
        ++live_count_;
        if (building_) built_.push_back(o.id_);
    }
    return o;
}

scene_object& world::create(std::string name, scene_object* parent) {
    // A part made under a template is part of the template: inert too.
    scene_object& o = new_object(std::move(name), parent && parent->template_);
    // Passing false leaves the local position alone, so the new object starts at its default
    // offset from the parent.
    if (parent) set_parent(o, parent, false);
    return o;
}

scene_object& world::create_template(std::string name) {
    scene_object& o = new_object(std::move(name), true);
    // unload_scene passes over roots with this mark, so the template outlives scene changes
    // together with its parts.
    o.keep_across_scenes_ = true;
    return o;
}

// Null for an empty id, an index out of range, a freed slot or a slot that has a new owner. If the
// object in slot 5 had generation 2, freeing it moves the slot to 3, and the old id {5, 2} no
// longer matches.
scene_object* world::get(object_id id) const {
    if (!id || id.index >= slots_.size()) return nullptr;
    const slot& s = slots_[id.index];
    if (s.generation != id.generation || !s.obj) return nullptr;
    return s.obj.get();
}

// Copies an object and its children depth first and records old slot index against new id in
// remap, which spawn() uses to redirect references. The copies are ordinary objects even when src
// is a template, and the keep_across_scenes_ mark is not carried over.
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
        // Linked by hand rather than through set_parent, so no activation calls reach a half-made
        // copy.
        o.parent_ = parent->id_;
        parent->children_.push_back(o.id_);
    }
    for (const auto& c : src.components_) {
        std::unique_ptr<component> copy = c->clone();
        if (auto* b = copy->as_behaviour()) {
            // A clone of a behaviour that already ran would carry its flags along; cleared, the
            // copy gets its own awake and start.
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
        // The map is keyed by slot index alone, so a stale id is left untouched; otherwise it
        // could match the object that now holds its old slot. References to live objects outside
        // the copied tree find no entry and keep pointing where they did.
        if (!w_.get(r.id)) return;
        // Template trees are a handful of objects: a straight search wins.
        for (const auto& [from, to] : map_)
            if (from == r.id.index) {
                r.id = to;
                // Leaving after the first match keeps the id just written from being mapped again.
                return;
            }
    }
private:
    const std::vector<std::pair<std::uint32_t, object_id>>& map_;
    const world& w_;
};
} // namespace

// Works in three passes: copy the tree, redirect references inside it, then wake it. An awake call
// thus finds the whole copy in place, with references that point at copied parts rather than at
// the original's. During a scene build the waking is left to end_building. The root of a copy of
// "bullet" is named "bullet(Clone)".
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
    // clone_tree reads the pose from the source, so the wanted one is written there for the length
    // of the call and the old one put back afterwards. The copy has no parent, so these local
    // values are also its world values.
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

// A delay is counted in game time, so it stretches when time_scale is low: at game time 10 a delay
// of 2.5 comes due in the first step that reaches 12.5. Without a delay the object is queued for
// the end of the step and exists until then.
void world::destroy(scene_object& obj, float delay) {
    if (delay > 0) {
        delayed_destroys_.push_back({obj.id_, time.game_time + delay});
        return;
    }
    // A second call changes nothing; the flag also hides the object from the find functions at
    // once.
    if (obj.destroy_queued_) return;
    obj.destroy_queued_ = true;
    destroy_queue_.push_back(obj.id_);
}

void world::keep_across_scenes(scene_object& obj) {
    // Only roots can be kept; a child is detached first, as engines do.
    if (obj.parent()) set_parent(obj, nullptr, true);
    // The mark on the root is enough, since unload_scene picks roots and children go only with
    // their parent.
    obj.keep_across_scenes_ = true;
}

// order_ is in creation order, so among active objects of the same name the oldest is returned.
// Ids of freed objects can stay in order_ until the next sweep, hence the null check.
scene_object* world::find(std::string_view name) const {
    for (object_id id : order_) {
        scene_object* o = get(id);
        if (o && !o->destroy_queued_ && o->name == name && o->active_in_hierarchy()) return o;
    }
    return nullptr;
}

// Templates are not found here either, as they are never entered in order_.
scene_object* world::find_even_inactive(std::string_view name) const {
    for (object_id id : order_) {
        scene_object* o = get(id);
        if (o && !o->destroy_queued_ && o->name == name) return o;
    }
    return nullptr;
}

scene_object* world::find_with_tag(std::string_view tag) const {
    for (object_id id : order_) {
        scene_object* o = get(id);
        if (o && !o->destroy_queued_ && o->tag == tag && o->active_in_hierarchy()) return o;
    }
    return nullptr;
}

std::vector<scene_object*> world::find_all_with_tag(std::string_view tag) const {
    std::vector<scene_object*> out;
    for (object_id id : order_) {
        scene_object* o = get(id);
        if (o && !o->destroy_queued_ && o->tag == tag && o->active_in_hierarchy()) out.push_back(o);
    }
    return out;
}

// Only the first active object with the tag is asked; the result is null if there is none or it
// carries no camera.
camera* world::main_camera() const {
    scene_object* o = find_with_tag("MainCamera");
    return o ? o->get<camera>() : nullptr;
}

// ---- activation -------------------------------------------------------------

bool world::wake_new_behaviours(scene_object& obj) {
    // By index: awake may add components (those wake as they are added).
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        behaviour* b = obj.components_[i]->as_behaviour();
        if (!b || b->awoken_) continue;
        // Set before the call, so that an awake which switches its own object off and on is not
        // entered a second time.
        b->awoken_ = true;
        b->awake();
        // False tells bring_up to leave the children alone; those still asleep are woken when the
        // object is next activated.
        if (!obj.active_in_hierarchy()) return false;  // the call deactivated it
        if (b->enabled()) enable_behaviour(*b);
        if (!obj.active_in_hierarchy()) return false;
    }
    return true;
}

void world::bring_up(scene_object& obj) {
    // Awake and enable every behaviour of the tree, in tree order.
    colliders_dirty_ = true;
    if (!obj.active_in_hierarchy() || !wake_new_behaviours(obj)) return;
    // Indexed, with the size read each time, because an awake call may add children and move the
    // list.
    for (std::size_t i = 0; i < obj.children_.size(); ++i)
        if (scene_object* c = get(obj.children_[i])) bring_up(*c);
}

void world::begin_building() {
    building_ = true;
    built_.clear();
    // Tells objects of this build from older ones. If next_serial_ is 40 here, serials from 40 on
    // are listed by new_object, while an object with serial 39 is listed by component_added when
    // it gains a behaviour.
    build_serial_ = next_serial_;
}

// Wakes what the builder made, in the order it was listed, once the whole scene stands, so an
// awake call can find objects created after its own.
void world::end_building() {
    // Dropped before the loop, so objects spawned and behaviours added by these awake calls wake
    // straight away.
    building_ = false;
    std::vector<object_id> made;
    made.swap(built_);
    for (object_id id : made) {
        scene_object* o = get(id);
        // Inactive objects are passed over; activation_changed wakes them when they are first
        // switched on.
        if (o && o->active_in_hierarchy()) wake_new_behaviours(*o);
    }
    colliders_dirty_ = true;
}

void world::component_added(component& c) {
    colliders_dirty_ = true;
    using role = component::role;
    // Behaviours are never stepped; the stepped kinds are final, so only
    // the collider test walks the hierarchy.
    c.role_ = c.as_behaviour()                       ? role::plain
              : component_cast<rigid_body>(&c)      ? role::body
              : component_cast<animator>(&c)        ? role::animator
              : component_cast<particle_system>(&c) ? role::particles
              : component_cast<audio_source>(&c)    ? role::sound
              : component_cast<collider>(&c)        ? role::collider
                                                    : role::plain;
    // Adding, enabling and reactivating a collider each draw the next number from the same
    // counter.
    if (c.role_ == role::collider) static_cast<collider&>(c).key_ = next_collider_key_++;
    scene_object* o = c.owner_;
    behaviour* b = c.as_behaviour();
    // An older object given a behaviour during a build would be missed by end_building, so it is
    // listed here; the search keeps it from being listed twice.
    if (b && building_ && !o->template_ && o->serial_ < build_serial_ &&
        std::find(built_.begin(), built_.end(), o->id_) == built_.end())
        built_.push_back(o->id_);  // made before building: wakes with the rest
    // Each case that returns here has its own later waking: end_building after a build, bring_up
    // after a copy, activation_changed for an inactive object. A behaviour on a template stays
    // asleep, and only its copies wake.
    if (!b || building_ || o->template_ || cloning_ || !o->active_in_hierarchy()) return;
    b->awoken_ = true;
    b->awake();
    // Asked again because awake may have switched the component or its object off.
    if (b->enabled() && o->active_in_hierarchy()) enable_behaviour(*b);
}

// on_enable runs at each switch-on, but start is queued once: start_pending_ prevents a second
// entry while one waits, and started_ prevents a repeat after it ran.
void world::enable_behaviour(behaviour& b) {
    b.on_enable();
    if (!b.started_ && !b.start_pending_) {
        b.start_pending_ = true;
        // Stored as object id and component index, so run_starts can notice that the object is
        // gone instead of following a dead pointer.
        pending_starts_.push_back({b.owner_->id_, b.index_});
    }
}

void world::disable_behaviour(behaviour& b) { b.on_disable(); }

void world::set_active(scene_object& obj, bool on) {
    if (obj.active_ == on) return;
    // What counts is the effective state. Switching a child on under an inactive parent gives
    // false before and after, so no calls go out; the parent's own activation reaches the child
    // later.
    bool was = obj.active_in_hierarchy();
    obj.active_ = on;
    bool now = obj.active_in_hierarchy();
    if (was != now && !obj.template_) activation_changed(obj, now);
}

// Passes a change of effective state down the tree, parents before children. Going active wakes
// behaviours that never woke and enables the rest; going inactive ends routines and sends
// on_disable.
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
        // n is fixed before the loop, so components added by the calls, which component_added has
        // already woken, are not enabled twice.
        for (std::size_t i = 0; i < n; ++i) {
            behaviour* b = obj.components_[i]->as_behaviour();
            if (!b) continue;
            if (!b->awoken_) {
                b->awoken_ = true;
                b->awake();
            }
            // The nested deactivation has already made its own walk over this branch, so going on
            // would enable children of an inactive object.
            if (!obj.active_in_hierarchy()) return;  // the call deactivated it
            if (b->enabled()) enable_behaviour(*b);
            if (!obj.active_in_hierarchy()) return;
        }
    } else {
        // Routines are ended, not paused: they do not continue when the object comes back.
        kill_routines_of(obj);
        for (std::size_t i = 0; i < obj.components_.size(); ++i)
            if (behaviour* b = obj.components_[i]->as_behaviour(); b && b->awoken_ && b->enabled())
                disable_behaviour(*b);
    }
    for (std::size_t i = 0; i < obj.children_.size(); ++i) {
        scene_object* c = get(obj.children_[i]);
        // A child that is switched off itself was inactive before and stays so, and its branch
        // hears nothing.
        if (c && c->active_) activation_changed(*c, now_active);
    }
}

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

// Called when a component's own switch changes. Colliders and bodies only mark the lists for
// rebuilding, while behaviours get on_enable or on_disable.
void world::on_component_enabled(component& c, bool on) {
    if (c.role_ == component::role::collider || c.role_ == component::role::body) colliders_dirty_ = true;
    if (c.role_ == component::role::collider && on) static_cast<collider&>(c).key_ = next_collider_key_++;
    behaviour* b = c.as_behaviour();
    // A behaviour that has not woken gets no call here; whichever code wakes it looks at enabled()
    // then. The owner is tested first, as a component may not be attached yet.
    if (!b || !c.owner_ || c.owner_->template_ || !c.owner_->active_in_hierarchy() || !b->awoken_) return;
    if (on) enable_behaviour(*b);
    else disable_behaviour(*b);
}

void world::set_parent(scene_object& child, scene_object* parent, bool keep_world_position) {
    // Climbs from the new parent to its root. Meeting the child there would close a loop, and each
    // later climb through parent() would never end.
    for (const scene_object* p = parent; p; p = p->parent())
        if (p == &child) {
            log.write("set_parent: \"" + child.name + "\" cannot go under itself or its own child");
            return;
        }
    // Read before the link changes, since the world position depends on the old parent. Only the
    // position is kept; local rotation and scale stay as they are and so follow the new parent.
    vec3 world_pos = child.position();
    bool was = child.active_in_hierarchy();
    if (scene_object* old = child.parent()) {
        auto& v = old->children_;
        v.erase(std::remove(v.begin(), v.end(), child.id_), v.end());
    }
    child.parent_ = parent ? parent->id_ : object_id{};
    if (parent) parent->children_.push_back(child.id_);
    if (keep_world_position) child.set_position(world_pos);
    bool now = child.active_in_hierarchy();
    // Moving between an active and an inactive parent changes the effective state without any
    // set_active call, so the tree is told here.
    if (was != now && !child.template_) activation_changed(child, now);
}

// Returns the enabled colliders of active objects and, as a side effect, refreshes bodies_ and
// stepped_. The lists hold raw pointers, so whatever adds or frees components must set
// colliders_dirty_ before the next use.
const std::vector<collider*>& world::live_colliders() {
    if (!colliders_dirty_) return colliders_;
    // Rebuilt only when a collider or body comes or goes (every such change
    // marks the list), together with the first body of each object.
    colliders_.clear();
    bodies_.clear();
    stepped_.clear();
    for (object_id id : order_) {
        scene_object* o = get(id);
        if (!o) continue;
        // Gathered before the active test, because set_active does not mark the lists for objects
        // without a collider or body. Being in stepped_ therefore does not mean that the object is
        // active.
        for (const auto& c : o->components_)
            if (c->role_ == component::role::animator || c->role_ == component::role::particles ||
                c->role_ == component::role::sound)
                stepped_.push_back(c.get());
        if (!o->active_in_hierarchy()) continue;
        bool body_seen = false;
        for (const auto& c : o->components_) {
            if (c->role_ == component::role::collider && c->enabled()) colliders_.push_back(static_cast<collider*>(c.get()));
            // Bodies are listed even when disabled; run_fixed_steps checks that on each pass.
            if (c->role_ == component::role::body && !body_seen) {
                bodies_.push_back(static_cast<rigid_body*>(c.get()));
                body_seen = true;
            }
        }
    }
    colliders_dirty_ = false;
    return colliders_;
}

// ---- removal ----------------------------------------------------------------

void world::free_object(scene_object& obj, bool parent_going) {
    // Children first, so that a parent outlives the calls of its children.
    std::vector<object_id> kids = obj.children_;
    // Goes through a copy of the list, as on_destroy calls may change children_. Ids whose object
    // has gone meanwhile are skipped.
    for (object_id k : kids)
        if (scene_object* c = get(k)) free_object(*c, true);
    kill_routines_of(obj);
    if (!obj.template_) {
        // Read once before the calls, so that one behaviour's on_destroy cannot change whether the
        // next gets its on_disable.
        bool active = obj.active_in_hierarchy();
        for (std::size_t i = 0; i < obj.components_.size(); ++i) {
            behaviour* b = obj.components_[i]->as_behaviour();
            // A behaviour that never woke hears neither call, which keeps awake and on_destroy
            // paired.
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
        // Delayed calls hold a raw pointer to their behaviour, so they have to go before it is
        // freed; a function left behind could run with a dead owner.
        std::erase_if(invokes_, [b](const invoke_entry& e) { return e.owner == b; });
    }
    // A parent on its way out drops its whole list at once.
    if (scene_object* p = obj.parent(); p && !parent_going) std::erase(p->children_, obj.id_);
    if (!obj.template_) --live_count_;
    slot& s = slots_[obj.id_.index];
    // Outdates the ids held elsewhere. It comes before the reset below, so get() already returns
    // null for this object while its components are being destroyed.
    ++s.generation;
    // On wrapping round, the counter skips 0, so a reused slot does not carry that generation.
    if (s.generation == 0) s.generation = 1;
    free_slots_.push_back(obj.id_.index);
    colliders_dirty_ = true;
    s.obj.reset();
}

// ============================================================================
// [SECTION] scenes
// ============================================================================

void world::register_scene(std::string name, scene_builder build) { scenes_[std::move(name)] = std::move(build); }

bool world::has_scene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

std::vector<std::string> world::scene_names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : scenes_) out.push_back(k);
    return out;
}

// Only records the request; end_of_frame carries it out, so the caller's own object is not freed
// during the call. A later valid request in the same step replaces this one, and an unknown name
// leaves an earlier request standing.
void world::load_scene(std::string_view name) {
    if (!has_scene(name)) {
        log.write("scene: no scene named \"" + std::string(name) + "\"; staying in \"" + scene_name_ + "\"");
        return;
    }
    pending_scene_ = std::string(name);
    scene_pending_ = true;
}

void world::unload_scene() {
    // In creation order, so what on_destroy does never hangs on which slots
    // happened to be free; templates (never in that order) go after.
    auto goes = [](const scene_object* o) { return o && !o->keep_across_scenes_ && !o->parent_; };
    // Ids are gathered before anything is freed, since on_destroy calls may create objects and so
    // alter order_ and slots_ in the middle of a loop.
    std::vector<object_id> doomed;
    for (object_id id : order_)
        if (goes(get(id))) doomed.push_back(id);
    for (const slot& s : slots_)
        if (goes(s.obj.get()) && s.obj->template_) doomed.push_back(s.obj->id_);
    for (object_id id : doomed)
        if (scene_object* o = get(id)) free_object(*o);
    std::erase_if(order_, [this](object_id id) { return get(id) == nullptr; });
    // Objects kept across the load keep their pending destroys.
    std::erase_if(delayed_destroys_, [this](const delayed_destroy& d) { return get(d.id) == nullptr; });
    std::erase_if(destroy_queue_, [this](object_id id) { return get(id) == nullptr; });
    // Remembered contacts and pointer targets belong to the scene being left.
    contacts_.clear();
    pointer_target_ = {};
    ui_pressed_ = {};
}

// Order matters here: leaving hook, unloading, entering hook, then the builder. Both hooks are
// given the new scene's name while scene_name_ still holds the old one. An unknown name returns
// false before anything is unloaded.
bool world::load_scene_now(std::string_view name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        log.write("scene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    // run_frame compares this count to notice the change and skip the remaining steps of its
    // frame.
    ++scene_loads_;
    if (scene_leaving_hook) scene_leaving_hook(it->first);
    unload_scene();
    if (scene_entering_hook) scene_entering_hook(it->first);
    scene_name_ = it->first;
    scene_builder build = it->second;  // the builder may register scenes
    begin_building();
    build(*this);
    end_building();
    return true;
}

// ============================================================================
// [SECTION] frame loop
// ============================================================================

void world::run_frame(float real_dt) {
    if (!(real_dt >= 0)) real_dt = 0;  // also catches NaN
    const float capped = std::min(real_dt, time.max_delta);
    // Cuts a long frame into equal steps, so game code does not see a large delta. With max_step
    // 0.02, a frame of 0.05 gives ceil(2.5) = 3 steps of about 0.0167, if max_steps_per_frame
    // allows 3; at that limit the steps grow longer instead. A frame of zero length still runs one
    // step.
    int steps = 1;
    if (time.max_step > 0 && capped > time.max_step)
        steps = std::min(max_steps_per_frame, static_cast<int>(std::ceil(capped / time.max_step)));
    // Drawn once, after the last step: the picture shows where things ended.
    // A scene change ends the frame, so a new scene always starts on a
    // frame of its own (and a replay of it starts with that frame).
    const std::uint64_t loads = scene_loads_;
    for (int i = 0; i < steps && scene_loads_ == loads; ++i)
        run_step(capped / static_cast<float>(steps), i == steps - 1);
}

void world::run_step(float dt, bool draw) {
    time.unscaled_delta = dt;
    // A negative or NaN scale counts as a pause. Unscaled time goes on regardless, though it uses
    // the delta already capped by run_frame.
    float scale = time.time_scale >= 0 ? time.time_scale : 0;
    time.delta = time.unscaled_delta * scale;
    time.game_time += time.delta;
    time.unscaled_time += time.unscaled_delta;
    ++time.frame;

    apply_events();
    if (service_tick) service_tick(time.unscaled_delta);
    // Starts come before the pointer and update phases. A behaviour enabled later in the step
    // keeps its entry until the next one.
    run_starts();
    run_pointer();
    run_fixed_steps();
    run_updates();
    run_routines();
    run_components();
    if (draw && render_hook) render_hook();
    // Freeing comes after drawing, so an object destroyed during this step is still there when
    // render_hook runs.
    end_of_frame();
    if (end_frame_hook) end_frame_hook();
}

void world::run_starts() {
    // By handle: an entry whose object was freed since is simply skipped.
    std::vector<behaviour*> due;
    due.reserve(pending_starts_.size());
    for (const pending_start& p : pending_starts_) {
        scene_object* o = get(p.id);
        // The component list may have become shorter since the entry was made, so the index is
        // checked as well as the object.
        if (!o || p.index >= static_cast<int>(o->components_.size())) continue;
        if (behaviour* b = o->components_[static_cast<std::size_t>(p.index)]->as_behaviour()) {
            // Cleared even if start is then skipped below; otherwise enable_behaviour would take
            // it for still queued and never add it again.
            b->start_pending_ = false;
            due.push_back(b);
        }
    }
    // Emptied before any start runs, so behaviours enabled by those calls land in a fresh list for
    // the next step.
    pending_starts_.clear();
    for (std::size_t i = 0; i < due.size(); ++i) {
        behaviour* b = due[i];
        // One switched off before its start is queued again by
        // enable_behaviour when it comes back.
        if (b->started_ || !b->enabled() || !b->owner_->active_in_hierarchy()) continue;
        b->started_ = true;
        b->start();
    }
}

void world::run_fixed_steps() {
    // With time_scale at 0 the delta is 0, so bodies and contacts stand still. A fixed_delta of
    // zero or NaN is refused, since the loop below could not use up the time.
    if (time.delta <= 0 || !(time.fixed_delta > 0)) return;
    fixed_accumulator_ += time.delta;
    int steps = 0;
    // Bounds the work of one call: max_delta 0.1 and fixed_delta 0.03 give 3 + 2 = 5 steps.
    const int max_steps = static_cast<int>(time.max_delta / time.fixed_delta) + 2;
    // Time left over is carried on: a delta of 0.05 with fixed_delta 0.02 runs two steps and keeps
    // 0.01. The small allowance runs a step that rounding left just short of due.
    while (fixed_accumulator_ >= time.fixed_delta - 1e-7 && steps < max_steps) {
        fixed_accumulator_ -= time.fixed_delta;
        ++steps;
        for_each_behaviour([](behaviour& b) { b.fixed_update(); });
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
            // Tells every awake, enabled behaviour of one object about the other. Both ids are
            // looked up again after each call, because a handler may have caused either object to
            // be freed.
            auto call = [this](object_id self, object_id other) {
                scene_object* s = get(self);
                scene_object* o = get(other);
                if (!s || !o || !s->active_in_hierarchy()) return;
                for (std::size_t j = 0; j < s->components_.size(); ++j) {
                    behaviour* b = s->components_[j]->as_behaviour();
                    if (b && b->enabled() && b->awoken_) b->on_contact(*o);
                    if (!get(self) || !get(other)) return;
                }
            };
            call(ia, ib);
            // Each side is told separately. If the first side's handlers switch the second object
            // off, the second gets no call.
            call(ib, ia);
        }
    }
    if (steps == max_steps) fixed_accumulator_ = 0;  // drop what a long frame left over
}

void world::run_updates() {
    for_each_behaviour([](behaviour& b) { b.update(); });
}

void world::end_of_frame() {
    // Delayed destroys that came due.
    for (std::size_t i = 0; i < delayed_destroys_.size();) {
        if (delayed_destroys_[i].at <= time.game_time) {
            // Goes into destroy_queue_, which is emptied just below, so the object is freed in
            // this same step.
            if (scene_object* o = get(delayed_destroys_[i].id)) destroy(*o);
            // The last entry fills the gap, so i stays where it is and that entry is examined
            // next.
            delayed_destroys_[i] = delayed_destroys_.back();
            delayed_destroys_.pop_back();
        } else {
            ++i;
        }
    }
    // on_destroy may queue more; keep going until the queue is empty.
    while (!destroy_queue_.empty()) {
        std::vector<object_id> batch;
        // Swapped out so that ids queued by on_destroy go into a new list and not into the one
        // being looped over. A child already freed with its parent is skipped by get().
        batch.swap(destroy_queue_);
        for (object_id id : batch)
            if (scene_object* o = get(id)) free_object(*o);
    }
    std::erase_if(order_, [this](object_id id) { return get(id) == nullptr; });
    if (scene_pending_) {
        // Cleared before loading, so a load_scene call made by the builder or an awake survives
        // until the next step.
        scene_pending_ = false;
        std::string name = pending_scene_;
        load_scene_now(name);
    }
    // Runs last, after the step's objects are freed and any scene change is done.
    if (storage) store.flush(*storage, log);
}

// ============================================================================
// [SECTION] routines and delayed calls
// ============================================================================

void world::start_routine(behaviour& owner, routine r) {
    // From here the world owns the coroutine frame, so each way out has to destroy it or leave it
    // in routines_.
    routine::handle_type h = r.release();
    if (!h) return;
    if (!owner.owner_ || !owner.owner_->active_in_hierarchy()) {
        // As engines do: a routine cannot start on an inactive object.
        log.write("routine: not started, \"" + (owner.owner_ ? owner.owner_->name : std::string("?")) +
                  "\" is inactive");
        h.destroy();
        return;
    }
    h.promise().scheduler = this;
    routines_.push_back({h, &owner, owner.owner_->id_, false});
    // Run it to its first wait now. The vector may grow meanwhile, so the
    // entry is found again by its handle afterwards.
    running_stack_.push_back(h);
    // While h is on running_stack_, a kill only marks its entry. Destroying a frame that is still
    // executing is undefined behaviour, so the cleanup waits until resume returns.
    h.resume();
    running_stack_.pop_back();
    // Searched from the back, where the entry just added is most likely to be. If it is missing or
    // still waiting, nothing is freed.
    for (std::size_t i = routines_.size(); i-- > 0;) {
        if (routines_[i].handle != h) continue;
        if (routines_[i].killed || h.done()) {
            h.destroy();
            routines_.erase(routines_.begin() + static_cast<long>(i));
        }
        break;
    }
}

// Ends the routines of all behaviours on the object by matching its id. Every entry is marked
// first and freed in a second pass; one that is running now stays marked until start_routine or
// run_routines regains control and frees it.
void world::kill_routines_of(const scene_object& obj) {
    for (std::size_t i = 0; i < routines_.size();) {
        routine_entry& r = routines_[i];
        if (r.owner_id == obj.id_ && !r.killed) {
            r.killed = true;
        }
        ++i;
    }
    // Frames that are not running now can go at once.
    for (std::size_t i = 0; i < routines_.size();) {
        routine_entry& r = routines_[i];
        if (r.killed && !is_running(r.handle)) {
            r.handle.destroy();
            routines_.erase(routines_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

// Ends the routines of one behaviour, where kill_routines_of takes the whole object. A routine may
// call this on its own owner: it runs on to its next suspension and is then freed.
void world::stop_routines(const behaviour& owner) {
    for (routine_entry& r : routines_)
        if (r.owner == &owner) r.killed = true;
    if (owner.owner_) {
        // Reuse the sweep; it only frees killed entries.
        std::erase_if(routines_, [this](routine_entry& r) {
            if (!r.killed || is_running(r.handle)) return false;
            r.handle.destroy();
            return true;
        });
    }
}

// More than one handle can be on the stack, as a routine that starts another stays there while the
// inner one runs.
bool world::is_running(routine::handle_type h) const {
    for (routine::handle_type s : running_stack_)
        if (s == h) return true;
    return false;
}

void world::run_routines() {
    // Resume every routine whose wait is over. Routines started during this
    // pass are already past their first step and wait for the next frame.
    std::vector<routine::handle_type> snapshot;
    snapshot.reserve(routines_.size());
    for (const routine_entry& r : routines_) snapshot.push_back(r.handle);
    for (routine::handle_type h : snapshot) {
        // Looked up again for each handle, because a routine resumed earlier in this pass may have
        // ended this one and freed its frame.
        auto it = std::find_if(routines_.begin(), routines_.end(),
                               [h](const routine_entry& r) { return r.handle == h; });
        if (it == routines_.end() || it->killed) continue;
        routine_wait& wt = h.promise().wait;
        // A wait set during this very step is not tested yet, so each wait lasts at least until
        // the next step.
        if (wt.set_in_frame == time.frame) continue;
        bool ready = false;
        switch (wt.type) {
            case routine_wait::kind::none:
            case routine_wait::kind::next_frame: ready = true; break;
            // Measured in game time, so a paused world holds these waits; the tiny allowance
            // absorbs rounding.
            case routine_wait::kind::seconds: ready = time.game_time >= wt.until_time - 1e-9; break;
            // An until-wait without a condition counts as met.
            case routine_wait::kind::until: ready = !wt.condition || wt.condition(); break;
        }
        if (!ready) continue;
        // Reset before resuming, because the coroutine writes its next wait into this same place.
        wt = {};
        running_stack_.push_back(h);
        h.resume();
        running_stack_.pop_back();
        // The resumed code may have added or removed routines, so the old iterator cannot be used
        // any more.
        auto again = std::find_if(routines_.begin(), routines_.end(),
                                  [h](const routine_entry& r) { return r.handle == h; });
        if (again != routines_.end() && (again->killed || h.done())) {
            h.destroy();
            routines_.erase(again);
        }
    }
    // Delayed calls that came due.
    for (std::size_t i = 0; i < invokes_.size();) {
        if (invokes_[i].at <= time.game_time + 1e-9) {
            // Moved out and its entry erased before the call, since fn may add or cancel delayed
            // calls and so shift the vector. The next entry slides into position i, which is why i
            // does not advance.
            std::function<void()> fn = std::move(invokes_[i].fn);
            invokes_.erase(invokes_.begin() + static_cast<long>(i));
            if (fn) fn();
        } else {
            ++i;
        }
    }
}

// A negative delay counts as zero, and the moment is in game time. Names need not be unique:
// repeated calls add further entries, and cancel_invoke removes all of the owner's entries with
// that name.
void world::invoke(behaviour& owner, std::string name, float delay, std::function<void()> fn) {
    invokes_.push_back({&owner, owner.owner_ ? owner.owner_->id_ : object_id{}, std::move(name),
                        time.game_time + std::max(0.0f, delay), std::move(fn)});
}

void world::cancel_invoke(const behaviour& owner, std::string_view name) {
    std::erase_if(invokes_, [&](const invoke_entry& e) { return e.owner == &owner && e.name == name; });
}

// An entry is erased before its function runs, so during that call this is false unless another of
// the same name is waiting.
bool world::is_invoking(const behaviour& owner, std::string_view name) const {
    for (const invoke_entry& e : invokes_)
        if (e.owner == &owner && e.name == name) return true;
    return false;
}

} // namespace eng
