#include "game/bot/field_view.hpp"

#include <algorithm>

#include "platform/sprite_renderer.hpp"

namespace {

std::uint64_t key(eng::object_id id) { return (std::uint64_t{id.index} << 32) | id.generation; }

// The box of the first drawn picture on the object (or below it).
bool picture_box(const eng::scene_object& o, bool whole_tree, eng::vec2& at, eng::vec2& half) {
    const eng::sprite_renderer* r = whole_tree ? o.get_in_children<eng::sprite_renderer>() : o.get<eng::sprite_renderer>();
    if (!r || !r->enabled() || !r->image) return false;
    eng::aabb b = r->bounds();
    at = (b.min + b.max) * 0.5f;
    half = (b.max - b.min) * 0.5f;
    return true;
}

} // namespace

void field_view::look(const eng::world& w) {
    ++looks_;
    last_clock_ = clock_;
    clock_ = w.time.game_time;
    enemies.clear();
    bosses.clear();
    shots.clear();
    pickups.clear();
    w.for_each_object([&](const eng::scene_object& o) {
        const std::string& tag = o.tag;
        if (tag == "Untagged" || !o.active_in_hierarchy()) return;
        if (tag == "inimigo") see(o, enemies, false);
        else if (tag == "tiroinimigo") see(o, shots, false);
        else if (tag == "boss") see(o, bosses, false);
        else if (tag == "item") see(o, pickups, true);
    });
    std::erase_if(tracks_, [this](const auto& t) { return t.second.look != looks_; });
    find_ship(w);
}

void field_view::see(const eng::scene_object& o, std::vector<seen_box>& into, bool whole_tree) {
    seen_box b;
    if (!picture_box(o, whole_tree, b.at, b.half)) return;
    b.id = o.id();
    auto [it, fresh] = tracks_.try_emplace(key(b.id));
    track& t = it->second;
    const double dt = clock_ - last_clock_;
    if (!fresh && t.look + 1 == looks_ && dt > 0) {
        eng::vec2 v = (b.at - t.at) * static_cast<float>(1 / dt);
        // A jump (an object handed out again) is not a speed.
        if (std::abs(v.x) < 40 && std::abs(v.y) < 40) t.vel = v;
    }
    t.at = b.at;
    t.look = looks_;
    b.vel = t.vel;
    into.push_back(b);
}

void field_view::find_ship(const eng::world& w) {
    const eng::scene_object* p = ship_ref_.get();
    if (!p || !p->active_in_hierarchy()) {
        p = w.find("Player");
        ship_ref_ = p ? p->handle() : eng::object_ref{};
    }
    ship_exists = p != nullptr;
    ship_seen = false;
    if (!p) return;
    ship = p->position().xy();
    ship_offset = {};
    ship_half = {0.55f, 0.25f};
    // The picture is child "nave"; it hides while the ship is down.
    if (const eng::scene_object* nave = p->find_child("nave"); nave && nave->active_in_hierarchy()) {
        ship_seen = true;
        eng::vec2 at;
        if (picture_box(*nave, false, at, ship_half)) ship_offset = at - ship;
    }
}
