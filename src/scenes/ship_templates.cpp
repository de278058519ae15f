// The ship's templates: shots, specials, pickup, sparks and explosion.
//
// [SECTION] helpers   [SECTION] shots and sparks   [SECTION] specials
// [SECTION] pickup    [SECTION] explosion          [SECTION] registration
#include "scenes/ship_templates.hpp"

#include "game/core/layers.hpp"
#include "game/core/resource_paths.hpp"
#include "game/core/tags.hpp"
#include "game/ship/autodestroi.hpp"
#include "game/ship/arma_energia.hpp"
#include "game/ship/item.hpp"
#include "game/ship/missel.hpp"
#include "game/ship/tiro.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/particle_system.hpp"
#include "platform/physics.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/standard_clips.hpp"
#include "scenes/particle_presets.hpp"
#include "scenes/scene_blocks.hpp"

namespace {

using blocks::picture_child;
using blocks::template_child;
using blocks::template_root;

// Drawing order of the world: the ship over its shots, effects over all.
constexpr int ordem_tiro = 5;
constexpr int ordem_especial = 6;
constexpr int ordem_item = 8;
constexpr int ordem_efeito = 20;

// ============================================================================
// [SECTION] helpers
// ============================================================================

autodestroi& durar(eng::scene_object& o, float tempo, bool desbotar, bool desativar = false) {
    // The lifetime is stored on the template root, so whoever copies the template need not pass
    // one. Only `tempo` and `desbotar` must be chosen by each caller; `desativar` stays false
    // unless a pooled effect asks for it.
    auto& a = o.add<autodestroi>();
    a.tempo = tempo;
    a.desbotar = desbotar;
    a.desativar = desativar;
    return a;
}

// ============================================================================
// [SECTION] shots and sparks
// ============================================================================

eng::object_ref faisca(eng::world& w, const char* name, const char* sprite, float tempo, bool pooled) {
    eng::scene_object& t = template_root(w, name, eng::untagged, layers::efeito);
    picture_child(w, t, "figura",
                  {.image = w.res.sprite_at(sprite), .sorting_order = ordem_efeito, .classic_silhouette = true});
    // `pooled` becomes `desativar`: a pooled spark is parked inactive when its time is up so the
    // pool can hand it out again. All sparks fade, pooled or not.
    durar(t, tempo, true, pooled);
    return t.handle();
}

// The auto-fire shot, drawn for the (0.5, 0.5) scale the ship gives it.
eng::object_ref tiro_player(eng::world& w, eng::object_ref spark) {
    eng::scene_object& t = template_root(w, "tiro_player", tags::tiro, layers::tiro);
    // The picture's scale multiplies with the root's: 2.5 * 0.5 draws the shot at 1.25 times its
    // art. A change to the scale the ship sets must be matched here and in the collider below.
    picture_child(w, t, "figura", {.image = w.res.sprite_at("tiro"), .sorting_order = ordem_tiro},
                  {2.5f, 2.5f, 1});
    // The collider sits on the root, so the root's scale applies to it but the picture's 2.5 does
    // not: 0.8 x 0.3 at half scale hits as 0.4 x 0.15 units.
    t.add<eng::box_collider>(eng::collider_def{.size = {0.8f, 0.3f}});
    auto& b = t.add<tiro>();
    b.speed = 20;
    b.hit = spark;
    return t.handle();
}

// The manual shot, drawn for the (0.04, 0.06) scale that atirou gives it.
eng::object_ref tiro_manual(eng::world& w, eng::object_ref spark) {
    eng::scene_object& t = template_root(w, "tiro", tags::tiro, layers::tiro);
    // Dividing by the firing scale cancels it, axis by axis: 1.25 / 0.04 = 31.25, and 31.25 * 0.04
    // is 1.25 again. The uneven firing scale therefore neither shrinks nor distorts the picture,
    // which ends up as large as the auto-fire shot's.
    picture_child(w, t, "figura", {.image = w.res.sprite_at("tiro"), .sorting_order = ordem_tiro},
                  {1.25f / 0.04f, 1.25f / 0.06f, 1});
    // The same cancelling gives a box of 10 x 2.5 here, which is 0.4 x 0.15 units once fired,
    // equal to the auto-fire shot's hit area.
    t.add<eng::box_collider>(eng::collider_def{.size = {0.4f / 0.04f, 0.15f / 0.06f}});
    auto& b = t.add<tiro>();
    b.speed = 16;
    b.hit = spark;
    // The auto-fire template, whose copies come from a pool, leaves this at its default; copies of
    // this one are not pooled.
    b.remover = true;
    return t.handle();
}

// ============================================================================
// [SECTION] specials
// ============================================================================

eng::object_ref missel_t(eng::world& w) {
    eng::scene_object& t = template_root(w, "missel", tags::especial, layers::especial);
    picture_child(w, t, "figura", {.image = w.res.sprite_at("missel"), .sorting_order = ordem_especial},
                  {1.5f, 1.5f, 1});
    // In the root's own units: the 1.5 scale of the picture child does not enlarge it.
    t.add<eng::circle_collider>(eng::collider_def{.radius = 0.3f});
    auto& m = t.add<missel>();
    m.velocidade_x = 9;
    m.velocidade_y = 5;
    auto& som = t.add<eng::audio_source>();
    som.clip = w.res.clip_at(paths::missel);
    // The template itself is inert, so the sound starts when a copy wakes at launch, not while the
    // templates are being built.
    som.play_on_awake = true;
    som.volume = 0.6f;
    // Exhaust puffs left behind as it flies.
    eng::scene_object& fumaca = template_child(w, t, "fumaca");
    fumaca.local_position = {-0.5f, 0, 0};
    fumaca.add<eng::particle_system>().def = particle_presets::missile_exhaust;
    return t.handle();
}

// The normal and classic looks of a special, as two children.
void aparencias(eng::world& w, eng::scene_object& t, especial& e, const char* sprite, eng::vec3 scale,
                eng::vec2 tile = {}) {
    // Both looks share one picture, order and tiling, so they cannot drift apart; the classic one
    // differs only by its black tint.
    const eng::sprite_def look{
        .image = w.res.sprite_at(sprite), .sorting_order = ordem_especial, .tile_size = tile};
    eng::sprite_renderer& n = picture_child(w, t, "normal", look, scale);
    eng::sprite_renderer& r = picture_child(w, t, "retro", look, scale);
    r.tint = eng::colors::black;
    // Only one look may show at a time. The normal one starts active, and `especial` holds both
    // objects through the handles stored below.
    r.object().set_active(false);
    e.normal = n.object().handle();
    e.retro = r.object().handle();
}

// The sweep lives half a second; at 26 units a second its wave crosses most
// of the field from the nose, so it reaches a boss at its place.
eng::object_ref varredura(eng::world& w) {
    eng::scene_object& t = template_root(w, "especial2", tags::especial, layers::especial);
    auto& e = t.add<especial>();
    // Over the half second it lives this carries the wave 13 units.
    e.speed = 26;
    aparencias(w, t, e, "especial_sweep", {1, 1, 1});
    // Ten units is the full height of the camera's view, so at scale 1 the sweep leaves no gap
    // above or below.
    t.add<eng::box_collider>(eng::collider_def{.size = {1.2f, 10}});
    return t.handle();
}

// The beam is fired with the scale (6, 0.14, 0): its looks undo that and
// tile the segment along 8 units from the nose; the collider covers them.
eng::object_ref raio(eng::world& w) {
    constexpr float sx = 6, sy = 0.14f, comprimento = 8, altura = 0.5f;
    eng::scene_object& t = template_root(w, "especial", tags::especial, layers::especial);
    auto& e = t.add<especial>();
    e.speed = 12;
    // The root's scale times the child's is 6 * 1/6 = 1 across and 0.14 * 1/0.14 = 1 up, so the
    // tile size of 8 x 0.5 can be given in plain world units.
    aparencias(w, t, e, "especial_beam", {1 / sx, 1 / sy, 1}, {comprimento, altura});
    // The box is on the root and needs the division itself: 8 / 6 = 1.333 wide becomes 8 units
    // when fired. Its centre, 4 / 6 = 0.667, lands 4 units ahead, so the box runs from 0 to 8
    // rather than straddling the nose. At 0.4 units high it is slightly thinner than the drawn
    // beam.
    t.add<eng::box_collider>(eng::collider_def{.size = {comprimento / sx, 0.4f / sy},
                                               .offset = {comprimento * 0.5f / sx, 0}});
    return t.handle();
}

// ============================================================================
// [SECTION] pickup
// ============================================================================

eng::object_ref item_t(eng::world& w) {
    eng::scene_object& t = template_root(w, "item", tags::item, layers::item);
    picture_child(w, t, "figura", {.image = w.res.sprite_at("item"), .sorting_order = ordem_item},
                  {1.5f, 1.5f, 1});
    t.add<eng::circle_collider>(eng::collider_def{.radius = 0.4f});
    t.add<item>().velocidade = 2.5f;
    t.add<eng::particle_system>().def = particle_presets::pickup_glitter;
    return t.handle();
}

// ============================================================================
// [SECTION] explosion
// ============================================================================

eng::object_ref explosao_som(eng::world& w) {
    eng::scene_object& t = template_root(w, "explosaosom", eng::untagged, layers::efeito);
    auto& a = t.add<eng::audio_source>();
    a.clip = w.res.clip_at("explosaonave");
    a.play_on_awake = true;
    // The object must outlive its sound, hence the clip's length plus a short margin. Without a
    // clip there is no length to read, and the object lasts one second instead.
    durar(t, a.clip ? a.clip->length() + 0.05f : 1.0f, false);
    return t.handle();
}

// Two effects run side by side under one lifetime: the particles come from the root, while a child
// plays the fireball's frames. The root's 1.2 seconds end both, so a longer clip or particle life
// needs a longer time here.
eng::object_ref explosao_particulas(eng::world& w) {
    eng::scene_object& t = template_root(w, "explosaoparticles", eng::untagged, layers::efeito);
    t.add<eng::particle_system>().def = particle_presets::ship_explosion;
    eng::sprite_renderer& r = picture_child(
        w, t, "bola", {.image = w.res.sprite_at("explosao_0"), .sorting_order = ordem_efeito, .classic_silhouette = true},
        {2, 2, 1});
    auto c = std::make_shared<eng::animator_controller>();
    c->states.push_back(eng::explosao_clip(w.res.sprite_set_at("explosao")));
    // Takes the name from the clip just added, so it must follow the push_back; `back()` on an
    // empty list is undefined.
    c->default_state = c->states.back().name;
    // The animator goes on the child that has the sprite renderer, not on the root.
    r.object().add<eng::animator>().controller = c;
    durar(t, 1.2f, false);
    return t.handle();
}

} // namespace

