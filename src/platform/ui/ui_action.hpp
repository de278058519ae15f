#pragma once
// A press handler: a behaviour (held by handle, so copies of templates point
// at their own parts) and what to call on it.
#include <functional>

#include "platform/handle.hpp"
#include "platform/world.hpp"

namespace eng {

struct ui_action {
    ref_base target;
    std::function<void(component&)> call;

    void operator()() const {
        scene_object* o = target.object();
        if (!o || !call) return;
        if (target.component < 0 || target.component >= static_cast<int>(o->components().size())) return;
        call(*o->components()[static_cast<std::size_t>(target.component)]);
    }
};

// make_action(my_behaviour, [](my_type& t) { t.retry(); })
template <class T, class Fn>
ui_action make_action(T& target, Fn fn) {
    ui_action a;
    a.target = target.template self_ref<T>();
    a.call = [fn](component& c) { fn(static_cast<T&>(c)); };
    return a;
}

} // namespace eng
