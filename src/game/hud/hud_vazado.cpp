/*
 * Each frame gathers the positions of the objects carrying the listed tags and tests them against
 * every control's box, converted to a world rectangle. A control with at least one position inside
 * fades towards `alfa_vazado`, the others towards 1. Only positions are compared, not the objects'
 * sizes, so `margem` makes an object count shortly before its position reaches the control.
 */
#include "game/hud/hud_vazado.hpp"

#include <algorithm>
#include <string_view>

#include "platform/camera.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/ui_rect.hpp"

namespace {

constexpr std::string_view por_baixo[] = {"inimigo", "tiroinimigo", "boss", "inimigo7", "inimigo8", "item"};
constexpr float margem = 0.3f;  // world units around a control

} // namespace

void hud_vazado::update() {
    const eng::camera* cam = w().main_camera();
    if (!cam) return;
    std::vector<eng::vec2> coisas;
    for (const eng::scene_object* o : w().find_all_with_tags(por_baixo)) {
        const eng::vec3 p = o->position();
        coisas.push_back({p.x, p.y});
    }
    // Unscaled time keeps the fade running at time scale 0; the full way from 1 to 0.35 takes 0.65
    // / 6, about 0.11 seconds.
    const float passo = rapidez * w().time.unscaled_delta;
    for (eng::object_ref& r : paineis) {
        eng::scene_object* o = r.get();
        auto* g = o ? o->get<eng::canvas_group>() : nullptr;
        const auto* rect = o ? o->get<eng::ui_rect>() : nullptr;
        if (!g || !rect) continue;
        const eng::ui_box b = rect->box();
        // Canvas units (y up from the bottom) to the world the camera shows.
        const eng::vec3 lo = cam->screen_to_world({b.min.x, static_cast<float>(eng::screen_height) - b.min.y});
        const eng::vec3 hi = cam->screen_to_world({b.max.x, static_cast<float>(eng::screen_height) - b.max.y});
        // Sorting the two corners makes the range test hold whichever way the conversion orients
        // the axes.
        const float x0 = std::min(lo.x, hi.x) - margem, x1 = std::max(lo.x, hi.x) + margem;
        const float y0 = std::min(lo.y, hi.y) - margem, y1 = std::max(lo.y, hi.y) + margem;
        const bool coberto = std::any_of(coisas.begin(), coisas.end(), [&](eng::vec2 p) {
            return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
        });
        const float alvo = coberto ? alfa_vazado : 1.0f;
        // The step is cut off at the target, so the alpha settles there instead of swinging around
        // it.
        g->alpha = g->alpha < alvo ? std::min(alvo, g->alpha + passo) : std::max(alvo, g->alpha - passo);
    }
}
