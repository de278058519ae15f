// The single-level scenes. Each is the campaign's level scene (the base,
// the enemy templates and the pool, the HUD) with the level's scenery and a
// single-level spawner where the campaign has its director.
//
// [SECTION] the canvas jogo   [SECTION] scenery   [SECTION] the spawner
// [SECTION] scenes
#include "scenes/solo_scenes.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/object_names.hpp"
#include "game/level/cenario.hpp"
#include "game/level/single_level/cenario_fase.hpp"
#include "game/level/levels.hpp"
#include "game/level/single_level/respawinimigo.hpp"
#include "game/level/single_level/single_level.hpp"
#include "platform/ui/canvas.hpp"
#include "scenes/enemy_templates.hpp"
#include "scenes/level_scene.hpp"
#include "scenes/scenery.hpp"

namespace {

using R = respawinimigos;

// ============================================================================
// [SECTION] the canvas jogo
// ============================================================================
//
// A canvas in the world: its units map to world units so that level 1's
// opening copies, at their local scale of 60, arrive where and as large as
// the campaign's pool enemies (scale 1.622663, the first two at
// (13.3719, 2.439006) and (15.53545, 2.168562)). It takes no touches.

constexpr float canvas_scale = 1.622663f / opening_scale;
constexpr eng::vec3 canvas_origin{-0.1502917f, 0.0050115f, 0};

eng::object_ref make_jogo_canvas(eng::world& w) {
    eng::scene_object& o = w.create("jogo");
    o.local_position = canvas_origin;
    o.local_scale = {canvas_scale, canvas_scale, 1};
    o.add<eng::canvas>().pointer_input = false;
    return o.handle();
}

// ============================================================================
// [SECTION] scenery
// ============================================================================

// The level's scenery objects in each colour mode, as the campaign shows
// them; the spawner takes its particle layers out of these lists and the
// scene's cenario_fase switches the rest.
struct scenery_parts {
    std::vector<eng::object_ref> normal, classic;
};

std::vector<eng::object_ref> refs_of(const R& holder, std::span<const scenery_field> fields) {
    std::vector<eng::object_ref> out;
    for (scenery_field f : fields) out.push_back(holder.*f);
    return out;
}

bool holds(const scenery_parts& p, const eng::object_ref& r) {
    auto has = [&](const std::vector<eng::object_ref>& v) { return std::find(v.begin(), v.end(), r) != v.end(); };
    return has(p.normal) || has(p.classic);
}

// Makes the campaign's scenery and keeps what level `fase` shows. The
// scenery builder fills a director's fields; a loose director, attached to
// no object, holds them here.
scenery_parts make_scenery(eng::world& w, int fase) {
    R holder;
    add_scenery(w, holder);
    scenery_parts parts;
    if (const level_scenery* row = scenery_of(fase)) {
        parts.normal = refs_of(holder, row->normal);
        parts.classic = refs_of(holder, row->classic);
        // As the campaign arrives: what earlier levels left on stays on.
        for (const eng::object_ref& r : refs_of(holder, row->kept)) parts.normal.push_back(r);
    }
    for (int n = 1; n <= level_count; ++n) {
        const level_scenery* row = scenery_of(n);
        for (std::span<const scenery_field> list : {row->off, row->classic, row->normal})
            for (scenery_field f : list)
                if (eng::scene_object* o = (holder.*f).get(); o && !holds(parts, holder.*f)) w.destroy(*o);
    }
    return parts;
}

eng::object_ref take_first(std::vector<eng::object_ref>& from) {
    if (from.empty()) return {};
    eng::object_ref r = from.front();
    from.erase(from.begin());
    return r;
}

// What the spawner does not switch: the rest of the level's scenery, and
// the camera background unless the spawner sets it.
void add_cenario(eng::world& w, int fase, scenery_parts& parts, bool spawner_sets_background) {
    const level_scenery* row = scenery_of(fase);
    if (parts.normal.empty() && parts.classic.empty() && spawner_sets_background) return;
    auto& c = w.create("cenario").add<cenario_fase>();
    c.normais = std::move(parts.normal);
    c.classicos = std::move(parts.classic);
    c.fundo = !spawner_sets_background && row;
    if (row) c.cor = row->background;
}

// ============================================================================
// [SECTION] the spawner
// ============================================================================

eng::ref<eng::audio_source> source_of(const eng::object_ref& r) {
    eng::scene_object* o = r.get();
    return o ? o->get_ref<eng::audio_source>() : eng::ref<eng::audio_source>{};
}

respawinimigo& add_spawner(eng::world& w, level_scene& s, const enemy_templates& t, scenery_parts& parts,
                           const single_level_member& row, int fase) {
    if (!s.respawinimigo) s.respawinimigo = w.create(names::respawinimigo).handle();
    respawinimigo& m = s.respawinimigo->add<respawinimigo>(fase);
    m.jogo = make_jogo_canvas(w);
    m.templates = t.looks;
    if (const level_script* script = wave_script(fase)) m.boss1 = w.res.template_at(script->boss.resource);
    m.musica_fundo = source_of(s.somfundo);
    m.som_boss_intro = source_of(s.boss_intro);
    m.som_boss_looping = source_of(s.boss_looping);
    if (row.scenery) {
        m.particula1 = take_first(parts.normal);
        m.particula2 = take_first(parts.normal);
    }
    if (row.classic_layers) {
        m.particula1b = take_first(parts.classic);
        m.particula2b = take_first(parts.classic);
    }
    return m;
}

// The HUD's panel, group and pause button, once the HUD exists.
void give_hud(respawinimigo& m, const level_scene& s) {
    m.ganhou = s.ganhou;
    if (eng::scene_object* canvas = s.canvas.get()) {
        if (eng::scene_object* ui = canvas->find_child("ui")) m.ui = ui->handle();
        if (eng::scene_object* bt = canvas->find_child("bt_pause")) m.pause = bt->handle();
    }
}

void build(eng::world& w, const single_level_member& row, int fase) {
    level_scene s;
    s.level = fase;
    s.campaign = false;
    build_level_base(w, s);
    enemy_templates t = add_level_enemies(w, s);
    scenery_parts parts = make_scenery(w, fase);
    respawinimigo& m = add_spawner(w, s, t, parts, row, fase);
    add_cenario(w, fase, parts, row.scenery);
    add_level_hud(w, s);
    give_hud(m, s);
}

} // namespace

// ============================================================================
// [SECTION] scenes
// ============================================================================

// One scene for every level whose row has a single-level member.
void register_solo_scenes(eng::world& w) {
    for (int fase = 1; fase <= level_count; ++fase)
        if (const single_level_member* row = single_level_row(fase))
            w.register_scene(std::string(row->scene), [fase](eng::world& sw) { build_solo_scene(sw, fase); });
}

void build_solo_scene(eng::world& w, int fase) {
    if (const single_level_member* row = single_level_row(fase)) return build(w, *row, fase);
    w.log.write("build_solo_scene: no single-level scene plays level " + std::to_string(fase));
}
