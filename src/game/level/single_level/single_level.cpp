/*
 * Holds the parts of the single-level frame that do not depend on the spawner's type, so the
 * templates in the header can call them with plain handles. The frame calls opening_on_canvas for
 * a pool group, make_boss and trocarsom when the boss step first fires, and camera_background each
 * frame for levels whose row asks for scenery.
 */
#include "game/level/single_level/single_level.hpp"

#include <string>

#include "game/level/cenario.hpp"
#include "platform/camera.hpp"

namespace {

// Level 1's opening on the canvas `jogo`, in canvas units and in order.
constexpr eng::vec2 opening_at[] = {{500, 90},  {580, 80},  {660, 70},  {713, -9},   {793, -19},
                                        {873, -29}, {966, -85}, {1047, -95}, {1127, -105}};

} // namespace

namespace single_level {

void show(const eng::object_ref& o, bool on) {
    if (eng::scene_object* p = o.get()) p->set_active(on);
}

void play(const eng::ref<eng::audio_source>& s) {
    if (auto* a = s.get()) a->play();
}

void stop(const eng::ref<eng::audio_source>& s) {
    if (auto* a = s.get()) a->stop();
}

void opening_on_canvas(eng::world& w, const eng::object_ref& templ, const eng::object_ref& jogo) {
    eng::scene_object* canvas = jogo.get();
    if (!templ || !canvas) {
        w.log.write("respawinimigo: no inimigo1 template or no jogo canvas; the opening wave is skipped");
        return;
    }
    for (eng::vec2 at : opening_at) {
        eng::scene_object* o = w.spawn(templ, opening_spawn_at);
        // One failed spawn ends the wave; copies already made stay.
        if (!o) return;
        o->set_parent(canvas, true);
        // Has to follow set_parent, which keeps the world position and so sets a local one of its
        // own; the first copy ends at (500, 90).
        o->local_position = {at.x, at.y, 0};
        o->local_scale = {opening_scale, opening_scale, 0};
    }
}

void make_boss(eng::world& w, const eng::object_ref& templ, const boss_entry& b, std::string_view member) {
    // The frame still marks the boss as made and stops the clock, so this is logged once.
    if (!templ) {
        w.log.write(std::string(member) + ": no boss template; the fight has no boss");
        return;
    }
    if (eng::scene_object* o = w.spawn(templ, b.place)) o->local_scale = {b.scale, b.scale, 0};
}

// The handles are taken by value so that they live in the routine while it waits; the lambda's
// reference to intro depends on that.
eng::routine trocarsom(eng::ref<eng::audio_source> intro, eng::ref<eng::audio_source> loop) {
    co_await eng::wait_until([&intro] {
        auto* a = intro.get();
        return !a || !a->is_playing();
    });
    play(loop);
}

void camera_background(eng::world& w, int fase, bool classic) {
    const level_scenery* s = scenery_of(fase);
    eng::camera* cam = w.main_camera();
    if (s && cam) cam->background = classic ? eng::colors::retro_green : s->background;
}

} // namespace single_level
