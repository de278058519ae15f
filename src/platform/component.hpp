#pragma once
// Base of everything attached to a scene object: engine components (sprite
// renderer, collider, audio source, UI widgets) and the game's behaviours.
#include <cstdint>
#include <memory>

#include "platform/handle.hpp"

namespace eng {

class behaviour;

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

private:
    friend class world;
    friend class scene_object;
    // What the frame loop steps it as; found once when it is attached, so
    // that the loop makes no type tests per frame.
    enum class role : std::uint8_t { plain, collider, body, animator, particles, sound };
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
    std::unique_ptr<component> clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

} // namespace eng
