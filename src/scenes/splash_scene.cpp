// "splash": the scene the game opens on. A patrol ship streaks across the
// stars and leaves the title behind it; the tagline lands in two beats, a
// sparkle dings on the title and the title blinks to the jingle, then the
// menu loads. Every moment is an event of the title's own animation.
#include <memory>
#include <string>
#include <vector>

#include "game/core/object_names.hpp"
#include "game/core/resource_paths.hpp"
#include "game/core/settings_keys.hpp"
#include "game/effects/particula_visual.hpp"
#include "game/frontend/splash_logo.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "scenes/frontend_scenes.hpp"
#include "scenes/scene_blocks.hpp"

namespace {

using eng::anim_property;

// Moments of the animation, seconds from its start.
constexpr float t_nave_entra = 0.1f;    // whoosh in
constexpr float t_nave_passa = 0.9f;    // whoosh away; the title appears
constexpr float t_setores = 1.45f;      // first half of the tagline lands
constexpr float t_chefes = 1.9f;        // second half; the sparkle dings
constexpr float t_piscada = 2.6f;       // the title blinks to the jingle
constexpr float t_fim = 4.7f;           // the jingle is over: on to the menu

constexpr float titulo_y = 0.6f;

// A controller with one state that plays when the animator starts.
std::shared_ptr<eng::animator_controller> one_clip(eng::anim_clip clip) {
    auto c = std::make_shared<eng::animator_controller>();
    c->default_state = clip.name;
    c->states.push_back(std::move(clip));
    return c;
}

eng::anim_clip clip(const char* name, float length, std::vector<eng::anim_track> tracks) {
    eng::anim_clip c;
    c.name = name;
    c.length = length;
    c.tracks = std::move(tracks);
    return c;
}

template <void (splash_logo::*Method)()>
eng::anim_event call(float t) {
    return {t, [](eng::scene_object& o) {
                if (auto* s = o.get<splash_logo>()) (s->*Method)();
            }};
}

void add_title(eng::world& w, bool classic) {
    eng::scene_object& o = w.create("logo");
    o.local_position = {-0.5f, titulo_y, 0};
    o.add<eng::sprite_renderer>(eng::sprite_def{.image = w.res.sprite_at(classic ? "menu_logob" : "menu_logo"),
                                                .tint = {1, 1, 1, 0},  // unseen until the ship has passed
                                                .sorting_order = 10});

    eng::anim_clip c = clip("intro", t_fim,
                            {{anim_property::alpha,
                              {{0, 0}, {t_nave_passa, 0}, {t_nave_passa + 0.15f, 1}, {t_piscada, 1},
                               {t_piscada + 0.08f, 0.1f}, {t_piscada + 0.16f, 1}, {t_piscada + 0.24f, 0.1f},
                               {t_piscada + 0.32f, 1}}},
                             {anim_property::scale,
                              {{0, 1.5f}, {t_nave_passa, 1.5f}, {t_nave_passa + 0.2f, 0.95f},
                               {t_nave_passa + 0.3f, 1}}}});
    c.events = {call<&splash_logo::somCurto>(t_nave_entra), call<&splash_logo::somCurto2>(t_nave_passa),
                call<&splash_logo::somletra1>(t_setores), call<&splash_logo::somletra3>(t_chefes),
                call<&splash_logo::somPiscada>(t_piscada), call<&splash_logo::ir_menu>(t_fim)};
    o.add<eng::animator>().controller = one_clip(std::move(c));

    auto& fala = o.add<eng::audio_source>();
    fala.volume = 0.8f;
    auto& s = o.add<splash_logo>();
    s.fala1 = fala.self_ref<eng::audio_source>();

    // The sparkle on the title's top right corner.
    eng::scene_object& b = w.create("brilho", &o);
    b.local_position = {5.6f, 0.55f, 0};
    b.add<eng::sprite_renderer>(eng::sprite_def{.image = w.res.sprite_at("menu_brilho"),
                                                .tint = classic ? eng::colors::black : eng::colors::white,
                                                .sorting_order = 11});
    b.add<eng::animator>().controller = one_clip(
        clip("brilho", t_fim,
             {{anim_property::scale,
               {{0, 0}, {t_chefes, 0}, {t_chefes + 0.15f, 1.6f}, {t_chefes + 0.45f, 0}, {t_piscada, 0},
                {t_piscada + 0.15f, 1.3f}, {t_piscada + 0.5f, 0}}},
              {anim_property::rotation, {{t_chefes, 0}, {t_chefes + 0.45f, 90}, {t_piscada + 0.5f, 180}}}}));
}

void add_ship(eng::world& w) {
    eng::scene_object& o = w.create("nave");
    o.local_position = {0, titulo_y, 0};
    o.local_scale = {2, 2, 1};
    o.add<eng::sprite_renderer>(eng::sprite_def{.image = w.res.sprite_at("v2/naves_0"), .sorting_order = 20});
    o.add<particula_visual>();
    eng::scene_object& rastro = w.create("rastro", &o);
    rastro.local_position = {-0.55f, 0, 0};
    rastro.add<eng::sprite_renderer>(eng::sprite_def{.image = w.res.sprite_at("rastro0"), .sorting_order = 19});
    rastro.add<particula_visual>();
    // In fast and easing off, a breath over the title, then gone to the right.
    o.add<eng::animator>().controller = one_clip(
        clip("voo", t_fim,
             {{anim_property::offset_x, {{0, -14}, {0.5f, -4}, {t_nave_passa, -1}, {t_nave_passa + 0.4f, 15}}}}));
}

void add_tagline(eng::world& w, bool classic) {
    eng::scene_object& ui = w.create(names::canvas);
    ui.add<eng::canvas>();
    const struct {
        const char* name;
        const char* text;
        float x;
        float at;
    } parts[] = {{"setores", "EIGHT LEVELS.", -84, t_setores}, {"chefes", "EIGHT BOSSES.", 84, t_chefes}};
    for (const auto& p : parts) {
        // Unseen until its moment; the splash picks its colours by the mode itself.
        eng::color ink = classic ? eng::colors::black : blocks::ink_caption;
        ink.a = 0;
        eng::ui_text& t = blocks::text(w, ui, p.name, {.at = {p.x, -44}, .size = {168, 16}},
                                       {.text = p.text, .tint = ink, .classic = blocks::classic_look::unchanged});
        t.object().add<eng::animator>().controller = one_clip(
            clip("entra", t_fim,
                 {{anim_property::alpha, {{0, 0}, {p.at, 0}, {p.at + 0.12f, 1}}},
                  {anim_property::offset_y, {{0, -8}, {p.at, -8}, {p.at + 0.12f, 2}, {p.at + 0.2f, 0}}}}));
    }
}

} // namespace

void build_splash_scene(eng::world& w) {
    const bool classic = w.store.get(keys::visual_retro);
    blocks::main_camera(w, classic ? eng::colors::retro_green : eng::colors::menu_background);

    add_star_field(w, "estrelas_longe", true, classic);
    add_star_field(w, "estrelas", false, classic);
    add_title(w, classic);
    add_ship(w);
    add_tagline(w, classic);
    // The menu comes next: its music is made a slice a frame while the title plays.
    w.res.prefetch_clip(paths::musica_menu);
}
