#include "game/bot/field_view.hpp"

#include <algorithm>
#include <string_view>

#include "game/core/object_names.hpp"
#include "game/core/tags.hpp"
#include "platform/camera.hpp"
#include "platform/sprite_renderer.hpp"

namespace {

std::uint64_t key(eng::object_id id) { return (std::uint64_t{id.index} << 32) | id.generation; }

// The speeds a player expects of what just came into view.
constexpr float enemy_speed = 2.5f, shot_speed = 6;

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
    // Only what the screen shows: nothing waiting beyond its edges.
    if (const eng::camera* cam = w.main_camera()) {
        const eng::vec3 c = cam->object().position();
        const float hh = cam->half_height, hw = hh * eng::screen_width / eng::screen_height;
        screen_ = {{c.x - hw, c.y - hh}, {c.x + hw, c.y + hh}};
    }
    enemies.clear();
    bosses.clear();
    shots.clear();
    pickups.clear();
    using namespace std::literals;
    w.for_each_active_object([&](const eng::scene_object& o) {
        const std::string_view tag = o.tag;
        std::vector<seen_box>* into = nullptr;
        eng::vec2 guess{};
        if (tag == tags::inimigo) into = &enemies, guess = {-enemy_speed, 0};
        else if (tag == tags::tiroinimigo) into = &shots, guess = {-shot_speed, 0};
        else if (tag == tags::boss) into = &bosses, guess = {-enemy_speed, 0};
        else if (tag == tags::item) into = &pickups, guess = {-enemy_speed, 0};
        if (into) see(o, *into, into == &pickups, guess);
    });
    std::erase_if(tracks_, [this](const auto& t) { return t.second.look != looks_; });
    find_ship(w);
}

void field_view::see(const eng::scene_object& o, std::vector<seen_box>& into, bool whole_tree, eng::vec2 first_guess) {
    seen_box b;
    if (!picture_box(o, whole_tree, b.at, b.half)) return;
    if (b.at.x + b.half.x < screen_.min.x || b.at.x - b.half.x > screen_.max.x || b.at.y + b.half.y < screen_.min.y ||
        b.at.y - b.half.y > screen_.max.y)
        return;
    b.id = o.id();
    auto [it, fresh] = tracks_.try_emplace(key(b.id));
    track& t = it->second;
    // Seen for the first time: it is taken to come from the right, as
    // everything in this game does, until a second look tells its speed.
    if (fresh) t.vel = first_guess;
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
        p = w.find(names::player);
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
