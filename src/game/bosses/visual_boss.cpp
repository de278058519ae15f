/*
 * Builds the animator controller that holds a boss's normal and classic looks as two looping
 * states. Each state runs the flame frames, if there are any, and carries an event at time 0 that
 * dresses the flames and their parent, the body. Switching looks therefore takes no more than
 * playing the other state.
 */
#include "game/bosses/visual_boss.hpp"

#include <string>

#include "platform/scene_object.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/standard_clips.hpp"

namespace {

constexpr float flame_frame_time = 0.08f;

// Without a classic picture the body falls back to a black silhouette.
void vestir(eng::scene_object& chamas, const boss_look_art& art, bool classico) {
    if (auto* f = chamas.get<eng::sprite_renderer>()) {
        float a = f->tint.a;
        f->tint = classico ? eng::colors::black : eng::colors::white;
        f->tint.a = a;
    }
    eng::scene_object* corpo = chamas.parent();
    if (!corpo) return;
    auto* r = corpo->get<eng::sprite_renderer>();
    if (!r) return;
    float a = r->tint.a;  // a hit blink may be under way
    // In the classic look without a classic picture, the normal one is tinted black; otherwise a
    // white tint leaves the picture's own colours.
    bool silhueta = classico && !art.corpo_classico;
    r->image = classico && art.corpo_classico ? art.corpo_classico : art.corpo;
    r->tint = silhueta ? eng::colors::black : eng::colors::white;
    r->tint.a = a;
}

eng::anim_clip look_clip(std::string name, const boss_look_art& art, bool classico) {
    eng::anim_clip c;
    c.name = std::move(name);
    c.loop = true;
    if (art.chamas && !art.chamas->sprites.empty()) {
        c.frames = art.chamas->sprites;
        // Five frames, for example, give a 0.4 s clip whose track runs from 0 to 5.
        auto n = static_cast<float>(c.frames.size());
        c.length = n * flame_frame_time;
        c.tracks.push_back({eng::anim_property::sprite_frame, {{0, 0}, {c.length, n}}});
    }
    // Added even without flames, so the body still gets its look. The capture copies only the
    // pointers in art: the sprites must outlive the controller.
    c.events.push_back({0, [art, classico](eng::scene_object& o) { vestir(o, art, classico); }});
    return c;
}

} // namespace

std::shared_ptr<const eng::animator_controller> boss_look_controller(std::string_view name,
                                                                     const boss_look_art& art,
                                                                     bool explosion_trigger) {
    auto c = std::make_shared<eng::animator_controller>();
    c->states.push_back(look_clip(std::string(name), art, false));
    c->states.push_back(look_clip(std::string(name) + "b", art, true));
    c->default_state = std::string(name);
    if (explosion_trigger) {
        // The boss vanishes in the same frame; the state only has to exist.
        c->states.push_back(eng::rest_clip("explosao"));
        c->triggers["explosao"] = "explosao";
    }
    return c;
}
