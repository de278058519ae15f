// The enemy, shot, explosion and pop-up templates.
//
// [SECTION] the table of templates   [SECTION] parts of an enemy
// [SECTION] shots, explosion, pop-up [SECTION] making them once per world
#include "scenes/enemy_templates.hpp"

#include <array>
#include <string>

#include "game/core/layers.hpp"
#include "game/core/resource_paths.hpp"
#include "game/core/tags.hpp"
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
// [SECTION] the table of templates
// ============================================================================

// Speeds are world units per second at any scale. They are set so that a
// wave crosses the field in 7 to 13 seconds and the bouncers turn well
// before a finger could be trapped against a border.
struct enemy_look {
    const char* name;    // template and field name; its art is "inimigo/<name>"
    enemy_id kind;
    float speedX;
    float speedY;
};

// clang-format off
constexpr enemy_look looks[] = {
    {"inimigo1",  enemy_id::inimigo1,  2.6f, 0.0f},
    {"inimigo1b", enemy_id::inimigo2,  2.4f, 1.0f},
    {"inimigo1c", enemy_id::inimigo6b, 2.4f, 1.2f},
    {"inimigo1d", enemy_id::inimigo4b, 2.6f, 1.0f},
    {"inimigo2",  enemy_id::inimigo2,  2.2f, 0.8f},
    {"inimigo3",  enemy_id::inimigo3,  2.0f, 0.8f},
    {"inimigo4",  enemy_id::inimigo4,  2.6f, 1.2f},
    {"inimigo4b", enemy_id::inimigo4b, 2.2f, 1.0f},
    {"inimigo5",  enemy_id::inimigo5,  2.0f, 2.0f},
    {"inimigo5b", enemy_id::inimigo5b, 2.0f, 2.0f},
    {"inimigo6",  enemy_id::inimigo6,  1.8f, 0.0f},
    {"inimigo6b", enemy_id::inimigo6b, 2.4f, 1.0f},
    {"inimigo7",  enemy_id::inimigo7,  1.4f, 0.0f},
    {"inimigo8",  enemy_id::inimigo8,  1.6f, 1.0f},
    {"inimigo9",  enemy_id::inimigo9,  2.4f, 1.5f},
    {"inimigo9b", enemy_id::inimigo9b, 2.4f, 1.4f},
    {"inimigo9c", enemy_id::inimigo9c, 2.4f, 1.4f},
    {"inimigo10", enemy_id::inimigo4,  2.8f, 1.2f},
    {"inimigo11", enemy_id::inimigo6,  1.8f, 0.0f},
    {"inimigo8b", enemy_id::inimigo7,  1.6f, 0.0f},
};
// clang-format on

constexpr float enemy_shot_speed = 6;
constexpr float boss_shot_speed = 7;

constexpr int order_enemy = 5;
constexpr int order_shot = 6;
constexpr int order_explosion = 8;

// ============================================================================
// [SECTION] parts of an enemy
// ============================================================================

eng::object_ref make_enemy(eng::world& w, const enemy_look& look, eng::object_ref shot,
                           eng::object_ref explosion,
                           const std::shared_ptr<const eng::animator_controller>& sprite_anims) {
    eng::scene_object& t = w.create_template(look.name);
    t.tag = tags::inimigo;
    t.layer = layers::inimigo;

    const eng::sprite* art = w.res.sprite_at("inimigo/" + std::string(look.name));
    vec2 size = art ? art->world_size() : vec2{0.7f, 0.5f};

    // Two objects an enemy: the body with its picture, animator, hit sparks
    // and collider, and the nose that shots and the muzzle flash leave from.
    // The pool keeps 20 of every kind, so every object counts.
    auto& sr = t.add<eng::sprite_renderer>(eng::sprite_def{.image = art, .sorting_order = order_enemy});
    auto& anim = t.add<eng::animator>();
    anim.controller = sprite_anims;
    auto& sparks = t.add<eng::particle_system>();
    sparks.def = particle_presets::enemy_hit_sparks;
    t.add<eng::circle_collider>(
        eng::collider_def{.radius = 0.42f * std::min(size.x, size.y) + 0.08f * std::max(size.x, size.y)});

    eng::scene_object& nave = blocks::template_child(w, t, "nave", {-size.x * 0.4f, 0, 0}, layers::efeito);
    nave.add<eng::particle_system>().def = particle_presets::enemy_muzzle;

    inimigo_frame& e = add_inimigo(t, look.kind);
    e.speedX = look.speedX;
    e.speedY = look.speedY;
    e.naveanimator = anim.self_ref<eng::animator>();
    e.sprite = sr.self_ref<eng::sprite_renderer>();
    e.hit_p = sparks.self_ref<eng::particle_system>();
    e.muzzle = nave.handle();
    e.tiroinimigo = shot;
    e.explosaoparticles = explosion;
    // inimigo6 fires from the object of its animator: the body itself.
    e.nave = look.kind == enemy_id::inimigo6 ? t.handle() : nave.handle();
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
    t.add<eng::circle_collider>(eng::collider_def{.radius = 0.22f});
    t.add<tiroinimigo>().speed = speed;
    t.add<visual_inimigo>();
    return t.handle();
}

