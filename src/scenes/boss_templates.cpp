// The boss templates, their shots and their big explosion.
//
// [SECTION] the table of templates   [SECTION] shots
// [SECTION] the big explosion        [SECTION] a boss
// [SECTION] registration
#include "scenes/boss_templates.hpp"

#include <array>
#include <string>

#include "game/bosses/bosses.hpp"
#include "game/bosses/visual_boss.hpp"
#include "game/core/layers.hpp"
#include "game/core/tags.hpp"
#include "game/enemies/tiroinimigo.hpp"
#include "game/enemies/visual_inimigo.hpp"
#include "game/ship/autodestroi.hpp"
#include "platform/particle_system.hpp"
#include "platform/standard_clips.hpp"
#include "scenes/particle_presets.hpp"
#include "scenes/scene_blocks.hpp"

namespace {

using eng::vec2;
using eng::vec3;

// ============================================================================
// [SECTION] the table of templates
// ============================================================================

// What the templates set for each boss. Approach speeds bring each boss in
// from x 12.5..13 in three to five seconds; only boss8 keeps its speedY
// (its drift) for the whole fight. Shot speeds differ so that each fight
// has its own rhythm: slow heavy orbs, quick needles, fast long beams.
struct boss_template_row {
    boss_id id;
    float speedX;       // approach, units per second (boss8: set to 2 by its set-up)
    float speedY;       // vertical speed while approaching (boss8: always)
    float shot_speed;   // `tiroinimigo`; 0: the boss fires only its second shot
    float shot2_speed;  // `tiroinimigo2`; 0: the boss has none
    float body_width;   // collider width as a fraction of the body picture
};

// clang-format off
constexpr auto rows = std::to_array<boss_template_row>({
    {boss_named("boss1"), 2.0f, 0.0f, 6.0f, 0.0f, 0.86f},
    {boss_named("boss2"), 2.0f, 0.6f, 6.5f, 0.0f, 0.84f},
    {boss_named("boss3"), 2.5f, 0.0f, 7.5f, 0.0f, 0.88f},
    {boss_named("boss4"), 1.6f, 0.0f, 6.0f, 4.5f, 0.84f},
    {boss_named("boss5"), 3.0f, 0.0f, 9.0f, 0.0f, 0.84f},
    {boss_named("boss6"), 2.2f, 1.0f, 7.0f, 6.0f, 0.80f},
    {boss_named("boss7"), 1.8f, 0.0f, 7.0f, 5.0f, 0.84f},
    {boss_named("boss8"), 2.0f, 1.5f, 0.0f, 8.0f, 0.80f},
});
static_assert(rows.size() == boss_kinds.size());
// clang-format on

// The collider takes nearly the picture's full height, so the bounce
// markers turn the boss before its art leaves the screen.
constexpr float body_height = 0.9f;

constexpr int order_flames = 3;
constexpr int order_boss = 4;
constexpr int order_shot = 6;
constexpr int order_explosion = 8;

std::string art_path(const boss_kind& k, std::string_view part) {
    return "boss/" + std::string(k.name) + std::string(part);
}

// ============================================================================
// [SECTION] shots
// ============================================================================

// A box, not a circle: the volleys stretch their shots along x, and a
// circle would grow with the longer side and reach far above a thin beam.
eng::object_ref make_shot(eng::world& w, const std::string& name, const eng::sprite* art, float speed) {
    eng::scene_object& t = w.create_template(name);
    t.tag = tags::tiroinimigo;
    t.layer = layers::tiro_inimigo;
    t.add<eng::sprite_renderer>(eng::sprite_def{.image = art, .sorting_order = order_shot});
    vec2 size = art ? art->world_size() : vec2{1.2f, 0.5f};
    t.add<eng::box_collider>(eng::collider_def{.size = {size.x * 0.8f, size.y * 0.6f}});
    t.add<tiroinimigo>().speed = speed;
    t.add<visual_inimigo>();
    return t.handle();
}

// ============================================================================
// [SECTION] the big explosion
// ============================================================================

constexpr float blast_fps = 12;
constexpr float small_fps = 15;

// A clip of frames that waits `delay` seconds unseen, plays once, then hides.
eng::anim_clip blast_clip(const eng::sprite_set* frames, float fps, float delay) {
    eng::anim_clip c;
    c.name = "explosao";
    if (frames) c.frames = frames->sprites;
    auto n = static_cast<float>(c.frames.size());
    float shown = n / fps, fade = 1 / fps;
    float start = delay > 0 ? delay : 0;
    c.length = start + shown + fade;
    if (!c.frames.empty())
        c.tracks.push_back({eng::anim_property::sprite_frame, {{0, 0}, {start, 0}, {start + shown, n}}});
    std::vector<eng::keyframe> alpha{{0, start > 0 ? 0.0f : 1.0f}};
    if (start > 0) alpha.insert(alpha.end(), {{start - 0.001f, 0}, {start, 1}});
    alpha.insert(alpha.end(), {{start + shown, 1}, {start + shown + fade, 0}});
    c.tracks.push_back({eng::anim_property::alpha, std::move(alpha)});
    return c;
}

void add_blast(eng::scene_object& o, const eng::sprite_set* frames, float fps, float delay) {
    const eng::sprite* first = frames && !frames->sprites.empty() ? frames->sprites.front() : nullptr;
    o.add<eng::sprite_renderer>(eng::sprite_def{.image = first, .sorting_order = order_explosion, .classic_silhouette = true});
    auto c = std::make_shared<eng::animator_controller>();
    c->states.push_back(blast_clip(frames, fps, delay));
    c->default_state = "explosao";
    o.add<eng::animator>().controller = c;
}

// Where the chain of smaller blasts goes off around the big one, and when.
struct chain_blast {
    vec3 at;
    float delay;
    float scale;
};
constexpr std::array<chain_blast, 7> chain = {{
    {{-1.4f, 0.7f, 0}, 0.00f, 1.6f}, {{1.2f, -0.9f, 0}, 0.12f, 1.4f}, {{0.3f, 1.3f, 0}, 0.25f, 1.5f},
    {{-0.9f, -1.2f, 0}, 0.38f, 1.3f}, {{1.6f, 0.8f, 0}, 0.50f, 1.6f}, {{-1.8f, -0.2f, 0}, 0.65f, 1.2f},
    {{0.6f, -0.2f, 0}, 0.80f, 1.8f},
}};

eng::object_ref make_explosion(eng::world& w) {
    eng::scene_object& t = w.create_template("explosao_boss");
    t.layer = layers::efeito;
    t.local_scale = {2, 2, 1};
    add_blast(t, w.res.sprite_set_at("boss/explosao"), blast_fps, 0.1f);
    t.add<eng::particle_system>().def = particle_presets::boss_debris;
    const eng::sprite_set* small = w.res.sprite_set_at("explosao");
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const chain_blast& b = chain[i];
        // Offsets are in the root's space, which is scaled by 2.
        eng::scene_object& c = blocks::template_child(w, t, "estouro" + std::to_string(i), b.at * 0.5f, layers::efeito);
        c.local_scale = {b.scale * 0.5f, b.scale * 0.5f, 1};
        add_blast(c, small, small_fps, b.delay);
    }
    auto& life = t.add<autodestroi>();
    life.tempo = 1.6f;
    return t.handle();
}

