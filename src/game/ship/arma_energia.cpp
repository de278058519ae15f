/*
 * Carries a shot along x each frame and decides what stops it. An object whose name contains
 * "especial2" is a sweep: it lasts a fixed time and, while a boss exists, tests its path against
 * bosses itself as well as raising its collider. Other shots are destroyed by their first stopping
 * contact, whereas a sweep only loses its collider and travels on until its time runs out.
 */
#include "game/ship/arma_energia.hpp"

#include <algorithm>
#include <cmath>

#include "game/core/run_state.hpp"
#include "game/core/tags.hpp"
#include "game/ship/camera_fx.hpp"
#include "game/ship/personagem.hpp"
#include "platform/physics.hpp"

namespace {

constexpr float vida_varredura = 0.5f;
constexpr eng::vec2 abaixo_do_boss{0, -200};
constexpr float topo_do_colisor = 194.81f;

bool para(const std::string& t) { return t == tags::limitetiro || t == tags::boss || t == tags::inimigo7 || t == tags::inimigo8; }

} // namespace

bool especial::varredura() const { return object().name.find("especial2") != std::string::npos; }

void especial::start() {
    if (!varredura()) return;
    w().destroy(object(), vida_varredura);
    if (w().find_with_tag(tags::boss)) {
        if (auto* b = object().get<eng::box_collider>()) b->offset = abaixo_do_boss;
        tocar_camera(w(), "shake");
    }
}

void especial::update() {
    if (parou_) return;
    bool classico = run_of(w()).ship.visual_retro;
    if (eng::scene_object* n = normal.get()) n->set_active(!classico);
    if (eng::scene_object* r = retro.get()) r->set_active(classico);
    manter_camera(w(), "shakeloop");
    eng::scene_object& o = object();
    eng::vec3 p = o.position();
    float dt = w().time.delta;
    x = p.x + speed * dt;
    o.set_position({x, p.y, p.z});
    if (!varredura() || !w().find_with_tag(tags::boss)) return;
    cruzar_bosses(p.x, x);
    // Climbs at 800 a second from -200, so reaching 194.81 takes about 0.49 s, just inside the
    // sweep's 0.5 s life.
    if (auto* b = o.get<eng::box_collider>(); b && b->offset.y < topo_do_colisor)
        b->offset = b->offset + eng::vec2{0.03f * dt, 800 * dt};
}

void especial::cruzar_bosses(float de_x, float ate_x) {
    auto* b = object().get<eng::box_collider>();
    if (acertou_boss_ || !b || !b->enabled()) return;  // a boss stopped it already
    const eng::vec3 p = object().position();
    const eng::vec3 s = object().lossy_scale();
    const float meia_l = b->size.x * std::fabs(s.x) / 2, meia_a = b->size.y * std::fabs(s.y) / 2;
    // The box covers the whole step, so a long frame cannot jump over a boss: moving from 0 to 300
    // with half-width 10 tests -10 to 310.
    const eng::aabb parede{{std::min(de_x, ate_x) - meia_l, p.y - meia_a}, {std::max(de_x, ate_x) + meia_l, p.y + meia_a}};
    for (eng::scene_object* boss : w().find_all_with_tag(tags::boss)) {
        const eng::collider* c = boss->get<eng::collider>();
        if (!c || !c->enabled() || !c->bounds().overlaps(parede)) continue;
        // Set before the contact is delivered, and followed by a return, so one sweep reaches at
        // most one boss through this path.
        acertou_boss_ = true;
        w().deliver_contact(object(), *boss);
        return;
    }
}

void especial::on_contact(eng::scene_object& other) {
    if (!para(other.tag)) return;
    if (varredura()) {
        if (other.tag == tags::boss) {
            w().log.write("casdadasd");
            acertou_boss_ = true;
        }
        tocar_camera(w(), "New State");
        if (auto* b = object().get<eng::box_collider>()) b->set_enabled(false);
        return;
    }
    tocar_camera(w(), "New State");
    w().destroy(object());
    parou_ = true;
}

void especial::on_destroy() {
    if (varredura()) tocar_camera(w(), "shake");
}
