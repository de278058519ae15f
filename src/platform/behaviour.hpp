#pragma once
// A class of the game attached to a scene object and called by the frame
// loop. Order of calls: awake and on_enable when the object is created (or
// first activated), start once before the first update, update every frame,
// fixed_update every physics step, on_contact when a collider begins to
// touch another, on_disable when deactivated, on_destroy when destroyed.
#include <functional>
#include <string>
#include <string_view>

#include "platform/component.hpp"
#include "platform/routine.hpp"

namespace eng {

class behaviour : public component {
public:
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixed_update() {}
    virtual void on_contact(scene_object& /*other*/) {}
    virtual void on_pointer_drag() {}     // pointer held on this object's collider
    virtual void on_pointer_up() {}       // pointer released after going down on it
    virtual void on_focus(bool /*has_focus*/) {}
    virtual void on_pause(bool /*paused*/) {}
    virtual void on_disable() {}
    virtual void on_destroy() {}

    behaviour* as_behaviour() override { return this; }
    bool started() const { return started_; }
    bool takes_fixed_steps() const { return takes_fixed_steps_; }

    // Runs the routine now until its first wait; it then resumes between
    // frames until it ends or this object is deactivated or destroyed.
    void start_routine(routine r);
    void stop_all_routines();
    // Calls fn after delay seconds of game time, unless cancelled by name
    // or this behaviour's object is destroyed first.
    void invoke(std::string name, float delay, std::function<void()> fn);
    void cancel_invoke(std::string_view name);
    bool is_invoking(std::string_view name) const;

protected:
    bool takes_fixed_steps_ = true;  // set by component_of from the class

private:
    friend class world;
    bool awoken_ = false;
    bool started_ = false;
    bool start_pending_ = false;
};

template <class T>
using behaviour_of = component_of<T, behaviour>;

} // namespace eng