// ============================================================================
// [SECTION] a boss
// ============================================================================

struct boss_shots {
    eng::object_ref tiro, tiro2;
};

boss_shots make_shots(eng::world& w, const boss_kind& k, const boss_template_row& row) {
    boss_shots s;
    std::string base(k.name);
    auto art = [&](const char* part) { return w.res.sprite_at(art_path(k, part)); };
    if (row.shot_speed > 0) s.tiro = make_shot(w, base + "_tiroinimigo", art("_tiro"), row.shot_speed);
    if (row.shot2_speed > 0) s.tiro2 = make_shot(w, base + "_tiroinimigo2", art("_tiro2"), row.shot2_speed);
    // A boss with only its second shot holds the same in its first field.
    if (!s.tiro) s.tiro = s.tiro2;
    if (s.tiro) w.res.add_template("bosses/" + base + "_tiroinimigo", s.tiro);
    if (s.tiro2) w.res.add_template("bosses/" + base + "_tiroinimigo2", s.tiro2);
    return s;
}

eng::object_ref make_boss(eng::world& w, const boss_template_row& row, eng::object_ref explosion,
                          const std::shared_ptr<const eng::animator_controller>& hit_blink) {
    const boss_kind& k = boss_row(row.id);
    boss_shots shots = make_shots(w, k, row);

    eng::scene_object& t = w.create_template(std::string(k.name));
    t.tag = tags::boss;
    t.layer = layers::inimigo;

    boss_look_art art;
    art.corpo = w.res.sprite_at(art_path(k, ""));
    art.corpo_classico = w.res.sprite_at(art_path(k, "b"));
    art.chamas = w.res.sprite_set_at(art_path(k, "_chamas"));
    vec2 size = art.corpo ? art.corpo->world_size() : vec2{1.6f, 1.6f};

    auto& body = t.add<eng::sprite_renderer>(eng::sprite_def{.image = art.corpo, .sorting_order = order_boss});
    t.add<eng::animator>().controller = hit_blink;
    t.add<eng::box_collider>(eng::collider_def{.size = {size.x * row.body_width, size.y * body_height}});
    t.add<eng::rigid_body>();

    // First child: hidden with the body at death. The flames' pivot puts
    // them on the tail when they sit on the boss's centre.
    eng::scene_object& chamas = blocks::template_child(w, t, "chamas", {}, layers::efeito);
    const eng::sprite* flames = art.chamas && !art.chamas->sprites.empty() ? art.chamas->sprites.front() : nullptr;
    chamas.add<eng::sprite_renderer>(eng::sprite_def{.image = flames, .sorting_order = order_flames});
    auto& look = chamas.add<eng::animator>();
    look.controller = boss_look_controller(k.name, art, k.explosion_trigger);

    eng::scene_object& nave = blocks::template_child(w, t, "nave", {-size.x * 0.5f, 0, 0}, layers::efeito);

    boss_frame& b = t.add<boss_frame>(row.id);
    b.speedX = row.speedX;
    b.speedY = row.speedY;
    b.naveanimator = look.self_ref<eng::animator>();
    b.sprite = body.self_ref<eng::sprite_renderer>();
    b.boss = b.sprite;
    b.nave = nave.handle();
    b.explosaoparticles = explosion;
    b.tiroinimigo = shots.tiro;
    b.tiroinimigo2 = shots.tiro2;
    return t.handle();
}

} // namespace

// ============================================================================
// [SECTION] registration
// ============================================================================

void register_boss_templates(eng::world& w) {
    if (w.res.has_template("boss1")) return;
    eng::object_ref explosion = make_explosion(w);
    w.res.add_template("bosses/explosao", explosion);
    auto hit_blink = eng::boss_sprite_controller(w.res);
    for (const boss_template_row& row : rows) {
        const boss_kind& k = boss_row(row.id);
        w.res.add_template(std::string(k.name), make_boss(w, row, explosion, hit_blink));
    }
}
