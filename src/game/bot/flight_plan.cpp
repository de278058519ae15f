#include "game/bot/flight_plan.hpp"

#include <algorithm>
#include <cmath>

#include "platform/exact_math.hpp"

namespace {

// After the path is flown the ship sits at its point: it must not sit in a
// lane either. Nothing is looked at past `settle_until`.
constexpr float parked[] = {0.8f, 1.0f};
constexpr float parked_cost = 0.3f;  // of a hit, for each parked look that meets something
constexpr float settle_until = 1.0f;
// Pictures are a little larger than what hurts: the ship's wings and
// exhaust most of all.
constexpr float shrink = 0.9f;
constexpr float ship_shrink = 0.8f;
// Kept between the ship and anything that hurts.
constexpr eng::vec2 margin{0.1f, 0.0f};
constexpr float shot_speed = 20;  // the ship's own shots, as seen flying
constexpr float reach = 3.2f;     // farthest candidate from the ship

constexpr float rings[] = {0.35f, 0.8f, 1.5f, 2.5f};
constexpr eng::vec2 dirs[] = {{1, 0}, {0.7071f, 0.7071f}, {0, 1}, {-0.7071f, 0.7071f},
                              {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};

// Weights of what the plan prefers, in the units of a hit.
constexpr float hit_cost = 1000;
constexpr float aim_cost = 6;     // per unit off the target's line
constexpr float home_cost = 1.5f; // per unit off the home column
constexpr float move_cost = 0.3f; // per unit moved
constexpr float edge_cost = 3;    // per unit into the band along the top and bottom
constexpr float edge_band = 0.6f;
constexpr float pickup_gain = 25;
constexpr float wall_cost = 4;    // per unit into the band along the left border
constexpr float wall_band = 0.9f;
// A boss is shot from this band off its middle (fractions of its half
// height), where a short move clears its dash; an enemy from its middle half.
constexpr float boss_band[] = {0.45f, 0.8f};
constexpr float enemy_band = 0.5f;

bool overlap(eng::vec2 a, eng::vec2 ha, eng::vec2 b, eng::vec2 hb) {
    return std::abs(a.x - b.x) < ha.x + hb.x && std::abs(a.y - b.y) < ha.y + hb.y;
}

// Whether the segment from a to b passes through the box of half size h
// around the origin (slabs): a sample every few frames must not let a fast
// ship or shot jump over what it meets in between.
bool crosses(eng::vec2 a, eng::vec2 b, eng::vec2 h) {
    float t0 = 0, t1 = 1;
    const float from[2] = {a.x, a.y}, d[2] = {b.x - a.x, b.y - a.y}, lim[2] = {h.x, h.y};
    for (int i = 0; i < 2; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (std::abs(from[i]) >= lim[i]) return false;
            continue;
        }
        float e0 = (-lim[i] - from[i]) / d[i], e1 = (lim[i] - from[i]) / d[i];
        if (e0 > e1) std::swap(e0, e1);
        t0 = std::max(t0, e0);
        t1 = std::min(t1, e1);
        if (t0 > t1) return false;
    }
    return true;
}

} // namespace

eng::vec2 flight_plan::clamp(eng::vec2 p) const {
    return {std::clamp(p.x, limits.x_min, limits.x_max), std::clamp(p.y, limits.y_min, limits.y_max)};
}

// Keeps only what could reach the space the candidates cover within the
// time the plan looks ahead, and works out where each will be.
void flight_plan::gather(const field_view& v) {
    near_.clear();
    const eng::vec2 s = v.ship + v.ship_offset;
    const float rx = reach + v.ship_half.x + 0.5f, ry = reach + v.ship_half.y + 0.5f;
    auto add = [&](const seen_box& b) {
        threat t;
        t.at = b.at;
        t.half = b.half * shrink;
        t.vel = b.vel;
        const eng::vec2 end = t.at + t.vel * settle_until;
        t.lo = {std::min(t.at.x, end.x) - t.half.x, std::min(t.at.y, end.y) - t.half.y};
        t.hi = {std::max(t.at.x, end.x) + t.half.x, std::max(t.at.y, end.y) + t.half.y};
        if (t.hi.x < s.x - rx || t.lo.x > s.x + rx || t.hi.y < s.y - ry || t.lo.y > s.y + ry) return;
        for (std::size_t k = 0; k <= steps; ++k) t.path[k] = t.at + t.vel * (step * static_cast<float>(k));
        near_.push_back(t);
    };
    for (const seen_box& b : v.enemies) add(b);
    for (const seen_box& b : v.bosses) add(b);
    for (const seen_box& b : v.shots) add(b);
}

// The boss while one shows; otherwise the enemy in front that would reach
// the ship's column first.
flight_plan::aim flight_plan::pick_aim(const field_view& v) const {
    aim a;
    for (const seen_box& b : v.bosses) {
        if (b.at.x - b.half.x > 11) continue;
        a.on = true;
        a.boss = true;
        a.box = &b;
        return a;
    }
    float best = 1e9f;
    for (const seen_box& b : v.enemies) {
        const float dx = b.at.x - v.ship.x;
        if (dx < 0.6f || b.at.x - b.half.x > 11) continue;
        const float closing = std::max(0.3f, -b.vel.x);
        const float when = dx / closing;
        if (when < best) {
            best = when;
            a.on = true;
            a.box = &b;
        }
    }
    return a;
}

