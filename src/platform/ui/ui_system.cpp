/*
 * Flattens the active interface trees into one back-to-front list and searches that same list from
 * its end for touches, so the element drawn last is tried first. Whether touches reach an element,
 * whether it may react and how opaque it is are all found by climbing from it through its parents.
 * Nothing is kept between calls.
 */
#include "platform/ui/ui_system.hpp"

#include <algorithm>

#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/world.hpp"

namespace eng {

namespace {

// An inactive object cuts off its whole branch; one without a ui_rect is left out, but its
// children are still visited.
void walk(scene_object& o, std::vector<scene_object*>& out) {
    if (!o.active_self()) return;
    if (o.get<ui_rect>()) out.push_back(&o);
    for (int i = 0; i < o.child_count(); ++i)
        if (scene_object* c = o.child(i)) walk(*c, out);
}

// The first canvas on the way up decides, and outer ones are not asked. A group with input off
// below or on that canvas blocks first.
bool takes_touches(const scene_object& o) {
    for (const scene_object* p = &o; p; p = p->parent()) {
        if (auto* g = p->get<canvas_group>(); g && !g->pointer_input) return false;
        if (auto* c = p->get<canvas>()) return c->pointer_input;
    }
    return true;
}

bool is_target(const scene_object& o) {
    if (auto* b = o.get<button>(); b && b->enabled()) return true;
    if (auto* t = o.get<toggle>(); t && t->enabled()) return true;
    if (auto* f = o.get<input_field>(); f && f->enabled()) return true;
    if (auto* i = o.get<ui_image>(); i && i->enabled() && i->pointer_target) return true;
    return false;
}

} // namespace

void ui_draw_order(const world& w, std::vector<scene_object*>& out) {
    out.clear();
    std::vector<std::pair<int, scene_object*>> canvases;
    w.for_each_object([&](scene_object& o) {
        if (auto* c = o.get<canvas>(); c && c->enabled() && o.active_in_hierarchy()) {
            // A canvas nested in another is drawn with its parent.
            scene_object* p = o.parent();
            bool nested = false;
            for (; p; p = p->parent()) nested |= p->get<canvas>() != nullptr;
            if (!nested) canvases.push_back({c->sorting_order, &o});
        }
    });
    // The stable sort keeps canvases of equal sorting_order in the order they were visited.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, c] : canvases)
        for (int i = 0; i < c->child_count(); ++i)
            if (scene_object* ch = c->child(i)) walk(*ch, out);
}

scene_object* ui_hit(const world& w, vec2 p) {
    std::vector<scene_object*> order;
    ui_draw_order(w, order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        scene_object* o = *it;
        if (!is_target(*o) || !takes_touches(*o)) continue;
        // walk() lists only objects that have a ui_rect, so this pointer is not null.
        if (o->get<ui_rect>()->box().contains(p)) return o;
    }
    return nullptr;
}

bool ui_interactable(const scene_object& o) {
    for (const scene_object* p = &o; p; p = p->parent())
        if (auto* g = p->get<canvas_group>(); g && !g->interactable) return false;
    return true;
}

// Groups multiply: 0.5 inside 0.5 gives 0.25.
float ui_group_alpha(const scene_object& o) {
    float a = 1;
    for (const scene_object* p = &o; p; p = p->parent())
        if (auto* g = p->get<canvas_group>()) a *= g->alpha;
    return a;
}

} // namespace eng