// ============================================================================
// [SECTION] registration
// ============================================================================

void add_ship_templates(eng::world& w) {
    // One key stands for the whole set: if it is registered, the call makes nothing, so reloading
    // a scene adds no duplicates. A template added below is covered by the same test.
    if (w.res.has_template("tiro_player")) return;
    // Made before the shots because both keep its handle as their `hit`.
    eng::object_ref spark = faisca(w, "faisca", "hit", 0.12f, false);
    w.res.add_template("faisca", spark);
    // Same picture as "faisca", but a separate template: it lasts slightly longer and is the only
    // spark here made for a pool.
    w.res.add_template("hit", faisca(w, "hit", "hit", 0.15f, true));
    w.res.add_template(paths::hitv2, faisca(w, "hitv2", "hitv2", 0.25f, false));
    w.res.add_template("tiro_player", tiro_player(w, spark));
    // The resource key differs from the object's own name, which is "tiro"; look this template up
    // by the key.
    w.res.add_template("tiro_manual", tiro_manual(w, spark));
    w.res.add_template(paths::missel, missel_t(w));
    w.res.add_template(paths::especial2, varredura(w));
    w.res.add_template(paths::especial, raio(w));
    w.res.add_template(paths::item, item_t(w));
    w.res.add_template("explosaosom", explosao_som(w));
    w.res.add_template("explosaoparticles", explosao_particulas(w));
}
