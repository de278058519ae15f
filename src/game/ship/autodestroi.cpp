#include "game/ship/autodestroi.hpp"

#include "game/core/run_state.hpp"
#include "game/ship/personagem.hpp"
#include "game/ship/visual_classico.hpp"
#include "platform/sprite_renderer.hpp"

namespace {

void alfa(eng::scene_object& o, float a) {
    for (const auto& c : o.components())
        if (auto* r = eng::component_cast<eng::sprite_renderer>(c.get())) r->tint.a = a;
    for (int i = 0; i < o.child_count(); ++i)
        if (eng::scene_object* k = o.child(i)) alfa(*k, a);
}

} // namespace

void autodestroi::on_enable() {
    // In the mode's colours from the frame it appears in, before its first update.
    tingir_classico(object(), run_of(w()).ship.visual_retro);
    idade_ = 0;
    medir_ = true;
}

void autodestroi::update() {
    eng::scene_object& o = object();
    // Measured on the first frame: a pooled effect is scaled after it wakes.
    if (medir_) {
        escala_ = o.local_scale;
        medir_ = false;
    }
    idade_ += w().time.delta;
    float t = tempo > 0 ? std::min(idade_ / tempo, 1.0f) : 1;
    tingir_classico(o, run_of(w()).ship.visual_retro);
    if (desbotar) {
        float k = 1 + crescer * t;
        o.local_scale = {escala_.x * k, escala_.y * k, escala_.z};
        alfa(o, 1 - t);
    }
    if (t < 1) return;
    if (desativar) {
        o.local_scale = escala_;
        o.set_active(false);
    } else {
        w().destroy(o);
    }
}
