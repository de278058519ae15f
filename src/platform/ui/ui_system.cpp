/*
 * Flattens the interface trees into one back-to-front list and answers touch questions from it.
 * ui_draw_order builds the list, and ui_hit rebuilds it on each call and reads it from the end, so
 * what is drawn last is asked first. Nothing is cached between calls. Group and canvas settings
 * are not stored on the elements: each query climbs the parents to collect them.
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

// An inactive object cuts off its whole subtree, while an active one without a ui_rect is left out
// but its children are still visited. Everything listed therefore has a ui_rect, which ui_hit
// dereferences unchecked.
void walk(scene_object& o, std::vector<scene_object*>& out) {
    if (!o.active_self()) return;
    if (o.get<ui_rect>()) out.push_back(&o);
    for (int i = 0; i < o.child_count(); ++i)
        if (scene_object* c = o.child(i)) walk(*c, out);
}

// The nearest canvas settles the answer and ends the climb, so groups above a nested canvas have
// no say here.
bool takes_touches(const scene_object& o) {
    for (const scene_object* p = &o; p; p = p->parent()) {
        if (auto* g = p->get<canvas_group>(); g && !g->pointer_input) return false;
        if (auto* c = p->get<canvas>()) return c->pointer_input;
    }
    return true;
}

// A button, toggle or text field: what a finger means to use.
bool is_control(const scene_object& o) {
    if (auto* b = o.get<button>(); b && b->enabled()) return true;
    if (auto* t = o.get<toggle>(); t && t->enabled()) return true;
    if (auto* f = o.get<input_field>(); f && f->enabled()) return true;
    return false;
}

// A control, or an image that takes touches (a backdrop keeps them from below).
bool is_target(const scene_object& o) {
    if (is_control(o)) return true;
    if (auto* i = o.get<ui_image>(); i && i->enabled() && i->pointer_target) return true;
    return false;
}

// Squared distance, enough for comparing: with x from 0 to 10, a point at 13 gives dx 3, and one
// at 4 gives 0.
float distance_to(const ui_box& b, vec2 p) {
    const float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
    const float dy = std::max({b.min.y - p.y, 0.0f, p.y - b.max.y});
    return dx * dx + dy * dy;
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
            // Its elements are reached by the outer canvas's walk; listing it too would enter them
            // twice. Its own sorting_order has no effect.
            if (!nested) canvases.push_back({c->sorting_order, &o});
        }
    });
    // Stable, so canvases of equal order stay in creation order.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, c] : canvases)
        for (int i = 0; i < c->child_count(); ++i)
            if (scene_object* ch = c->child(i)) walk(*ch, out);
}

// Each axis grows on its own: a box 20 wide from x 100 to 120 reaches from 89.5 to 130.5, while a
// height of 50 stays as it is.
ui_box finger_reach(const ui_box& b) {
    ui_box out = b;
    const vec2 mid = (b.min + b.max) * 0.5f;
    const float half = finger_size * 0.5f;
    if (b.max.x - b.min.x < finger_size) out.min.x = mid.x - half, out.max.x = mid.x + half;
    if (b.max.y - b.min.y < finger_size) out.min.y = mid.y - half, out.max.y = mid.y + half;
    return out;
}

scene_object* ui_hit(const world& w, vec2 p) {
    std::vector<scene_object*> order;
    ui_draw_order(w, order);
    scene_object* reached = nullptr;  // the nearest control above whose reach holds p
    float nearest = 0;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        scene_object* o = *it;
        if (!is_target(*o) || !takes_touches(*o)) continue;
        const ui_box box = o->get<ui_rect>()->box();
        // A control hit directly beats any near miss above it; a plain image gives way to one.
        if (box.contains(p)) return reached && !is_control(*o) ? reached : o;
        if (!is_control(*o) || !finger_reach(box).contains(p)) continue;
        const float d = distance_to(box, p);
        // Strict comparison: at equal distance the upper control keeps the touch.
        if (!reached || d < nearest) reached = o, nearest = d;
    }
    return reached;
}

bool ui_interactable(const scene_object& o) {
    for (const scene_object* p = &o; p; p = p->parent())
        if (auto* g = p->get<canvas_group>(); g && !g->interactable) return false;
    return true;
}

// Nested groups multiply, 0.5 inside 0.5 giving 0.25, and the climb goes on past canvases to the
// root.
float ui_group_alpha(const scene_object& o) {
    float a = 1;
    for (const scene_object* p = &o; p; p = p->parent())
        if (auto* g = p->get<canvas_group>()) a *= g->alpha;
    return a;
}

bool ui_reachable(const world& w, const scene_object* element) {
    if (!element || !element->active_in_hierarchy()) return false;
    const ui_rect* r = element->get<ui_rect>();
    if (!r) return false;
    const ui_box box = r->box();
    // ui_hit ignores group interactability, so that is asked separately. An image taking touches
    // over the middle, even the element's own child, makes this false.
    return ui_hit(w, (box.min + box.max) * 0.5f) == element && ui_interactable(*element);
}

} // namespace eng
