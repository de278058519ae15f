// The enemy, shot, explosion and pop-up templates.
//
// [SECTION] speeds and draw order    [SECTION] parts of an enemy
// [SECTION] shots, explosion, pop-up [SECTION] making them once per world
#include "scenes/enemy_templates.hpp"

#include <array>
#include <string>

#include "game/core/layers.hpp"
#include "game/core/resource_paths.hpp"
#include "game/core/tags.hpp"
#include "game/enemies/inimigo_frame.hpp"
#include "game/enemies/inimigos.hpp"
#include "game/enemies/pontos_inimigo.hpp"
#include "game/enemies/tiroinimigo.hpp"
#include "game/enemies/visual_inimigo.hpp"
#include "game/ship/autodestroi.hpp"
#include "platform/physics.hpp"
#include "platform/standard_clips.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "scenes/particle_presets.hpp"
#include "scenes/scene_blocks.hpp"

namespace {

using eng::vec2;
using eng::vec3;

// Templates live for the whole world; they are made once and found again
// under these resource paths by every later load of a level scene.
constexpr std::string_view prefix = "inimigos/";

// ============================================================================
// [SECTION] speeds and draw order
// ============================================================================

// The enemies' own speeds are their looks' (enemy_kinds.hpp).

constexpr float enemy_shot_speed = 6;
// Goes into the "tiroinimigo2" template made here and nowhere else; the shots in
// boss_templates.cpp take their speeds from that file's own table.
constexpr float boss_shot_speed = 7;

// These orders share one scale with boss_templates.cpp, which has flames at 3, the boss at 4,
// shots at 6 and explosions at 8, so a change here shifts enemies against boss art as well.
constexpr int order_enemy = 5;
constexpr int order_shot = 6;
constexpr int order_explosion = 8;

// ============================================================================
// [SECTION] parts of an enemy
// ============================================================================

eng::object_ref make_enemy(eng::world& w, const enemy_look& look, eng::object_ref shot,
                           eng::object_ref explosion,
                           const std::shared_ptr<const eng::animator_controller>& sprite_anims) {
    // The look's name serves three times: as the object's name, as the picture's name under
    // "inimigo/", and in make_all as the resource name under "inimigos/".
    const std::string name(look.name);
    eng::scene_object& t = w.create_template(name);
    t.tag = tags::inimigo;
    t.layer = layers::inimigo;

    const eng::sprite* art = w.res.sprite_at("inimigo/" + name);
    // Without a picture the fallback size still gives a usable collider and nose: radius 0.42 *
    // 0.5 + 0.08 * 0.7 = 0.266, nose at x -0.28.
    vec2 size = art ? art->world_size() : vec2{0.7f, 0.5f};

    // Two objects an enemy: the body with its picture, animator, hit sparks
    // and collider, and the nose that shots and the muzzle flash leave from.
    // The pool keeps 20 of every kind, so every object counts.
    auto& sr = t.add<eng::sprite_renderer>(eng::sprite_def{.image = art, .sorting_order = order_enemy});
    auto& anim = t.add<eng::animator>();
    anim.controller = sprite_anims;
    auto& sparks = t.add<eng::particle_system>();
    sparks.def = particle_presets::enemy_hit_sparks;
    // The shorter side rules the radius, so a long picture does not get a circle far taller than
    // itself. A 1 by 1 picture gives 0.5, exactly its half side; a 2 by 1 picture gives 0.58, not
    // 1.
    t.add<eng::circle_collider>(
        eng::collider_def{.radius = 0.42f * std::min(size.x, size.y) + 0.08f * std::max(size.x, size.y)});

    // Enemies face left, so the nose has a negative x; at 0.4 of the width it sits a little inside
    // the edge of a centred picture.
    eng::scene_object& nave = blocks::template_child(w, t, "nave", {-size.x * 0.4f, 0, 0}, layers::efeito);
    nave.add<eng::particle_system>().def = particle_presets::enemy_muzzle;

    inimigo_frame& e = t.add<inimigo_frame>(look.kind);
    e.speedX = look.speedX;
    e.speedY = look.speedY;
    e.naveanimator = anim.self_ref<eng::animator>();
    e.sprite = sr.self_ref<eng::sprite_renderer>();
    e.hit_p = sparks.self_ref<eng::particle_system>();
    // The flash point is the nose for every enemy, even one whose shots leave from the body; only
    // the nave field below varies.
    e.muzzle = nave.handle();
    e.tiroinimigo = shot;
    e.explosaoparticles = explosion;
    // Chosen by kind, not by look, so looks that share a kind also share where their shots start.
    e.nave = enemy_row(look.kind).fires_from_body ? t.handle() : nave.handle();
    t.add<visual_inimigo>();
    return t.handle();
}

// ============================================================================
// [SECTION] shots, explosion, pop-up
// ============================================================================

eng::object_ref make_shot(eng::world& w, const char* name, float speed) {
    eng::scene_object& t = w.create_template(name);
    t.tag = tags::tiroinimigo;
    t.layer = layers::tiro_inimigo;
    t.add<eng::sprite_renderer>(
        eng::sprite_def{.image = w.res.sprite_at("inimigo/" + std::string(name)), .sorting_order = order_shot});
    // A fixed radius, not measured from the picture, so new shot art leaves the hit area as it
    // was.
    t.add<eng::circle_collider>(eng::collider_def{.radius = 0.22f});
    t.add<tiroinimigo>().speed = speed;
    t.add<visual_inimigo>();
    return t.handle();
}

// The flag reaches only autodestroi's desativar; picture, clip and particles are the same either
// way.
eng::object_ref make_explosion(eng::world& w, const char* name, bool pooled) {
    eng::scene_object& t = w.create_template(name);
    t.layer = layers::efeito;
    const eng::sprite_set* frames = w.res.sprite_set_at("explosao");
    // A missing set and an empty one both end as a null picture, since front() on an empty vector
    // is undefined.
    const eng::sprite* first = frames && !frames->sprites.empty() ? frames->sprites.front() : nullptr;
    t.add<eng::sprite_renderer>(eng::sprite_def{.image = first, .sorting_order = order_explosion, .classic_silhouette = true});
    auto controller = std::make_shared<eng::animator_controller>();
    controller->states.push_back(eng::explosao_clip(frames));
    // Refers to a state by name, so it has to match the name of the clip that explosao_clip
    // returns.
    controller->default_state = "explosao";
    t.add<eng::animator>().controller = controller;

    t.add<eng::particle_system>().def = particle_presets::enemy_explosion;

    auto& life = t.add<autodestroi>();
    // Set by hand, not computed from the clip, so a longer or slower explosion needs this value
    // changed too.
    life.tempo = 0.5f;
    life.desativar = pooled;
    return t.handle();
}

eng::object_ref make_popup(eng::world& w, const char* name, bool pooled) {
    eng::scene_object& t = w.create_template(name);
    t.layer = layers::efeito;
    t.add<eng::ui_rect>(eng::ui_element_def{.anchor = {0, 0}, .size = {64, 20}});
    // As large as the HUD's score; pontos_inimigo sets its text and colours.
    blocks::text(t, {.scale = 2, .classic = blocks::classic_look::unchanged});
    auto& p = t.add<pontos_inimigo>();
    p.devolver = pooled;
    return t.handle();
}

// ============================================================================
// [SECTION] making them once per world
// ============================================================================

std::string path_of(std::string_view name) { return std::string(prefix) + std::string(name); }

// Shots and the explosion come before the loop because make_enemy copies their handles into each
// enemy.
void make_all(eng::world& w) {
    // One controller is shared by all the enemy templates, so a change to it shows in every look.
    auto sprite_anims = eng::sprite_controller(w.res);
    eng::object_ref shot = make_shot(w, "tiroinimigo", enemy_shot_speed);
    eng::object_ref shot2 = make_shot(w, "tiroinimigo2", boss_shot_speed);
    eng::object_ref explosion = make_explosion(w, "explosaoparticles", false);
    w.res.add_template(path_of("tiroinimigo"), shot);
    w.res.add_template(path_of("tiroinimigo2"), shot2);
    w.res.add_template(path_of("explosaoparticles"), explosion);
    // A second explosion, differing from the one above in its pooled flag; enemies hold the
    // unpooled one in explosaoparticles.
    w.res.add_template(path_of("explosao"), make_explosion(w, "explosao", true));
    w.res.add_template(path_of("ponto"), make_popup(w, "ponto", true));
    // Registered under its bare path, without the "inimigos/" prefix, unlike the pooled pop-up
    // above.
    w.res.add_template(paths::pontos, make_popup(w, "pontos", false));
    for (const enemy_look& look : enemy_looks) {
        eng::object_ref t = make_enemy(w, look, shot, explosion, sprite_anims);
        w.res.add_template(path_of(look.name), t);
        // The same handle under a second, unprefixed path: both names lead to one template, so an
        // edit through either affects both.
        if (look.name == paths::inimigo8b) w.res.add_template(paths::inimigo8b, t);
    }
}

} // namespace

enemy_templates make_enemy_templates(eng::world& w) {
    // This one path stands for the whole set: if it is present, make_all is skipped, so it must
    // stay among the paths make_all registers.
    if (!w.res.has_template(path_of("tiroinimigo"))) make_all(w);
    auto at = [&w](std::string_view name) { return w.res.template_at(path_of(name)); };
    enemy_templates t;
    // Slot i holds the template of enemy_looks[i], so reordering that table reorders this one with
    // it.
    for (std::size_t i = 0; i < enemy_looks.size(); ++i) t.looks[i] = at(enemy_looks[i].name);
    t.tiroinimigo = at("tiroinimigo");
    t.tiroinimigo2 = at("tiroinimigo2");
    t.explosaoparticles = at("explosaoparticles");
    t.explosao = at("explosao");
    t.ponto = at("ponto");
    // Bypasses the at() helper, which would add the prefix and ask for a path that make_all never
    // registers for this pop-up.
    t.pontos = w.res.template_at(paths::pontos);
    return t;
}
