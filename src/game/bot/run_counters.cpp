#include "game/bot/run_counters.hpp"

#include <algorithm>
#include <string_view>

#include "game/bosses/bosses.hpp"
#include "game/core/run_state.hpp"
#include "game/core/tags.hpp"
#include "game/level/ondas.hpp"
#include "game/ship/personagem.hpp"
#include "game/level/levels.hpp"
#include "platform/physics.hpp"

namespace {

// Farther than any enemy moves in one (capped) frame: the pool handed the
// same object out again in the frame it went back.
constexpr float salto = 5;
// Enemies leave through the limit at x -13; every kill happens nearer the
// field, where shots, specials and the ship reach.
constexpr float saida_x = -10;

bool in_level(const eng::world& w) { return w.scene_name().rfind("fase", 0) == 0; }

bool collider_on(const eng::scene_object& o) {
    auto* c = o.get<eng::circle_collider>();
    return c && c->enabled();
}

} // namespace

void run_counters::observe(const eng::world& w) {
    using namespace std::literals;
    const std::uint64_t frame = w.time.frame;
    w.for_each_active_object([&](const eng::scene_object& o) {
        const std::string_view tag = o.tag;
        if (tag == tags::inimigo) {
            count_enemy(o, frame);
        } else if (tag == tags::especial && !o.parent()) {
            auto [it, fresh] = specials_.try_emplace(key(o.id()), frame);
            it->second = frame;
            if (fresh) ++totals_.specials_fired;
        }
    });
    forget_enemies(w, frame);
    std::erase_if(specials_, [frame](const auto& e) { return e.second != frame; });
    read_run_state(w);
}

// An enemy on the field: new, still flying, dying (its collider goes off in
// the frame it dies), or handed out again by the pool in the frame it left.
void run_counters::count_enemy(const eng::scene_object& o, std::uint64_t frame) {
    const bool alive = collider_on(o);
    const eng::vec3 at = o.position();
    auto it = alive_.find(key(o.id()));
    if (it == alive_.end()) {
        if (!alive) return;
        alive_.emplace(key(o.id()), enemy_seen{o.id(), at, frame});
        ++totals_.enemies_spawned;
        return;
    }
    if (!alive) {
        ++totals_.enemies_killed;
        alive_.erase(it);
        return;
    }
    const eng::vec3 before = it->second.at;
    if (std::max(std::abs(at.x - before.x), std::abs(at.y - before.y)) > salto) {
        if (before.x > saida_x) ++totals_.enemies_killed;
        ++totals_.enemies_spawned;
    }
    it->second.at = at;
    it->second.frame = frame;
}

// Enemies not on the field any more: a pooled one that died is back in the
// pool with its collider off; one that left by the limit, or went with the
// scene, kept it on or is gone.
void run_counters::forget_enemies(const eng::world& w, std::uint64_t frame) {
    std::erase_if(alive_, [&](const auto& e) {
        if (e.second.frame == frame) return false;
        const eng::scene_object* o = w.get(e.second.id);
        if (o && !collider_on(*o)) ++totals_.enemies_killed;
        return true;
    });
}

void run_counters::read_run_state(const eng::world& w) {
    for (int i = 0; i < boss_count; ++i) {
        bool beaten = run_of(w).bosses[static_cast<std::size_t>(i)].passouboss;
        if (beaten && !boss_beaten_[i]) ++totals_.bosses_killed;
        boss_beaten_[i] = beaten;
    }
    if (!in_level(w)) {
        last_vida_ = -1;
        return;
    }
    const int fase = std::min(run_of(w).level.fase, level_count);
    totals_.level_reached = std::max(totals_.level_reached, fase);
    totals_.score = run_of(w).level.pontos;
    const int vida = run_of(w).ship.vida;
    if (last_vida_ >= 0 && vida < last_vida_) totals_.deaths += last_vida_ - vida;
    last_vida_ = vida;
    totals_.lives = vida;
}
