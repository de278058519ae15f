#include "game/hud/botoes.hpp"

#include "platform/animator.hpp"

int botoes::especialint = 0;
int botoes::especial_i = 0;

void botoes::reset_statics() {
    especialint = 0;
    especial_i = 0;
}

namespace {

// Sound objects and the manual shot's template spot: far off the play field.
constexpr eng::vec3 longe{58.41f, -85.48f, 0};

eng::vec3 nariz(const eng::object_ref& player) {
    eng::scene_object* p = player.get();
    eng::vec3 at = p ? p->position() : eng::vec3{};
    return {at.x + 0.9f, at.y, 0};
}

} // namespace

void botoes::start() {
    especialint = 3;
    especial_i = 1;
}

void botoes::update() { teclas(); }

void botoes::teclas() {
    const eng::input_state& in = w().input;
    if (w().time.time_scale <= 0) return;  // paused or an ad on screen
    if (!in.key_pressed(eng::key::space) && !in.key_pressed(eng::key::special)) return;
    if (eng::scene_object* bt = bt_especial.get(); bt && bt->active_in_hierarchy()) especiall(*bt);
}

void botoes::especiall(eng::scene_object& bt) {
    if (especialint <= 0) return;
    if (auto* a = bt.get<eng::animator>()) a->play("scale_bounce");
    especialint -= 1;
    if (eng::audio_source* s = somespecial.get(); s && !s->is_playing()) s->play();
    const eng::vec3 at = nariz(player);
    switch (especial_i) {
        case 1: w().spawn(w().res.template_at("missel"), at); break;
        case 2: w().spawn(w().res.template_at("especial2"), at); break;
        case 3:
            if (eng::scene_object* t = especial.get()) {
                eng::scene_object* b = w().spawn(*t);
                b->local_rotation = {};
                b->set_position(at);
                b->local_scale = {6, 0.14f, 0};
            }
            break;
        default: break;
    }
}

void botoes::atirou() {
    if (eng::audio_source* s = somtiro.get(); s && !s->is_playing()) s->play();
    eng::scene_object* t = tiro.get();
    if (!t) return;
    eng::scene_object* shot = w().spawn(*t, longe);
    shot->set_position(nariz(player));
    shot->local_scale = {0.04f, 0.06f, 0};
}