eng::object_ref make_explosion(eng::world& w, const char* name, bool pooled) {
    eng::scene_object& t = w.create_template(name);
    t.layer = layers::efeito;
    const eng::sprite_set* frames = w.res.sprite_set_at("explosao");
    const eng::sprite* first = frames && !frames->sprites.empty() ? frames->sprites.front() : nullptr;
    t.add<eng::sprite_renderer>(eng::sprite_def{.image = first, .sorting_order = order_explosion, .classic_silhouette = true});
    auto controller = std::make_shared<eng::animator_controller>();
    controller->states.push_back(eng::explosao_clip(frames));
    controller->default_state = "explosao";
    t.add<eng::animator>().controller = controller;

    t.add<eng::particle_system>().def = particle_presets::enemy_explosion;

    auto& life = t.add<autodestroi>();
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

void make_all(eng::world& w) {
    auto sprite_anims = eng::sprite_controller(w.res);
    eng::object_ref shot = make_shot(w, "tiroinimigo", enemy_shot_speed);
    eng::object_ref shot2 = make_shot(w, "tiroinimigo2", boss_shot_speed);
    eng::object_ref explosion = make_explosion(w, "explosaoparticles", false);
    w.res.add_template(path_of("tiroinimigo"), shot);
    w.res.add_template(path_of("tiroinimigo2"), shot2);
    w.res.add_template(path_of("explosaoparticles"), explosion);
    w.res.add_template(path_of("explosao"), make_explosion(w, "explosao", true));
    w.res.add_template(path_of("ponto"), make_popup(w, "ponto", true));
    w.res.add_template(paths::pontos, make_popup(w, "pontos", false));
    for (const enemy_look& look : looks) {
        eng::object_ref t = make_enemy(w, look, shot, explosion, sprite_anims);
        w.res.add_template(path_of(look.name), t);
        if (std::string_view(look.name) == paths::inimigo8b) w.res.add_template(paths::inimigo8b, t);
    }
}

} // namespace

enemy_templates make_enemy_templates(eng::world& w) {
    if (!w.res.has_template(path_of("tiroinimigo"))) make_all(w);
    auto at = [&w](std::string_view name) { return w.res.template_at(path_of(name)); };
    enemy_templates t;
    eng::object_ref* fields[] = {&t.inimigo1, &t.inimigo1b, &t.inimigo1c, &t.inimigo1d, &t.inimigo2,
                                 &t.inimigo3, &t.inimigo4, &t.inimigo4b, &t.inimigo5, &t.inimigo5b,
                                 &t.inimigo6, &t.inimigo6b, &t.inimigo7, &t.inimigo8, &t.inimigo9,
                                 &t.inimigo9b, &t.inimigo9c, &t.inimigo10, &t.inimigo11, &t.inimigo8b};
    static_assert(std::size(fields) == std::size(looks));
    for (std::size_t i = 0; i < std::size(looks); ++i) *fields[i] = at(looks[i].name);
    t.tiroinimigo = at("tiroinimigo");
    t.tiroinimigo2 = at("tiroinimigo2");
    t.explosaoparticles = at("explosaoparticles");
    t.explosao = at("explosao");
    t.ponto = at("ponto");
    t.pontos = w.res.template_at(paths::pontos);
    return t;
}
