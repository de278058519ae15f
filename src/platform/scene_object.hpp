#pragma once
// An entity of a scene: name, tag, layer, active flag, parent and children,
// a transform and its components. Objects are owned by the world; code holds
// them through object_ref handles.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object_tag.hpp"

namespace eng {

// The engine's own tags: what an object wears until given one, and the tag
// that marks the camera main_camera() finds.
inline constexpr std::string_view untagged = "Untagged";
inline constexpr std::string_view main_camera_tag = "MainCamera";

class scene_object {
public:
    std::string name;
    object_tag tag{untagged};
    int layer = 0;

    // Transform, relative to the parent. Rotation in degrees (only z turns
    // the 2D picture), scale per axis.
    vec3 local_position{};
    vec3 local_rotation{};
    vec3 local_scale{1, 1, 1};

    world& w() const { return *world_; }
    object_id id() const { return id_; }
    object_ref handle() const;

    bool active_self() const { return active_; }
    // Its own flag and every parent's; kept by the world as flags and
    // parents change, since the frame loop asks it of every object.
    bool active_in_hierarchy() const { return active_in_tree_; }
    void set_active(bool on);
    bool is_template() const { return template_; }

    // Hierarchy.
    scene_object* parent() const;
    void set_parent(scene_object* parent, bool keep_world_position = true);
    int child_count() const { return static_cast<int>(children_.size()); }
    scene_object* child(int i) const;
    scene_object* find_child(std::string_view child_name) const;  // direct children

    // World-space transform through the parents.
    vec3 position() const;
    void set_position(vec3 world_position);
    vec3 lossy_scale() const;
    float world_rotation_z() const;
    // Maps a point from this object's local space to world space.
    vec3 transform_point(vec3 local) const;

    // Components.
    template <class T, class... Args>
    T& add(Args&&... args);
    template <class T>
    T* get() const;
    template <class T>
    ref<T> get_ref() const;
    template <class T>
    T* get_in_children(bool include_inactive = false) const;
    const std::vector<std::unique_ptr<component>>& components() const { return components_; }

private:
    friend class world;
    friend struct ref_base;
    component& attach(std::unique_ptr<component> c);

    world* world_ = nullptr;
    object_id id_;
    object_id parent_;
    std::vector<object_id> children_;
    std::vector<std::unique_ptr<component>> components_;
    std::uint64_t serial_ = 0;   // creation order, for drawing order
    bool active_ = true;
    bool active_in_tree_ = true;  // active_ and each parent's active_
    bool active_listed_ = false;  // in the world's list of active objects
    bool template_ = false;
    bool keep_across_scenes_ = false;
    bool destroy_queued_ = false;
    // Colliders, bodies, animators, particles and sounds: what the world's
    // lists of them hold of this object (none: the lists pass it by).
    std::uint16_t listed_components_ = 0;
    std::uint16_t behaviours_ = 0;  // the update passes pass an object without them by
};

template <class T, class... Args>
T& scene_object::add(Args&&... args) {
    return static_cast<T&>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* scene_object::get() const {
    for (const auto& c : components_)
        if (T* t = component_cast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
ref<T> scene_object::get_ref() const {
    T* t = get<T>();
    return t ? t->template self_ref<T>() : ref<T>{};
}

template <class T>
T* scene_object::get_in_children(bool include_inactive) const {
    if (T* t = get<T>()) return t;
    for (int i = 0; i < child_count(); ++i) {
        scene_object* c = child(i);
        if (!include_inactive && !c->active_self()) continue;
        if (T* t = c->get_in_children<T>(include_inactive)) return t;
    }
    return nullptr;
}

template <class T>
ref<T> component::self_ref() const {
    ref<T> r;
    r.w = world_;
    r.id = owner_->id();
    r.component = index_;
    return r;
}

} // namespace eng