// Flies from `from` to `to` as the ship follows a finger and adds up what
// meeting anything that hurts on the way would cost.
float flight_plan::danger_of(eng::vec2 from, eng::vec2 to, eng::vec2 half) const {
    const eng::vec2 h = half + margin;
    std::array<eng::vec2, steps + 1> ship;
    for (std::size_t k = 0; k <= steps; ++k) ship[k] = to + (from - to) * decay_[k];
    const eng::vec2 lo{std::min(from.x, to.x) - h.x, std::min(from.y, to.y) - h.y};
    const eng::vec2 hi{std::max(from.x, to.x) + h.x, std::max(from.y, to.y) + h.y};
    // The sooner the first meeting and the longer the overlap, the worse: a
    // path that leaves an overlap quickly beats one that stays in it.
    auto meeting = [&](const threat& t) {
        if (t.hi.x < lo.x || t.lo.x > hi.x || t.hi.y < lo.y || t.lo.y > hi.y) return 0.0f;
        float first = -1, overlap_time = 0;
        const eng::vec2 reach_of = h + t.half;
        eng::vec2 r0 = ship[0] - t.path[0];
        for (std::size_t k = 1; k <= steps; ++k) {
            const eng::vec2 r1 = ship[k] - t.path[k];
            if (crosses(r0, r1, reach_of)) {
                if (first < 0) first = step * static_cast<float>(k - 1);
                overlap_time += step;
            }
            r0 = r1;
        }
        float cost = first < 0 ? 0.0f : hit_cost * (1.2f - first) + 2 * hit_cost * overlap_time;
        for (float tk : parked)
            if (overlap(to, h, t.at + t.vel * tk, t.half)) cost += hit_cost * parked_cost;
        return cost;
    };
    float total = 0;
    for (const threat& t : near_) total += meeting(t);
    return total;
}

float flight_plan::cost(eng::vec2 t, const field_view& v, const aim& a, float& danger) const {
    const eng::vec2 off = v.ship_offset;
    danger = danger_of(v.ship + off, t + off, v.ship_half * ship_shrink);
    float c = danger;
    if (a.on) {
        const seen_box& b = *a.box;
        const float gap = std::max(0.0f, b.at.x - b.half.x - (t.x + 0.9f));
        const float flight = gap / (shot_speed + std::max(0.0f, -b.vel.x));
        const float y = b.at.y + b.vel.y * flight;
        const float dy = std::abs(t.y + off.y - y);
        const float lo = a.boss ? boss_band[0] * b.half.y : 0;
        const float hi = (a.boss ? boss_band[1] : enemy_band) * b.half.y;
        const float off_line = dy < lo ? lo - dy : std::max(0.0f, dy - hi);
        c += aim_cost * std::min(off_line, 4.0f);
    }
    c += home_cost * std::abs(t.x - home_x);
    c += wall_cost * std::max(0.0f, limits.x_min + wall_band - t.x);
    c += move_cost * eng::length(t - v.ship);
    const float top = t.y - (limits.y_max - edge_band), bottom = (limits.y_min + edge_band) - t.y;
    c += edge_cost * (std::max(0.0f, top) + std::max(0.0f, bottom));
    for (const seen_box& p : v.pickups) {
        const eng::vec2 ahead = p.at + p.vel * 0.3f;
        if (overlap(t + off, v.ship_half, ahead, p.half + eng::vec2{0.2f, 0.2f})) {
            c -= pickup_gain;
            break;
        }
    }
    return c;
}

flight_choice flight_plan::choose(const field_view& v, float follow) {
    for (std::size_t k = 0; k <= steps; ++k) decay_[k] = eng::exact::exp(-follow * step * static_cast<float>(k));
    gather(v);
    const aim a = pick_aim(v);
    candidates_.clear();
    const eng::vec2 p = v.ship;
    candidates_.push_back(clamp(p));
    for (float r : rings)
        for (eng::vec2 d : dirs) candidates_.push_back(clamp(p + d * r));
    candidates_.push_back(clamp({home_x, p.y}));
    if (a.on) {
        const float y = a.box->at.y - v.ship_offset.y;
        const float side = a.box->half.y * (a.boss ? 0.6f : 0.4f);
        for (float dy : {0.0f, side, -side}) {
            candidates_.push_back(clamp({home_x, y + dy}));
            candidates_.push_back(clamp({p.x, y + dy}));
        }
    }
    for (const seen_box& u : v.pickups) {
        const eng::vec2 ahead = u.at + u.vel * 0.3f - v.ship_offset;
        if (std::abs(ahead.x - p.x) < reach && std::abs(ahead.y - p.y) < reach) candidates_.push_back(clamp(ahead));
    }

    flight_choice best;
    float best_cost = 1e30f;
    for (eng::vec2 t : candidates_) {
        float danger = 0;
        const float c = cost(t, v, a, danger);
        if (c < best_cost) {
            best_cost = c;
            best.target = t;
            best.danger = danger;
        }
    }
    best.has_aim = a.on;
    return best;
}
