#pragma once
// Base of everything attached to a scene object: engine components (sprite
// renderer, collider, audio source, UI widgets) and the game's behaviours.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/handle.hpp"

namespace eng {

class behaviour;

// One address per component type: lets a lookup by type compare a pointer
// instead of walking the class hierarchy.
template <class T>
struct component_type_key {
    static constexpr char key = 0;
};

class component {
public:
    virtual ~component() = default;

    // Copies field values; the world fixes the owner and remaps handles.
    virtual std::unique_ptr<component> clone() const = 0;
    virtual void visit_refs(ref_visitor&) {}
    virtual behaviour* as_behaviour() { return nullptr; }

    scene_object& object() const { return *owner_; }
    world& w() const { return *world_; }
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool is_active_and_enabled() const;

    // Handle to this component (for fields of other components).
    template <class T>
    ref<T> self_ref() const;

protected:
    const void* type_key_ = nullptr;  // of the most derived component_of type

private:
    template <class T>
    friend T* component_cast(component* c);
    friend class world;
    friend class scene_object;
    // What the frame loop steps it as; found once when it is attached, so
    // that the loop makes no type tests per frame.
    enum class role : std::uint8_t { plain, behaviour, collider, body, animator, particles, sound };
    role role_ = role::plain;
    scene_object* owner_ = nullptr;
    world* world_ = nullptr;
    std::int16_t index_ = -1;
    bool enabled_ = true;
};

// Gives a component type its copy: struct sprite_renderer : component_of<sprite_renderer>.
template <class T, class Base = component>
class component_of : public Base {
public:
    component_of() {
        this->type_key_ = &component_type_key<T>::key;
        // A behaviour whose fixed_update is the empty one it inherits needs
        // no fixed steps (one hidden from here is taken to be its own).
        if constexpr (requires { &Base::fixed_update; }) {
            if constexpr (requires { &T::fixed_update; })
                this->takes_fixed_steps_ = !std::is_same_v<decltype(&T::fixed_update), void (behaviour::*)()>;
        }
    }
    std::unique_ptr<component> clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

// The component as a T, or null. Exact types match by key; a final type
// needs nothing more, other types fall back to the hierarchy walk.
template <class T>
T* component_cast(component* c) {
    if (!c) return nullptr;
    if (c->type_key_ == &component_type_key<T>::key) return static_cast<T*>(c);
    if constexpr (std::is_final_v<T>) return nullptr;
    else return dynamic_cast<T*>(c);
}

template <class T>
const T* component_cast(const component* c) {
    return component_cast<T>(const_cast<component*>(c));
}

} // namespace eng
