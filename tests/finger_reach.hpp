#pragma once
// Whether every control on screen is big enough to a finger: a tap
// finger_size / 2 away from its middle, left, right, up or down, still
// reaches it, unless another control's own picture is there. Returns what
// fails, one line each.
#include <string>
#include <vector>

#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/world.hpp"

namespace test {

inline bool is_control(const eng::scene_object& o) {
    return o.get<eng::button>() || o.get<eng::toggle>() || o.get<eng::input_field>();
}

inline std::vector<std::string> short_of_a_finger(eng::world& w, int* checked = nullptr) {
    std::vector<std::string> out;
    std::vector<eng::scene_object*> order;
    eng::ui_draw_order(w, order);
    int n = 0;
    for (eng::scene_object* o : order) {
        if (!is_control(*o) || !o->active_in_hierarchy()) continue;
        const eng::ui_box b = o->get<eng::ui_rect>()->box();
        const eng::vec2 mid = (b.min + b.max) * 0.5f;
        if (eng::ui_hit(w, mid) != o) continue;  // covered, or deaf to touches now
        ++n;
        const float r = eng::finger_size * 0.5f - 0.5f;
        for (eng::vec2 d : {eng::vec2{r, 0}, eng::vec2{-r, 0}, eng::vec2{0, r}, eng::vec2{0, -r}}) {
            const eng::vec2 p = mid + d;
            eng::scene_object* hit = eng::ui_hit(w, p);
            if (hit == o) continue;
            // A neighbouring control's own picture there takes it, rightly.
            if (hit && is_control(*hit) && hit->get<eng::ui_rect>()->box().contains(p)) continue;
            out.push_back(o->name + " misses a tap " + std::to_string(d.x) + "," + std::to_string(d.y) +
                          " from its middle (" + (hit ? hit->name : std::string("nothing")) + " takes it)");
        }
    }
    if (checked) *checked = n;
    return out;
}

} // namespace test
