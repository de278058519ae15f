/*
 * Steers a missile by a list of candidates kept from frame to frame. update() first moves toward
 * the target picked earlier, then adds newcomers, drops dead entries and picks again from the new
 * position. The drop comes before the pick so that a lost target is cleared first.
 * `distancia_temp` links the frames: it is the distance a candidate has to beat.
 */
#include "game/ship/missel.hpp"

#include <algorithm>
#include <cmath>

#include "game/core/run_state.hpp"
#include "game/core/tags.hpp"
#include "game/ship/personagem.hpp"
#include "game/ship/visual_classico.hpp"
#include "platform/exact_math.hpp"

namespace {

// Without the band the missile would overshoot and flip up and down each frame. At 60 frames a
// second a climb step is 4 / 60 = 0.067, well inside the band's 0.2.
constexpr float faixa = 0.1f;  // half the band in which the height holds

bool conhece(const std::vector<eng::object_ref>& v, const eng::scene_object& o) {
    return std::any_of(v.begin(), v.end(), [&](const eng::object_ref& r) { return r.id == o.id(); });
}

} // namespace

// In the mode's colours from the frame it appears in, before its first update.
void missel::on_enable() { tingir_classico(object(), run_of(w()).ship.visual_retro); }

void missel::update() {
    eng::scene_object& o = object();
    tingir_classico(o, run_of(w()).ship.visual_retro);
    float dt = w().time.delta;
    eng::vec3 p = o.position();
    p.x += velocidade_x * dt;
    if (eng::scene_object* alvo = mais_proximo.get()) {
        float ay = alvo->position().y;
        if (ay > p.y + faixa) p.y += velocidade_y * dt;
        else if (ay < p.y - faixa) p.y -= velocidade_y * dt;
    }
    o.set_position(p);
    acrescentar();
    podar();
    escolher();
    // Reset after the pick, so a lost target's distance still counts for one frame: if it was 5, a
    // candidate at 7 is taken only in the next frame.
    if (!mais_proximo.get()) distancia_temp = 1000;
}

void missel::acrescentar() {
    for (eng::scene_object* e : w().find_all_with_tag(tags::inimigo))
        if (!conhece(inimigos, *e)) inimigos.push_back(e->handle());
    if (eng::scene_object* b = w().find_with_tag(tags::boss); b && !conhece(inimigos, *b))
        inimigos.push_back(b->handle());
}

void missel::podar() {
    const float mx = object().position().x;
    // After a removal the index still moves on: the entry that slid into
    // slot i waits for the next frame.
    for (std::size_t i = 0; i < inimigos.size(); ++i) {
        eng::object_ref r = inimigos[i];
        bool alvo = mais_proximo.id == r.id && mais_proximo.id;
        eng::scene_object* e = r.get();
        if (!e) {
            if (alvo) mais_proximo.reset();
            inimigos.erase(inimigos.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (e->position().x < mx && alvo) mais_proximo.reset();
        if (!e->active_in_hierarchy()) {
            if (mais_proximo.id == r.id) mais_proximo.reset();
            inimigos.erase(inimigos.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void missel::escolher() {
    eng::vec3 m = object().position();
    for (const eng::object_ref& r : inimigos) {
        eng::scene_object* e = r.get();
        if (!e) continue;
        eng::vec3 p = e->position();
        float d = eng::exact::hypot(p.x - m.x, p.y - m.y);
        // The current target is in the list too, so the distance to beat falls as the missile
        // closes in. Taken at 6 and now 4 away, it sets the bar at 4, and a rival at 5 is not
        // taken.
        if (d < distancia_temp) {
            mais_proximo = r;
            distancia_temp = d;
        }
    }
}

void missel::on_contact(eng::scene_object& other) {
    const std::string& t = other.tag;
    if (t == tags::limitetiro || t == tags::boss || t == tags::inimigo7 || t == tags::inimigo8) w().destroy(object());
}
